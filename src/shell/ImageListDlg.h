// CImageListDlg: a resizable browser for finding a picture by sight. The folder tree on the left
// shows the way down to the current folder and its subfolders; the list on the right shows the
// folder's pictures as thumbnails, made one at a time on a worker thread while the user looks.
// A double-click hands back the picture's full path in resultPath. The browser works in the
// process's current directory, and every folder chosen stays current after it closes.
#pragma once

#include <QIcon>
#include <QRect>
#include <QString>
#include <memory>
#include <string>

#include "framework/Dialog.h"
#include "image/DibImage.h"
#include "platform/Thread.h"

class QListWidget;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// One picture file of the current folder, at the same position as its list entry.
struct ThumbItem {
    // The file's picture, becoming its thumbnail. Only the worker writes it while the worker runs.
    CDibImage picture;
    // The file name relative to the current folder, as the file system spells it; set before the
    // item's worker starts.
    std::string name;
    bool started = false;
};

// The worker procedure, run on its own thread for one item: loads the item's file (relative to
// the current directory) and makes it a thumbnail that just fits the box, coarse for a cipher
// picture, centred on the window colour. 1 when the picture holds a finished thumbnail, 0 when
// the file cannot be loaded.
uint32_t ReadThumbnailProc(ThumbItem& item, int32_t thumbWidth, int32_t thumbHeight);

class CImageListDlg : public CDialog {
    Q_OBJECT
public:
    CImageListDlg();
    // Waits for a running worker: it must never write into a freed item.
    ~CImageListDlg() override;

    // Rebuilds tree and list for the current directory. Called on opening and for every folder
    // the user chooses; a running worker is waited for and its result thrown away.
    void ScanFolder();
    // Called by the 50 ms timer: collects an ended worker, showing its thumbnail on its own entry,
    // then starts the worker for the next item. Tests call it directly.
    void OnTimer();

    const int32_t thumbWidth = 150;
    const int32_t thumbHeight = 150;
    std::unique_ptr<CWorkerThread> worker;  // at most one at a time
    int32_t itemCount = 0;
    std::unique_ptr<ThumbItem[]> items;     // itemCount items, or none
    int32_t nextThumbnail = 0;              // the position of the item whose thumbnail comes next
    QString resultPath;                     // the chosen picture; empty until a double-click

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
    void EndWorker();
    QTreeWidgetItem* AddFolderItem(QTreeWidgetItem* parent, const std::string& name, const QIcon& icon);

    QIcon driveImage;       // image 2 of the tree images, also when selected
    QIcon wayImage;         // image 1: a folder on the way to the current folder
    QIcon subfolderImage;   // image 0, and image 1 when selected
    QIcon noThumbnail;      // keeps the thumbnail's room on an entry without one
    bool populating = false;
    bool initialised = false;
    QRect lastClient;
    int timerId = 0;
    QLineEdit* folderField;
    QTreeWidget* tree;
    QListWidget* list;
};
