// CImageListDlg: a resizable browser for finding a picture by sight. The folder tree on the left
// shows the way down to the current folder and its subfolders; the list on the right shows the
// folder's pictures as thumbnails, made one at a time on a worker thread while the user looks.
// A double-click, or Enter on the selected thumbnail, hands back the picture's full path in
// resultPath. The browser works in the process's current directory, and every folder chosen stays
// current after it closes; the worker never relies on it, being given the folder's absolute path.
#pragma once

#include <QIcon>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "framework/Dialog.h"
#include "image/DibImage.h"
#include "platform/Thread.h"

class QListWidget;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// One picture file of the folder listed, at the same position as its list entry. The items are
// shared with their worker, so that a worker let go may finish with its item after the window.
struct ThumbItem {
    // The file's picture, becoming its thumbnail. Only the worker writes it while the worker runs.
    CDibImage picture;
    // The file name as the file system spells it, in folder: the absolute path of the folder
    // listed, or, when empty, the current directory (which only a caller on the thread that
    // changes it may rely on). Both set before the item's worker starts.
    std::string name;
    std::string folder;
    bool started = false;
};

// The worker procedure, run on its own thread for one item: loads the item's file and makes it a
// thumbnail that just fits the box, coarse for a cipher picture, centred on the window colour.
// 1 when the picture holds a finished thumbnail, 0 when the file cannot be loaded.
uint32_t ReadThumbnailProc(ThumbItem& item, int32_t thumbWidth, int32_t thumbHeight);

class CImageListDlg : public CDialog {
    Q_OBJECT
public:
    CImageListDlg();
    // Lets a running worker go without waiting for it; it shares its item, so it never writes
    // into freed memory.
    ~CImageListDlg() override;

    // Rebuilds tree and list for the current directory. Called on opening and for every folder
    // the user chooses; a running worker is let go and its result thrown away.
    void ScanFolder();
    // Called by the 50 ms timer: collects an ended worker, showing its thumbnail on its own entry,
    // then starts the worker for the next item. Tests call it directly.
    void OnTimer();

    // The procedure each worker runs on its item: ReadThumbnailProc. A test may put in one that
    // holds the worker up.
    std::function<uint32_t(ThumbItem&, int32_t, int32_t)> makeThumbnail = ReadThumbnailProc;
    const int32_t thumbWidth = 150;
    const int32_t thumbHeight = 150;
    std::unique_ptr<CWorkerThread> worker;  // at most one at a time
    int32_t itemCount = 0;
    std::shared_ptr<ThumbItem[]> items;     // itemCount items, or none
    int32_t nextThumbnail = 0;              // the position of the item whose thumbnail comes next
    QString resultPath;                     // the chosen picture; empty until one is taken

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnSelChangedTree(QTreeWidgetItem* selected);
    void OnDblClkList();
    void EnterFolder(const std::string& path);
    void AbandonWorker();
    QTreeWidgetItem* AddFolderItem(QTreeWidgetItem* parent, const std::string& name, const QIcon& icon);

    QIcon driveImage;       // image 2 of the tree images, also when selected
    QIcon wayImage;         // image 1: a folder on the way to the current folder
    QIcon subfolderImage;   // image 0, and image 1 when selected
    QIcon noThumbnail;      // keeps the thumbnail's room on an entry without one
    bool populating = false;
    bool initialised = false;
    QRect lastClient;
    std::string listedFolder;  // the absolute path of the folder listed; empty when unreadable
    int timerId = 0;
    QLineEdit* folderField;
    QTreeWidget* tree;
    QListWidget* list;
};
