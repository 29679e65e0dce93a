// CImageListDlg: a resizable browser for finding a picture by sight. The folder tree on the left
// shows the way down to the current folder and its subfolders; the list on the right, beyond a
// splitter, shows the folder's pictures as thumbnails, made on the background queue's workers
// while the user looks, those in view first. Only the thumbnails near the view are kept, so a
// folder of any size takes bounded memory. A double-click, or Enter on the selected thumbnail,
// hands back the picture's full path in resultPath. The browser works in the process's current
// directory, and every folder chosen stays current after it closes; the workers never rely on it,
// being given absolute paths.
#pragma once

#include <QIcon>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "framework/Dialog.h"
#include "shell/Thumbnails.h"

class QLineEdit;
class QListView;
class QSplitter;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class CThumbnailModel;

class CImageListDlg : public CDialog {
    Q_OBJECT
public:
    CImageListDlg();
    // Abandons the folder's thumbnails without waiting for a worker.
    ~CImageListDlg() override;

    // Rebuilds tree and list for the current directory, and starts its thumbnails. Called on
    // opening and for every folder the user chooses; the thumbnails of the folder shown before are
    // abandoned at once, a worker busy with one dropping it when done.
    void ScanFolder();
    // Whether every entry of the folder has its thumbnail, or has none to have.
    bool ThumbnailsDone() const;
    // Whether the entry at the row shows what its file gave: a thumbnail, or a blank tile for none.
    bool RowShown(int row) const;
    // The thumbnails kept at the moment; never more than kHeldThumbnails.
    size_t HeldThumbnails() const;

    // The thumbnails kept at most: a few screens of them around the view.
    static constexpr size_t kHeldThumbnails = 600;
    // The procedure the workers run for each entry: MakeThumbnail. A test may put in one that
    // holds the workers up.
    std::function<QImage(const ThumbnailRequest&)> makeThumbnail = MakeThumbnail;
    const int32_t thumbWidth = 150;
    const int32_t thumbHeight = 150;
    int32_t itemCount = 0;  // the pictures listed
    QString resultPath;     // the chosen picture; empty until one is taken

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnSelChangedTree(QTreeWidgetItem* selected);
    void OnDblClkList();
    void EnterFolder(const std::string& path);
    void AbandonThumbnails();
    // Tells the jobs which rows are in view, and has those near it made again where let go.
    void FollowView();
    // Shows the results the workers handed in.
    void TakeThumbnails();
    QTreeWidgetItem* AddFolderItem(QTreeWidgetItem* parent, const std::string& name, const QIcon& icon);

    QIcon driveImage;      // image 2 of the tree images, also when selected
    QIcon wayImage;        // image 1: a folder on the way to the current folder
    QIcon subfolderImage;  // image 0, and image 1 when selected
    bool populating = false;
    bool initialised = false;
    QRect lastClient;
    std::string listedFolder;  // the absolute path of the folder listed; empty when unreadable
    std::shared_ptr<CThumbnailJobs> jobs;  // the listed folder's thumbnails, or none
    int viewFirst = 0;                     // the rows in view, as last told to the jobs
    int viewLast = -1;
    QLineEdit* folderField;
    QTreeWidget* tree;
    QListView* list;
    QSplitter* splitter;
    QTimer* collect;  // collects the workers' results while some are to come
    CThumbnailModel* model;
};
