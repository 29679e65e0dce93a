// The image browser: folder tree, thumbnail list, the thumbnail worker and its timer.
#include "shell/ImageListDlg.h"

#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QTimerEvent>
#include <QTreeWidget>
#include <algorithm>
#include <vector>

#include "framework/Resources.h"
#include "platform/Folders.h"

namespace {

constexpr int kFolderField = 1006;
constexpr int kTree = 1013;
constexpr int kList = 1015;
constexpr int kTreeImages = 139;
constexpr int kTreeImageWidth = 16;
constexpr int kTimerInterval = 50;
// The smallest the window can be made, in pixels.
constexpr int kMinimumWidth = 556;
constexpr int kMinimumHeight = 376;

// The name as the file system spells it travels with each tree item and list entry; the text
// shown may have lost bytes that are not UTF-8.
constexpr int kNameRole = Qt::UserRole;

std::string NameOf(const QTreeWidgetItem* item)
{
    return item->data(0, kNameRole).toByteArray().toStdString();
}

std::string NameOf(const QListWidgetItem* entry)
{
    return entry->data(kNameRole).toByteArray().toStdString();
}

QString Shown(const std::string& name)
{
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// A thumbnail as the list draws it: the section's rows turned top line first.
QPixmap ThumbnailPixmap(const CDibImage& picture)
{
    const CDibSection& section = *picture.section;
    QImage upsideDown(section.pixels.get(), section.width, section.height, section.stride, QImage::Format_BGR888);
    return QPixmap::fromImage(upsideDown.mirrored(false, true));
}

// The path of a name in a folder; the name alone, found in the current directory, when the
// folder is empty.
std::string PathIn(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder + (folder.back() == '/' ? "" : "/") + name;
}

// Workers whose result no window wants any more. A window never waits for a busy one: it is kept
// here until it has ended on its own, and only then destroyed, which joins a thread that is
// already done. Only the user-interface thread uses the list. Workers still running at exit are
// waited for when the list is destroyed; it is made after the plug-ins are loaded, so it goes
// before they are unloaded under a worker that may be running one.
std::vector<std::unique_ptr<CWorkerThread>>& AbandonedWorkers()
{
    static std::vector<std::unique_ptr<CWorkerThread>> workers;
    return workers;
}

void LetGo(std::unique_ptr<CWorkerThread> worker)
{
    std::vector<std::unique_ptr<CWorkerThread>>& workers = AbandonedWorkers();
    std::erase_if(workers, [](const std::unique_ptr<CWorkerThread>& abandoned) {
        return abandoned->ExitCode() != STILL_ACTIVE;
    });
    workers.push_back(std::move(worker));
}

// A list entry whose labels sort without regard to case, as the file lists of the desktop do.
class ThumbEntry : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    bool operator<(const QListWidgetItem& other) const override
    {
        int order = text().compare(other.text(), Qt::CaseInsensitive);
        return order != 0 ? order < 0 : text() < other.text();
    }
};

}  // namespace

uint32_t ReadThumbnailProc(ThumbItem& item, int32_t thumbWidth, int32_t thumbHeight)
{
    CDibImage& picture = item.picture;
    if (!picture.Load(PathIn(item.folder, item.name).c_str()))
        return 0;
    int32_t width = picture.bitmap.bmWidth;
    int32_t height = picture.bitmap.bmHeight;
    // Reduced or enlarged so that it just fits the box.
    double divisor = std::max(static_cast<double>(width) / thumbWidth, static_cast<double>(height) / thumbHeight);
    // A picture so narrow or flat that a side would vanish keeps a side of one pixel.
    int32_t fitWidth = std::max(static_cast<int32_t>(width / divisor), 1);
    int32_t fitHeight = std::max(static_cast<int32_t>(height / divisor), 1);
    // Through a fifth of the size and back: a cipher picture's thumbnail stays coarse.
    if (picture.fromCipher)
        picture.Scale(std::max(fitWidth / 5, 1), std::max(fitHeight / 5, 1));
    picture.Scale(fitWidth, fitHeight);
    return picture.CenterOnCanvas(thumbWidth, thumbHeight, 0xFFFFFFFFu) ? 1 : 0;
}

CImageListDlg::CImageListDlg() : CDialog(132)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    lastClient = rect();

    folderField = Item<QLineEdit>(kFolderField);
    folderField->setReadOnly(true);
    tree = Item<QTreeWidget>(kTree);
    list = Item<QListWidget>(kList);
    list->setIconSize(QSize(thumbWidth, thumbHeight));
    list->setUniformItemSizes(true);
    list->setWordWrap(true);
    list->setSpacing(4);
    list->setSortingEnabled(true);
    QPixmap blank(thumbWidth, thumbHeight);
    blank.fill(Qt::transparent);
    noThumbnail = QIcon(blank);

    connect(tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* selected) { OnSelChangedTree(selected); });
    list->viewport()->installEventFilter(this);
}

CImageListDlg::~CImageListDlg()
{
    AbandonWorker();
}

void CImageListDlg::OnInitDialog()
{
    QImage images = LoadBitmapResource(kTreeImages);
    auto image = [&images](int index) {
        return QPixmap::fromImage(images.copy(index * kTreeImageWidth, 0, kTreeImageWidth, images.height()));
    };
    driveImage.addPixmap(image(2), QIcon::Normal);
    driveImage.addPixmap(image(2), QIcon::Selected);
    wayImage.addPixmap(image(1), QIcon::Normal);
    wayImage.addPixmap(image(1), QIcon::Selected);
    subfolderImage.addPixmap(image(0), QIcon::Normal);
    subfolderImage.addPixmap(image(1), QIcon::Selected);
    tree->setIconSize(QSize(kTreeImageWidth, images.height()));

    initialised = true;
    ScanFolder();
    timerId = startTimer(kTimerInterval);
}

QTreeWidgetItem* CImageListDlg::AddFolderItem(QTreeWidgetItem* parent, const std::string& name, const QIcon& icon)
{
    auto* item = new QTreeWidgetItem(parent);
    item->setText(0, Shown(name));
    item->setData(0, kNameRole, QByteArray::fromStdString(name));
    item->setIcon(0, icon);
    return item;
}

void CImageListDlg::ScanFolder()
{
    populating = true;
    tree->clear();
    list->clear();
    std::string current = CurrentDirectory();
    listedFolder = current;

    // Linux has one drive: the root. The way down hangs under it; a current directory that cannot
    // be read has no way down and no folder item.
    auto* root = new QTreeWidgetItem(tree);
    root->setText(0, QStringLiteral("/"));
    root->setIcon(0, driveImage);
    QTreeWidgetItem* folderItem = current.empty() ? nullptr : root;
    for (size_t start = 1; folderItem && start < current.size();) {
        size_t end = std::min(current.find('/', start), current.size());
        if (end > start) {
            QTreeWidgetItem* parent = folderItem;
            folderItem = AddFolderItem(parent, current.substr(start, end - start), wayImage);
            parent->setExpanded(true);
        }
        start = end + 1;
    }
    if (folderItem)
        tree->setCurrentItem(folderItem);
    populating = false;

    std::vector<FolderEntry> entries = ReadFolder(".");
    int32_t count = 0;
    for (const FolderEntry& entry : entries) {
        if (entry.folder && entry.name[0] != '.' && folderItem)
            AddFolderItem(folderItem, entry.name, subfolderImage);
        if (IsPictureFile(entry.name.c_str()))
            ++count;
    }
    if (folderItem) {
        folderItem->setExpanded(true);
        folderItem->sortChildren(0, Qt::AscendingOrder);
    }

    // The running worker belongs to the folder shown before: let it go and drop its result.
    AbandonWorker();
    items.reset();
    itemCount = 0;
    repaint();

    nextThumbnail = 0;
    items = std::shared_ptr<ThumbItem[]>(new ThumbItem[static_cast<size_t>(count)]);
    itemCount = count;
    // A second pass: a file that came or went since the first makes the list and the items differ
    // in length, which the timer allows for.
    for (const FolderEntry& entry : ReadFolder(".")) {
        if (!IsPictureFile(entry.name.c_str()))
            continue;
        auto* thumbEntry = new ThumbEntry(noThumbnail, Shown(entry.name));
        thumbEntry->setData(kNameRole, QByteArray::fromStdString(entry.name));
        list->addItem(thumbEntry);
    }
    folderField->setText(Shown(current));
}

void CImageListDlg::AbandonWorker()
{
    if (worker)
        LetGo(std::move(worker));
}

void CImageListDlg::OnTimer()
{
    if (worker && worker->ExitCode() != STILL_ACTIVE) {
        uint32_t code = worker->ExitCode();
        worker.reset();
        // The collected item is the one at nextThumbnail: one worker at a time, in list order.
        if (code != 0 && nextThumbnail < itemCount) {
            if (QListWidgetItem* entry = list->item(nextThumbnail))
                entry->setIcon(QIcon(ThumbnailPixmap(items[nextThumbnail].picture)));
        }
        ++nextThumbnail;
    }
    if (worker)
        return;
    int32_t position = 0;
    while (position < itemCount && items[position].started)
        ++position;
    if (position == itemCount)
        return;
    ThumbItem& item = items[position];
    // An item without a list entry (a file went between the two passes) has no name and fails.
    QListWidgetItem* entry = list->item(position);
    item.name = entry ? NameOf(entry) : std::string();
    item.folder = listedFolder;
    item.started = true;
    // Without the folder's path the worker would look the name up in whatever folder is current
    // when it opens the file; the entry then stays without a thumbnail, as when no thread is to
    // be had.
    if (!listedFolder.empty()) {
        // The worker holds the items through its own item, so that it may outlive the window.
        worker = CWorkerThread::BeginSuspended(
            [shared = std::shared_ptr<ThumbItem>(items, &item), make = makeThumbnail, width = thumbWidth,
             height = thumbHeight]() mutable {
                uint32_t code = make(*shared, width, height);
                shared.reset();  // a worker let go frees the items of a folder no longer shown
                return code;
            });
    }
    if (worker)
        worker->Resume();
    else
        ++nextThumbnail;
}

void CImageListDlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == timerId)
        OnTimer();
    else
        CDialog::timerEvent(event);
}

void CImageListDlg::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    QRect client = rect();
    if (initialised) {
        int wider = client.width() - lastClient.width();
        int taller = client.height() - lastClient.height();
        folderField->setGeometry(folderField->geometry().adjusted(0, 0, wider, 0));
        tree->setGeometry(tree->geometry().adjusted(0, 0, 0, taller));
        // The list lays its entries out again for its new width by itself.
        list->setGeometry(list->geometry().adjusted(0, 0, wider, taller));
    }
    lastClient = client;
}

void CImageListDlg::OnSelChangedTree(QTreeWidgetItem* selected)
{
    if (populating || !selected)
        return;
    // Each folder's name and a separator in front, up to the root, which is its own separator.
    std::string path;
    for (QTreeWidgetItem* item = selected; item->parent(); item = item->parent())
        path = NameOf(item) + "/" + path;
    path = "/" + path;
    // The scan deletes every tree item, so it must not run inside the tree's own signal.
    QMetaObject::invokeMethod(this, [this, path] { EnterFolder(path); }, Qt::QueuedConnection);
}

void CImageListDlg::EnterFolder(const std::string& path)
{
    // A folder that cannot be entered leaves the current one; the scan moves the selection back.
    SetCurrentDirectory(path);
    ScanFolder();
}

bool CImageListDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list->viewport() && event->type() == QEvent::MouseButtonDblClick)
        OnDblClkList();
    return CDialog::eventFilter(watched, event);
}

void CImageListDlg::OnDblClkList()
{
    QList<QListWidgetItem*> selected = list->selectedItems();
    std::string current = CurrentDirectory();
    if (selected.isEmpty() || current.empty())
        return;
    resultPath = Shown(PathIn(current, NameOf(selected.first())));
    done(IDOK);
}

void CImageListDlg::keyPressEvent(QKeyEvent* event)
{
    // The browser has no buttons: Enter takes the selected thumbnail, as a double-click does, and
    // without one leaves the player to choose.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        OnDblClkList();
    else
        CDialog::keyPressEvent(event);
}
