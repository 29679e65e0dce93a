// The image browser: folder tree, splitter, thumbnail list and the model that keeps the thumbnails
// near the view.
#include "shell/ImageListDlg.h"

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "framework/Resources.h"
#include "platform/Folders.h"
#include "platform/WorkQueue.h"
#include "shell/ThumbnailCache.h"

namespace {

constexpr int kFolderField = 1006;
constexpr int kTree = 1013;
constexpr int kList = 1015;
constexpr int kTreeImages = 139;
constexpr int kTreeImageWidth = 16;
// The smallest the window can be made, in pixels.
constexpr int kMinimumWidth = 556;
constexpr int kMinimumHeight = 376;
// How often the window collects the thumbnails handed in while some are still to come: soon
// enough that a thumbnail appears with its neighbours, seldom enough to cost nothing.
constexpr int kCollectInterval = 10;

// The name as the file system spells it travels with each tree item and list entry; the text
// shown may have lost bytes that are not UTF-8.
constexpr int kNameRole = Qt::UserRole;

std::string NameOf(const QTreeWidgetItem* item)
{
    return item->data(0, kNameRole).toByteArray().toStdString();
}

QString Shown(const std::string& name)
{
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// The path of a name in a folder.
std::string PathIn(const std::string& folder, const std::string& name)
{
    return folder + (folder.back() == '/' ? "" : "/") + name;
}

}  // namespace

// The pictures of the folder listed, sorted by name without regard to case as the desktop's file
// lists are, with the thumbnails the window keeps: at most kHeldThumbnails, those farthest from
// the view let go first.
class CThumbnailModel : public QAbstractListModel {
public:
    struct Entry {
        std::string name;  // as the file system spells it
        QString shown;
    };

    explicit CThumbnailModel(QObject* parent, QSize box) : QAbstractListModel(parent)
    {
        QPixmap blank(box);
        blank.fill(Qt::transparent);
        noThumbnail = QIcon(blank);
    }

    void Reset(std::vector<Entry> names)
    {
        beginResetModel();
        std::stable_sort(names.begin(), names.end(), [](const Entry& a, const Entry& b) {
            int order = a.shown.compare(b.shown, Qt::CaseInsensitive);
            return order != 0 ? order < 0 : a.shown < b.shown;
        });
        entries = std::move(names);
        held.clear();
        endResetModel();
    }

    const Entry& At(int row) const { return entries[static_cast<size_t>(row)]; }
    bool Holds(int row) const { return held.count(row) != 0; }
    size_t HeldCount() const { return held.size(); }

    // Keeps a row's thumbnail unless the window holds its most and all of them are nearer the
    // view's centre; then the farthest is let go instead.
    void Hold(int row, const QImage& thumbnail, int centre)
    {
        if (held.size() >= CImageListDlg::kHeldThumbnails) {
            auto farthest = std::max_element(held.begin(), held.end(), [centre](const auto& a, const auto& b) {
                return std::abs(a.first - centre) < std::abs(b.first - centre);
            });
            if (std::abs(farthest->first - centre) <= std::abs(row - centre))
                return;
            int dropped = farthest->first;
            held.erase(farthest);
            Changed(dropped);
        }
        held[row] = thumbnail.isNull() ? noThumbnail : QIcon(QPixmap::fromImage(thumbnail));
        Changed(row);
    }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(entries.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= static_cast<int>(entries.size()))
            return QVariant();
        const Entry& entry = entries[static_cast<size_t>(index.row())];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:  // the whole name, which the list may shorten
            return entry.shown;
        case Qt::DecorationRole: {
            auto found = held.find(index.row());
            return found != held.end() ? found->second : noThumbnail;
        }
        case kNameRole:
            return QByteArray::fromStdString(entry.name);
        default:
            return QVariant();
        }
    }

private:
    void Changed(int row)
    {
        QModelIndex changed = index(row);
        emit dataChanged(changed, changed, {Qt::DecorationRole});
    }

    std::vector<Entry> entries;
    std::unordered_map<int, QIcon> held;
    QIcon noThumbnail;  // keeps the thumbnail's room on an entry without one
};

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
    list = Item<QListView>(kList);
    list->setIconSize(QSize(thumbWidth, thumbHeight));
    list->setUniformItemSizes(true);
    list->setWordWrap(true);
    list->setSpacing(4);
    model = new CThumbnailModel(this, QSize(thumbWidth, thumbHeight));
    list->setModel(model);

    // The splitter takes the place of tree and list, with its handle in the gap between them; the
    // list takes what the window grows by.
    QRect treeArea = tree->geometry();
    QRect listArea = list->geometry();
    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setGeometry(treeArea.united(listArea));
    splitter->setHandleWidth(std::max(listArea.left() - treeArea.right() - 1, 1));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(tree);
    splitter->addWidget(list);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({treeArea.width(), listArea.width()});

    connect(tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* selected) { OnSelChangedTree(selected); });
    connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { FollowView(); });
    collect = new QTimer(this);
    collect->setInterval(kCollectInterval);
    connect(collect, &QTimer::timeout, this, [this] { TakeThumbnails(); });
    list->viewport()->installEventFilter(this);
}

CImageListDlg::~CImageListDlg()
{
    AbandonThumbnails();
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
    // The thumbnails of the folder shown before are dropped, their workers not waited for.
    AbandonThumbnails();
    populating = true;
    tree->clear();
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

    std::vector<CThumbnailModel::Entry> pictures;
    for (const FolderEntry& entry : ReadFolder(".")) {
        if (entry.folder && entry.name[0] != '.' && folderItem)
            AddFolderItem(folderItem, entry.name, subfolderImage);
        if (IsPictureFile(entry.name.c_str()))
            pictures.push_back({entry.name, Shown(entry.name)});
    }
    if (folderItem) {
        folderItem->setExpanded(true);
        folderItem->sortChildren(0, Qt::AscendingOrder);
    }
    model->Reset(std::move(pictures));
    itemCount = model->rowCount(QModelIndex());
    folderField->setText(Shown(current));

    // Without the folder's path a worker would look the name up in whatever folder is current when
    // it opens the file: the entries then stay without thumbnails.
    if (listedFolder.empty() || itemCount == 0)
        return;
    std::vector<std::string> paths;
    paths.reserve(static_cast<size_t>(itemCount));
    for (int row = 0; row < itemCount; ++row)
        paths.push_back(PathIn(listedFolder, model->At(row).name));
    jobs = std::make_shared<CThumbnailJobs>(std::move(paths), ThumbnailCacheFolder(), thumbWidth, thumbHeight, makeThumbnail);
    viewFirst = 0;
    viewLast = -1;
    FollowView();
    CWorkQueue& queue = BackgroundQueue();
    for (size_t worker = 0; worker < std::min(queue.Workers(), static_cast<size_t>(itemCount)); ++worker)
        queue.Post([shared = jobs] { shared->Work(); });
    collect->start();
}

void CImageListDlg::AbandonThumbnails()
{
    collect->stop();
    if (!jobs)
        return;
    jobs->Abandon();
    jobs.reset();
}

bool CImageListDlg::ThumbnailsDone() const
{
    return !jobs || jobs->Done();
}

bool CImageListDlg::RowShown(int row) const
{
    return model->Holds(row);
}

size_t CImageListDlg::HeldThumbnails() const
{
    return model->HeldCount();
}

void CImageListDlg::FollowView()
{
    if (!jobs || itemCount == 0)
        return;
    // Rows stand in list order, line by line: the first whose bottom is below the view's top and
    // the last whose top is above its bottom.
    const int height = list->viewport()->height();
    auto rowRect = [this](int row) { return list->visualRect(model->index(row)); };
    int low = 0, high = itemCount;
    while (low < high) {
        int middle = (low + high) / 2;
        if (rowRect(middle).bottom() < 0)
            low = middle + 1;
        else
            high = middle;
    }
    const int first = low;
    high = itemCount;
    while (low < high) {
        int middle = (low + high) / 2;
        if (rowRect(middle).top() < height)
            low = middle + 1;
        else
            high = middle;
    }
    int last = low - 1;
    // Not laid out yet: the first rows that could fill the view.
    if (last < first || rowRect(first).isNull())
        last = std::min(first + 63, itemCount - 1);
    if (first == viewFirst && last == viewLast)
        return;
    viewFirst = first;
    viewLast = last;
    jobs->SetView(first, last);
    const int span = last - first + 1;
    for (int row = std::max(first - span, 0); row <= std::min(last + span, itemCount - 1); ++row)
        if (!model->Holds(row))
            jobs->MakeAgain(row);
    if (!collect->isActive() && !jobs->Done())
        collect->start();
}

void CImageListDlg::TakeThumbnails()
{
    if (!jobs)
        return;
    const int centre = (viewFirst + viewLast) / 2;
    for (CThumbnailJobs::Result& result : jobs->TakeResults())
        if (result.row < itemCount)
            model->Hold(result.row, result.thumbnail, centre);
    if (jobs->Done())
        collect->stop();
}

void CImageListDlg::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    QRect client = rect();
    if (initialised) {
        int wider = client.width() - lastClient.width();
        int taller = client.height() - lastClient.height();
        folderField->setGeometry(folderField->geometry().adjusted(0, 0, wider, 0));
        // The tree lengthens and the list widens and lengthens with the splitter; the list lays
        // its entries out again for its new width by itself.
        splitter->setGeometry(splitter->geometry().adjusted(0, 0, wider, taller));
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
    if (watched == list->viewport()) {
        if (event->type() == QEvent::MouseButtonDblClick)
            OnDblClkList();
        else if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            QMetaObject::invokeMethod(this, [this] { FollowView(); }, Qt::QueuedConnection);
    }
    return CDialog::eventFilter(watched, event);
}

void CImageListDlg::OnDblClkList()
{
    QModelIndexList selected = list->selectionModel()->selectedIndexes();
    std::string current = CurrentDirectory();
    if (selected.isEmpty() || current.empty())
        return;
    resultPath = Shown(PathIn(current, model->At(selected.first().row()).name));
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
