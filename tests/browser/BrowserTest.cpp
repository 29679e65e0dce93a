// The image browser in an offscreen window: its tree, its thumbnails and their workers, its size
// and its results. The program also runs under the thread sanitizer.
#include <QCoreApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "../app/AppFixture.h"
#include "../support/ScopedEnvironment.h"
#include "shell/ImageListDlg.h"
#include "shell/NewPuzzleDlg.h"
#include "framework/Resources.h"
#include "image/Kld.h"
#include "platform/Folders.h"

namespace {

constexpr uint32_t kWindowColour = 0xFFFFFF;

QLineEdit* FolderField(CImageListDlg& dialog)
{
    return dialog.Item<QLineEdit>(1006);
}

QTreeWidget* Tree(CImageListDlg& dialog)
{
    return dialog.Item<QTreeWidget>(1013);
}

QListView* List(CImageListDlg& dialog)
{
    return dialog.Item<QListView>(1015);
}

QStringList Labels(QListView* list)
{
    QStringList labels;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        labels << list->model()->index(i, 0).data().toString();
    return labels;
}

QModelIndex Row(QListView* list, int row)
{
    return list->model()->index(row, 0);
}

QStringList Children(QTreeWidgetItem* item)
{
    QStringList names;
    for (int i = 0; i < item->childCount(); ++i)
        names << item->child(i)->text(0);
    return names;
}

// Lets the window take results until every entry has its thumbnail or has none to have.
void FillThumbnails(CImageListDlg& dialog)
{
    ASSERT_TRUE(QTest::qWaitFor([&dialog] { return dialog.ThumbnailsDone(); }, 20000));
}

// Whether the middle of an entry's thumbnail has the colour (0xRRGGBB; resampling may take one
// off a channel), or, for -1, whether the entry has no thumbnail.
testing::AssertionResult ShowsThumbnail(const QModelIndex& entry, int64_t colour)
{
    QIcon icon = entry.data(Qt::DecorationRole).value<QIcon>();
    QImage image = icon.pixmap(150, 150).toImage().convertToFormat(QImage::Format_ARGB32);
    QRgb pixel = image.isNull() ? 0 : image.pixel(75, 75);
    if (qAlpha(pixel) == 0)
        return colour < 0 ? testing::AssertionSuccess() : testing::AssertionFailure() << "no thumbnail";
    bool near = colour >= 0;
    for (int shift = 0; shift < 24; shift += 8)
        near = near && std::abs(static_cast<int>(pixel >> shift & 0xFF) - static_cast<int>(colour >> shift & 0xFF)) <= 1;
    if (near)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "thumbnail colour " << std::hex << (pixel & 0xFFFFFF);
}

bool SameImage(const QImage& a, const QImage& b)
{
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

// The tree image of bitmap 139 at an index.
QImage TreeImage(int index)
{
    return LoadBitmapResource(139).copy(index * 16, 0, 16, 16);
}

QImage IconImage(const QIcon& icon, QIcon::Mode mode)
{
    return icon.pixmap(16, 16, mode).toImage();
}

// A double-click as the mouse makes it: a click, then the second press.
void DoubleClick(QListView* list, QPoint at)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Selects a folder in the tree the way the user does and lets the browser enter it.
void ChooseFolder(CImageListDlg& dialog, QTreeWidgetItem* folder)
{
    Tree(dialog)->setCurrentItem(folder);
    // Only the deferred folder change is delivered, never a timer tick.
    QCoreApplication::sendPostedEvents(&dialog, QEvent::MetaCall);
}

// Holds every thumbnail decode of the browsers that run its procedure until Release, counting the
// decodes held and ended. A window that waited for a held decode would wait for ever: the hold
// gives way after 10 s instead and says so, so that such a window fails the test, not hangs it.
class HeldDecodes {
public:
    // For a browser's makeThumbnail: each worker shares the hold, which lives as long as they do.
    static std::function<QImage(const ThumbnailRequest&)> Procedure(const std::shared_ptr<HeldDecodes>& hold)
    {
        return [hold](const ThumbnailRequest& request) {
            {
                std::unique_lock<std::mutex> lock(hold->mutex);
                ++hold->held;
                hold->changed.notify_all();
                if (!hold->changed.wait_for(lock, std::chrono::seconds(10), [&hold] { return hold->released; }))
                    hold->gaveWay = true;
            }
            QImage thumbnail = MakeThumbnail(request);
            std::lock_guard<std::mutex> lock(hold->mutex);
            ++hold->ended;
            hold->order.push_back(request.path);
            hold->changed.notify_all();
            return thumbnail;
        };
    }

    void Release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
    // Whether count decodes were held, or ended, within a bound that only a failing test reaches.
    bool WaitHeld(int count) { return WaitFor([this, count] { return held >= count; }); }
    bool WaitEnded(int count) { return WaitFor([this, count] { return ended >= count; }); }
    bool GaveWay()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return gaveWay;
    }
    // The files whose decodes ended, in the order they ended.
    std::vector<std::string> Order()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return order;
    }

private:
    bool WaitFor(const std::function<bool()>& reached)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), reached);
    }

    std::mutex mutex;
    std::condition_variable changed;
    int held = 0;
    int ended = 0;
    bool released = false;
    bool gaveWay = false;
    std::vector<std::string> order;
};

class BrowserTest : public AppTest {
protected:
    // A file that passes as a BMP by its first bytes but holds no picture.
    void WriteBroken(const std::string& name) { scratch.Write(name, {'B', 'M', 0, 0, 0, 0, 1, 2, 3}); }
    void MakeFolder(const std::string& name) { ASSERT_EQ(mkdir((scratch.path + name).c_str(), 0700), 0); }
    void EnterScratch(const std::string& folder = "")
    {
        ASSERT_TRUE(SetCurrentDirectory(scratch.path + folder));
        here = CurrentDirectory();
    }

    std::string here;  // the current directory as the browser reads it
    // The shared thumbnail cache, apart from the folders the browser lists.
    ScratchFolder cacheHome;
    ScopedEnvironment cacheVariable{"XDG_CACHE_HOME", cacheHome.path.c_str()};
};

}  // namespace

// In the root the tree holds the one drive item "/", selected, with the root's folders under it
// in order and no hidden ones; the field shows "/".
TEST_F(BrowserTest, RootShowsTheDriveWithItsFolders)
{
    ASSERT_TRUE(SetCurrentDirectory("/"));
    CImageListDlg dialog;
    dialog.InitDialog();
    QTreeWidget* tree = Tree(dialog);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("/"));
    EXPECT_EQ(tree->currentItem(), root);
    EXPECT_TRUE(SameImage(IconImage(root->icon(0), QIcon::Normal), TreeImage(2)));
    EXPECT_TRUE(SameImage(IconImage(root->icon(0), QIcon::Selected), TreeImage(2)));

    QStringList folders;
    for (const auto& entry : std::filesystem::directory_iterator("/")) {
        std::string name = entry.path().filename().string();
        std::error_code error;
        if (name[0] != '.' && std::filesystem::is_directory(entry.path(), error))
            folders << QString::fromStdString(name);
    }
    folders.sort();
    EXPECT_EQ(Children(root), folders);
    EXPECT_EQ(FolderField(dialog)->text(), QStringLiteral("/"));
    EXPECT_TRUE(FolderField(dialog)->isReadOnly());
}

// Below the root the tree shows the way down, open, to the current folder, selected, and its
// subfolders sorted, hidden ones left out, folder links included; each with its tree image.
TEST_F(BrowserTest, WayDownAndSubfolders)
{
    MakeFolder("deep");
    MakeFolder("deep/here");
    for (const char* name : {"deep/here/b", "deep/here/A", "deep/here/.hidden"})
        MakeFolder(name);
    ASSERT_EQ(symlink("A", (scratch.path + "deep/here/link").c_str()), 0);
    scratch.Write("deep/here/note.txt", {1});
    EnterScratch("deep/here");

    CImageListDlg dialog;
    dialog.InitDialog();
    QTreeWidgetItem* item = Tree(dialog)->topLevelItem(0);
    ASSERT_NE(item, nullptr);
    std::filesystem::path way(here);
    for (auto component = ++way.begin(); component != way.end(); ++component) {
        ASSERT_EQ(item->childCount(), 1) << item->text(0).toStdString();
        EXPECT_TRUE(item->isExpanded());
        item = item->child(0);
        EXPECT_EQ(item->text(0), QString::fromStdString(component->string()));
        EXPECT_TRUE(SameImage(IconImage(item->icon(0), QIcon::Normal), TreeImage(1)));
        EXPECT_TRUE(SameImage(IconImage(item->icon(0), QIcon::Selected), TreeImage(1)));
    }
    EXPECT_EQ(Tree(dialog)->currentItem(), item);
    EXPECT_EQ(Children(item), (QStringList{"A", "b", "link"}));
    QTreeWidgetItem* subfolder = item->child(0);
    EXPECT_TRUE(SameImage(IconImage(subfolder->icon(0), QIcon::Normal), TreeImage(0)));
    EXPECT_TRUE(SameImage(IconImage(subfolder->icon(0), QIcon::Selected), TreeImage(1)));
    EXPECT_EQ(FolderField(dialog)->text(), QString::fromStdString(here));
    // Pure green is the tree images' transparent colour.
    EXPECT_EQ(qAlpha(TreeImage(0).pixel(0, 0)), 0);
}

// A folder without pictures shows an empty list and has no thumbnails to make.
TEST_F(BrowserTest, EmptyFolderStartsNoWorker)
{
    MakeFolder("inner");
    scratch.Write("readme.txt", {'h', 'i'});
    EnterScratch();
    CImageListDlg dialog;
    dialog.InitDialog();
    EXPECT_EQ(List(dialog)->model()->rowCount(), 0);
    EXPECT_EQ(dialog.itemCount, 0);
    EXPECT_TRUE(dialog.ThumbnailsDone());
}

// Of three pictures whose second cannot be loaded, the first and third show their own thumbnails
// on their own entries and the second none; labels sort without regard to case.
TEST_F(BrowserTest, ThreePicturesWithTheSecondBroken)
{
    WriteSolid("c.bmp", 40, 30, 0x2040C0);
    WriteBroken("B.bmp");
    WriteSolid("a.bmp", 40, 30, 0xC04020);
    EnterScratch();
    CImageListDlg dialog;
    dialog.InitDialog();
    QListView* list = List(dialog);
    ASSERT_EQ(Labels(list), (QStringList{"a.bmp", "B.bmp", "c.bmp"}));
    ASSERT_EQ(dialog.itemCount, 3);
    FillThumbnails(dialog);
    EXPECT_TRUE(ShowsThumbnail(Row(list, 0), 0xC04020));
    EXPECT_TRUE(ShowsThumbnail(Row(list, 1), -1));
    EXPECT_TRUE(ShowsThumbnail(Row(list, 2), 0x2040C0));
    EXPECT_EQ(Row(list, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("B.bmp"));
}

// A picture just fits the 150 x 150 box, enlarged or reduced, and stands centred on the window
// colour: rows (or columns) of it above and below (or left and right).
TEST_F(BrowserTest, ThumbnailFitsAndCentres)
{
    struct Case {
        int32_t width, height;
        int32_t fitWidth, fitHeight;  // the picture inside the box
        int32_t above, left;          // window colour before it
    };
    const Case cases[] = {
        {300, 150, 150, 75, 38, 0}, {640, 480, 150, 112, 19, 0}, {30, 30, 150, 150, 0, 0},
        {150, 300, 75, 150, 0, 38}, {1, 5000, 1, 150, 0, 75},    {5000, 1, 150, 1, 75, 0},
    };
    EnterScratch();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        ThumbItem item;
        item.name = "fit.bmp";
        WriteSolid(item.name, c.width, c.height, 0x806040);
        ASSERT_EQ(ReadThumbnailProc(item, 150, 150), 1u);
        ASSERT_EQ(item.picture.bitmap.bmWidth, 150);
        ASSERT_EQ(item.picture.bitmap.bmHeight, 150);
        // The box of pixels that are not the window colour, rows top line first.
        int32_t top = 150, bottom = -1, left = 150, right = -1;
        const int32_t stride = item.picture.bitmap.bmWidthBytes;
        for (int32_t y = 0; y < 150; ++y)
            for (int32_t x = 0; x < 150; ++x) {
                const uint8_t* pixel = item.picture.bits.get() + y * stride + 3 * x;
                uint32_t colour = static_cast<uint32_t>(pixel[2]) << 16 | pixel[1] << 8 | pixel[0];
                if (colour != kWindowColour) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        EXPECT_EQ(top, c.above);
        EXPECT_EQ(bottom - top + 1, c.fitHeight);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right - left + 1, c.fitWidth);
    }
}

// A cipher picture's thumbnail goes through a fifth of its size and back, so it is coarse.
TEST_F(BrowserTest, CipherThumbnailIsCoarse)
{
    BmpPicture checks;
    checks.width = 320;
    checks.height = 240;
    checks.pixel = [](int32_t x, int32_t y) { return (x / 2 + y / 2) % 2 ? 0xF0F0F0u : 0x101010u; };
    std::string source = scratch.Write("checks.bmp", WriteBmp(checks));
    ASSERT_EQ(KldWrite(source, scratch.path + "checks.kld", 16, 12), KldWriteResult::Written);
    EnterScratch();

    ThumbItem cipher;
    cipher.name = "checks.kld";
    ASSERT_EQ(ReadThumbnailProc(cipher, 150, 150), 1u);
    EXPECT_TRUE(cipher.picture.fromCipher);

    CDibImage expected;
    ASSERT_NE(expected.Load("checks.bmp"), nullptr);
    expected.Scale(30, 22);
    expected.Scale(150, 112);
    expected.CenterOnCanvas(150, 150, 0xFFFFFFFFu);
    ASSERT_EQ(cipher.picture.imageSize, expected.imageSize);
    EXPECT_EQ(std::memcmp(cipher.picture.bits.get(), expected.bits.get(), expected.imageSize), 0);

    ThumbItem plain;
    plain.name = "checks.bmp";
    ASSERT_EQ(ReadThumbnailProc(plain, 150, 150), 1u);
    EXPECT_FALSE(plain.picture.fromCipher);
    EXPECT_NE(std::memcmp(plain.picture.bits.get(), expected.bits.get(), expected.imageSize), 0);
}

// Left to its workers, the browser fills every entry with its own thumbnail.
TEST_F(BrowserTest, WorkersFillTheThumbnails)
{
    const uint32_t colours[] = {0xC04020, 0x20C040, 0x2040C0, 0xC0C020, 0x20C0C0};
    for (int i = 0; i < 5; ++i)
        WriteSolid("picture" + std::to_string(i) + ".bmp", 64, 48, colours[i]);
    EnterScratch();
    CImageListDlg dialog;
    dialog.InitDialog();
    ASSERT_TRUE(QTest::qWaitFor([&dialog] { return dialog.ThumbnailsDone(); }, 20000));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(ShowsThumbnail(Row(List(dialog), i), colours[i])) << i;
}

// Choosing a folder while a thumbnail is being made lets that worker go, throws its result
// away and lists the new folder, whose entries then get their own thumbnails.
TEST_F(BrowserTest, FolderChangeDuringARunningWorker)
{
    WriteSolid("big.bmp", 1600, 1200, 0xC00000);
    MakeFolder("next");
    WriteSolid("next/small.bmp", 40, 30, 0x0000C0);
    EnterScratch();
    CImageListDlg dialog;
    dialog.InitDialog();
    EXPECT_FALSE(dialog.ThumbnailsDone());

    QTreeWidgetItem* next = Tree(dialog)->currentItem()->child(0);
    ASSERT_EQ(next->text(0), QStringLiteral("next"));
    ChooseFolder(dialog, next);
    EXPECT_EQ(CurrentDirectory(), here + "/next");
    ASSERT_EQ(dialog.itemCount, 1);
    ASSERT_EQ(Labels(List(dialog)), QStringList{"small.bmp"});
    EXPECT_EQ(Tree(dialog)->currentItem()->text(0), QStringLiteral("next"));
    EXPECT_EQ(FolderField(dialog)->text(), QString::fromStdString(here + "/next"));
    FillThumbnails(dialog);
    EXPECT_TRUE(ShowsThumbnail(Row(List(dialog), 0), 0x0000C0));
}

// Leaving a folder while its thumbnail is being made (for another folder, or with Escape and the
// window closed) returns at once, the decode still held: the worker is let go, ends on its own
// once released, and its result is dropped, the next folder's entry getting its own thumbnail.
TEST_F(BrowserTest, LeavingAFolderNeverWaitsForItsWorker)
{
    WriteSolid("first.bmp", 64, 48, 0xC00000);
    MakeFolder("next");
    WriteSolid("next/small.bmp", 40, 30, 0x0000C0);
    struct Case {
        const char* way;
        std::function<void(std::unique_ptr<CImageListDlg>&)> leave;
    };
    const Case cases[] = {
        {"another folder",
         [](std::unique_ptr<CImageListDlg>& dialog) { ChooseFolder(*dialog, Tree(*dialog)->currentItem()->child(0)); }},
        {"Escape and close",
         [](std::unique_ptr<CImageListDlg>& dialog) {
             QTest::keyClick(Tree(*dialog), Qt::Key_Escape);
             EXPECT_EQ(dialog->result(), IDCANCEL);
             dialog.reset();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        EnterScratch();
        auto hold = std::make_shared<HeldDecodes>();
        auto dialog = std::make_unique<CImageListDlg>();
        dialog->makeThumbnail = HeldDecodes::Procedure(hold);
        dialog->InitDialog();
        dialog->show();
        ASSERT_TRUE(hold->WaitHeld(1));
        c.leave(dialog);
        EXPECT_FALSE(hold->GaveWay()) << "the window waited for the held worker";
        hold->Release();
        ASSERT_TRUE(hold->WaitEnded(1));
        if (dialog) {
            ASSERT_EQ(Labels(List(*dialog)), QStringList{"small.bmp"});
            FillThumbnails(*dialog);
            EXPECT_TRUE(ShowsThumbnail(Row(List(*dialog), 0), 0x0000C0));
        }
    }
}

// When the current directory changes while a folder's thumbnails are being made, they stay those
// of the folder listed, never those of the same names in the folder now current.
TEST_F(BrowserTest, ThumbnailsComeFromTheFolderListed)
{
    MakeFolder("one");
    MakeFolder("two");
    WriteSolid("one/a.bmp", 40, 30, 0xC04020);
    WriteSolid("one/b.bmp", 40, 30, 0x20C040);
    WriteSolid("two/a.bmp", 40, 30, 0x2040C0);
    WriteSolid("two/b.bmp", 40, 30, 0xC0C020);
    EnterScratch("one");
    auto hold = std::make_shared<HeldDecodes>();
    CImageListDlg dialog;
    dialog.makeThumbnail = HeldDecodes::Procedure(hold);
    dialog.InitDialog();
    ASSERT_TRUE(hold->WaitHeld(1));
    ASSERT_TRUE(SetCurrentDirectory(scratch.path + "two"));
    hold->Release();
    FillThumbnails(dialog);
    EXPECT_TRUE(ShowsThumbnail(Row(List(dialog), 0), 0xC04020));
    EXPECT_TRUE(ShowsThumbnail(Row(List(dialog), 1), 0x20C040));
}

// Unreadable, broken, vanished, non-UTF-8, piped and extreme pictures and folders: every other entry
// keeps its own thumbnail, nothing is shown and nothing blocks.
TEST_F(BrowserTest, BadInputKeepsTheOtherThumbnails)
{
    WriteSolid("a.bmp", 40, 30, 0xC04020);
    ASSERT_EQ(symlink("nowhere.bmp", (scratch.path + "b.bmp").c_str()), 0);  // cannot be opened
    WriteBroken("c.bmp");
    WriteSolid("d\xff.bmp", 40, 30, 0x20C040);  // a name that is not UTF-8
    WriteSolid("e.bmp", 1, 5000, 0x2040C0);
    WriteSolid("f.bmp", 40, 30, 0xC0C020);
    WriteSolid("g.bmp", 40, 30, 0x808080);
    // Pipes would block a reader: one is not listed, the other is listed by its name and fails.
    ASSERT_EQ(mkfifo((scratch.path + "h.kld").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((scratch.path + "i.bmp").c_str(), 0600), 0);
    MakeFolder("\xfe");
    MakeFolder("gone");
    EnterScratch();

    auto hold = std::make_shared<HeldDecodes>();
    CImageListDlg dialog;
    dialog.makeThumbnail = HeldDecodes::Procedure(hold);
    dialog.InitDialog();
    QListView* list = List(dialog);
    ASSERT_EQ(Labels(list), (QStringList{"a.bmp", "c.bmp", QStringLiteral("d\uFFFD.bmp"), "e.bmp", "f.bmp",
                                         "g.bmp", "h.kld"}));
    ASSERT_TRUE(hold->WaitHeld(1));
    ASSERT_TRUE(std::filesystem::remove(scratch.path + "f.bmp"));  // gone before its thumbnail
    hold->Release();
    FillThumbnails(dialog);
    EXPECT_TRUE(ShowsThumbnail(Row(list, 0), 0xC04020));
    EXPECT_TRUE(ShowsThumbnail(Row(list, 1), -1));
    EXPECT_TRUE(ShowsThumbnail(Row(list, 2), 0x20C040));
    EXPECT_TRUE(ShowsThumbnail(Row(list, 3), 0x2040C0));  // the one column of a 1 x 5000 picture
    EXPECT_TRUE(ShowsThumbnail(Row(list, 4), -1));
    EXPECT_TRUE(ShowsThumbnail(Row(list, 5), 0x808080));
    EXPECT_TRUE(ShowsThumbnail(Row(list, 6), -1));

    // A folder removed after the scan cannot be entered: the browser stays and lists it anew.
    QTreeWidgetItem* folder = Tree(dialog)->currentItem();
    ASSERT_EQ(Children(folder), (QStringList{"gone", QStringLiteral("\uFFFD")}));
    ASSERT_TRUE(std::filesystem::remove(scratch.path + "gone"));
    ChooseFolder(dialog, folder->child(0));
    EXPECT_EQ(CurrentDirectory(), here);
    EXPECT_EQ(Children(Tree(dialog)->currentItem()), QStringList{QStringLiteral("\uFFFD")});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // A folder whose name is not UTF-8 is entered by its own bytes.
    ChooseFolder(dialog, Tree(dialog)->currentItem()->child(0));
    EXPECT_EQ(CurrentDirectory(), here + "/\xfe");
}

// A picture whose file changes after the folder was listed gets the thumbnail of what the file
// holds when its thumbnail is made.
TEST_F(BrowserTest, PictureReplacedAfterTheScan)
{
    WriteSolid("a.bmp", 40, 30, 0xC04020);
    WriteSolid("b.bmp", 40, 30, 0x20C040);
    EnterScratch();
    auto hold = std::make_shared<HeldDecodes>();
    CImageListDlg dialog;
    dialog.makeThumbnail = HeldDecodes::Procedure(hold);
    dialog.InitDialog();
    ASSERT_TRUE(hold->WaitHeld(1));
    WriteSolid("a.bmp", 40, 30, 0x2040C0);
    WriteSolid("b.bmp", 40, 30, 0xC0C020);
    hold->Release();
    FillThumbnails(dialog);
    EXPECT_TRUE(ShowsThumbnail(Row(List(dialog), 0), 0x2040C0));
    EXPECT_TRUE(ShowsThumbnail(Row(List(dialog), 1), 0xC0C020));
}

// A double-click on a thumbnail ends the browser with OK and the file's full path; one with no
// entry selected does nothing; Enter does the same as a double-click on the selected thumbnail, and
// nothing while none is selected; Escape gives Cancel.
TEST_F(BrowserTest, DoubleClickEnterAndEscape)
{
    WriteSolid("a.bmp", 40, 30, 0xC04020);
    WriteSolid("b.bmp", 40, 30, 0x20C040);
    EnterScratch();
    {
        CImageListDlg dialog;
        dialog.InitDialog();
        dialog.show();
        QListView* list = List(dialog);
        QCoreApplication::processEvents();
        QRect last = list->visualRect(Row(list, 1));
        DoubleClick(list, last.bottomRight() + QPoint(40, 40));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.resultPath.isEmpty());
        DoubleClick(list, last.center());
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), IDOK);
        EXPECT_EQ(dialog.resultPath, QString::fromStdString(here + "/b.bmp"));
    }
    {
        CImageListDlg dialog;
        dialog.InitDialog();
        dialog.show();
        QListView* list = List(dialog);
        list->clearSelection();
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.resultPath.isEmpty());
        list->setCurrentIndex(Row(list, 0));
        QTest::keyClick(list, Qt::Key_Enter);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), IDOK);
        EXPECT_EQ(dialog.resultPath, QString::fromStdString(here + "/a.bmp"));
    }
    {
        CImageListDlg dialog;
        dialog.InitDialog();
        dialog.show();
        QTest::keyClick(Tree(dialog), Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), IDCANCEL);
    }
}

// The window cannot be made smaller than 556 x 376 pixels; made larger, the field and the list
// widen and the tree and the list lengthen, each by the growth of the window. Tree and list stand
// where the template puts them, and the splitter between them moves the border.
TEST_F(BrowserTest, MinimumSizeAndEdgesThatFollow)
{
    EnterScratch();
    CImageListDlg dialog;
    dialog.InitDialog();
    QSize start = dialog.size();
    dialog.show();
    QCoreApplication::processEvents();
    QRect field = FolderField(dialog)->geometry();
    QRect tree = Tree(dialog)->geometry();
    QRect list = List(dialog)->geometry();
    EXPECT_EQ(Tree(dialog)->mapTo(&dialog, QPoint()), QPoint(dialog.UnitsToPixelsX(7), dialog.UnitsToPixelsY(22)));
    EXPECT_EQ(List(dialog)->mapTo(&dialog, QPoint()), QPoint(dialog.UnitsToPixelsX(109), dialog.UnitsToPixelsY(22)));
    EXPECT_EQ(List(dialog)->width(), dialog.UnitsToPixelsX(338));

    dialog.resize(100, 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.size(), QSize(556, 376));
    dialog.resize(start + QSize(120, 80));
    QCoreApplication::processEvents();
    EXPECT_EQ(FolderField(dialog)->geometry(), field.adjusted(0, 0, 120, 0));
    EXPECT_EQ(Tree(dialog)->geometry(), tree.adjusted(0, 0, 0, 80));
    EXPECT_EQ(List(dialog)->geometry(), list.adjusted(0, 0, 120, 80));
}

// "Viewer起動" runs the browser; its path after a double-click becomes the picture field, Cancel
// keeps the field, and Enter takes the selected thumbnail as a double-click does.
TEST_F(BrowserTest, NewPuzzleDialogTakesTheBrowsersPath)
{
    WriteSolid("a.bmp", 40, 30, 0xC04020);
    WriteSolid("b.bmp", 40, 30, 0x2040C0);
    EnterScratch();
    CNewPuzzleDlg dialog;
    dialog.InitDialog();
    auto* field = dialog.Item<QLineEdit>(1017);
    auto* viewer = dialog.Item<QPushButton>(1012);
    ASSERT_TRUE(viewer->isEnabled());

    // Acts on the browser once it runs modally.
    auto answer = [](std::function<void(CImageListDlg&)> act) {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, act] {
            if (auto* browser = qobject_cast<CImageListDlg*>(QApplication::activeModalWidget())) {
                poll->stop();
                poll->deleteLater();
                act(*browser);
            }
        });
        poll->start(5);
    };
    answer([](CImageListDlg& browser) {
        QListView* list = List(browser);
        DoubleClick(list, list->visualRect(Row(list, 0)).center());
    });
    viewer->click();
    EXPECT_EQ(field->text(), QString::fromStdString(here + "/a.bmp"));
    EXPECT_NE(dialog.preview.section, nullptr);

    answer([](CImageListDlg& browser) { QTest::keyClick(&browser, Qt::Key_Escape); });
    viewer->click();
    EXPECT_EQ(field->text(), QString::fromStdString(here + "/a.bmp"));

    answer([](CImageListDlg& browser) {
        List(browser)->setCurrentIndex(Row(List(browser), 1));
        QTest::keyClick(&browser, Qt::Key_Return);
    });
    viewer->click();
    EXPECT_EQ(field->text(), QString::fromStdString(here + "/b.bmp"));
}
