// The browser's thumbnails beyond one file: the shared thumbnail cache read and written as the
// desktop's other programs do, the order the workers take the rows in, the bound on the thumbnails
// kept, and files that give no thumbnail. Runs under the thread sanitizer with the browser's tests.
#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "../app/AppFixture.h"
#include "../support/ScopedEnvironment.h"
#include "image/Kld.h"
#include "platform/Folders.h"
#include "platform/WorkQueue.h"
#include "shell/ImageListDlg.h"
#include "shell/ThumbnailCache.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kPictureColour = 0xC04020;
constexpr uint32_t kPeerColour = 0x20A0E0;

// The colour (0xRRGGBB) in the middle of a thumbnail, or -1 for none.
int64_t MiddleColour(const QImage& thumbnail)
{
    if (thumbnail.isNull())
        return -1;
    return thumbnail.pixel(thumbnail.width() / 2, thumbnail.height() / 2) & 0xFFFFFF;
}

// Whether two colours differ by at most one in each channel, as resampling may leave them.
bool Near(int64_t colour, uint32_t expected)
{
    if (colour < 0)
        return false;
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>(colour >> shift & 0xFF) - static_cast<int>(expected >> shift & 0xFF)) > 1)
            return false;
    return true;
}

int64_t ModifiedTime(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_mtime : -1;
}

mode_t Mode(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// The keys of a cache entry, read as any program reads them.
struct EntryKeys {
    QString uri, modified;
    QSize size;
};
EntryKeys ReadKeys(const std::string& path)
{
    QImage entry(QString::fromStdString(path), "png");
    return EntryKeys{entry.text(QStringLiteral("Thumb::URI")), entry.text(QStringLiteral("Thumb::MTime")), entry.size()};
}

// Every file under a folder, relative to it.
std::set<std::string> FilesUnder(const std::string& folder)
{
    std::set<std::string> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        if (!it->is_directory())
            files.insert(fs::relative(it->path(), folder).string());
    return files;
}

class ThumbnailCacheTest : public AppTest {
protected:
    // An entry as another program of the desktop writes it: a PNG of one colour with the keys,
    // readable by the owner and others.
    void WritePeerEntry(const std::string& folder, const std::string& uri, const QString& modified, uint32_t colour)
    {
        fs::create_directories(cache + folder);
        QImage picture(128, 96, QImage::Format_RGB32);
        picture.fill(QColor::fromRgb(colour));
        picture.setText(QStringLiteral("Thumb::URI"), QString::fromStdString(uri));
        picture.setText(QStringLiteral("Thumb::MTime"), modified);
        std::string path = cache + folder + "/" + ThumbnailFileName(uri);
        ASSERT_TRUE(QImageWriter(QString::fromStdString(path), "png").write(picture));
        chmod(path.c_str(), 0644);
    }
    ThumbnailRequest Request(const std::string& path) { return ThumbnailRequest{path, cache, 150, 150}; }

    ScratchFolder cacheHome;
    ScopedEnvironment cacheVariable{"XDG_CACHE_HOME", cacheHome.path.c_str()};
    const std::string cache = cacheHome.path + "thumbnails";
};

}  // namespace

// A path's URI escapes what file managers escape, with capital hex digits, and an entry's name is
// the MD5 of the URI (the example the desktop's cache documents).
TEST_F(ThumbnailCacheTest, UriAndEntryName)
{
    EXPECT_EQ(ThumbnailUri("/home/jens/photos/me.png"), "file:///home/jens/photos/me.png");
    EXPECT_EQ(ThumbnailFileName("file:///home/jens/photos/me.png"), "c6ee772d9e49320e97ec29a7eb5b1697.png");
    EXPECT_EQ(ThumbnailUri("/a b/#%;?\"<>[]^`{|}/\xc3\xbc\xff.png"),
              "file:///a%20b/%23%25%3B%3F%22%3C%3E%5B%5D%5E%60%7B%7C%7D/%C3%BC%FF.png");
    EXPECT_EQ(ThumbnailUri("/-._~!$&'()*+,=:@/x"), "file:///-._~!$&'()*+,=:@/x");
    unsetenv("XDG_CACHE_HOME");
    ScopedEnvironment home("HOME", "/home/player");
    EXPECT_EQ(ThumbnailCacheFolder(), "/home/player/.cache/thumbnails");
    setenv("XDG_CACHE_HOME", "relative", 1);
    EXPECT_EQ(ThumbnailCacheFolder(), "/home/player/.cache/thumbnails");
    setenv("XDG_CACHE_HOME", "/cached", 1);
    EXPECT_EQ(ThumbnailCacheFolder(), "/cached/thumbnails");
}

// What the cache holds decides how a thumbnail is made: a current entry (large or normal, ours or
// another program's) is shown and left as it is; a stale one, or one of another URI, is made again
// and written over, 0600, with the picture's URI and time; a current fail/ entry gives no thumbnail.
TEST_F(ThumbnailCacheTest, EntriesUsedAndRemade)
{
    const std::string path = WriteSolid("photo.bmp", 400, 300, kPictureColour);
    const std::string uri = ThumbnailUri(path);
    const QString modified = QString::number(ModifiedTime(path));
    const QString stale = QString::number(ModifiedTime(path) - 1);
    const std::string large = cache + "/large/" + ThumbnailFileName(uri);
    struct Case {
        const char* what;
        std::function<void()> prepare;
        int64_t shown;           // the thumbnail's colour, -1 for none
        bool largeWritten;       // a large entry of ours with the current keys afterwards
    };
    const Case cases[] = {
        {"nothing cached", [] {}, kPictureColour, true},
        {"another program's large entry", [&] { WritePeerEntry("/large", uri, modified, kPeerColour); }, kPeerColour, false},
        {"another program's normal entry", [&] { WritePeerEntry("/normal", uri, modified, kPeerColour); }, kPeerColour, false},
        {"a stale large entry", [&] { WritePeerEntry("/large", uri, stale, kPeerColour); }, kPictureColour, true},
        {"an entry of another URI", [&] { WritePeerEntry("/large", uri + "x", modified, kPeerColour);
                                          fs::rename(cache + "/large/" + ThumbnailFileName(uri + "x"), large); },
         kPictureColour, true},
        {"a current fail entry", [&] { WritePeerEntry("/" + FailFolderName(), uri, modified, 0); }, -1, false},
        {"a stale fail entry", [&] { WritePeerEntry("/" + FailFolderName(), uri, stale, 0); }, kPictureColour, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(cache);
        c.prepare();
        std::set<std::string> before = FilesUnder(cache);
        QImage thumbnail = MakeThumbnail(Request(path));
        if (c.shown < 0)
            EXPECT_TRUE(thumbnail.isNull());
        else
            EXPECT_TRUE(Near(MiddleColour(thumbnail), static_cast<uint32_t>(c.shown))) << std::hex << MiddleColour(thumbnail);
        if (c.largeWritten) {
            EntryKeys keys = ReadKeys(large);
            EXPECT_EQ(keys.uri, QString::fromStdString(uri));
            EXPECT_EQ(keys.modified, modified);
            EXPECT_EQ(keys.size, QSize(256, 192));
            EXPECT_EQ(Mode(large), 0600u);
            std::set<std::string> after = FilesUnder(cache);
            before.insert("large/" + ThumbnailFileName(uri));
            EXPECT_EQ(after, before) << "a temporary file was left";
        } else {
            EXPECT_EQ(FilesUnder(cache), before);
        }
    }
}

// A file that does not decode gets a fail/ entry of this program, 0600, with its URI and time,
// and nothing else; the next look finds it and does not decode again.
TEST_F(ThumbnailCacheTest, FailEntryForWhatDoesNotDecode)
{
    const std::string path = scratch.Write("broken.bmp", {'B', 'M', 0, 0, 0, 0, 1, 2, 3});
    const std::string uri = ThumbnailUri(path);
    EXPECT_TRUE(MakeThumbnail(Request(path)).isNull());
    const std::string entry = FailFolderName() + "/" + ThumbnailFileName(uri);
    EXPECT_EQ(FilesUnder(cache), std::set<std::string>{entry});
    EntryKeys keys = ReadKeys(cache + "/" + entry);
    EXPECT_EQ(keys.uri, QString::fromStdString(uri));
    EXPECT_EQ(keys.modified, QString::number(ModifiedTime(path)));
    EXPECT_EQ(Mode(cache + "/" + entry), 0600u);
    EXPECT_EQ(LookUpThumbnail(cache, uri, ModifiedTime(path)).kind, CachedThumbnail::Failed);
}

// A cipher picture's thumbnail is made, but the cache gets nothing of it, also when it does not
// decode, and a peer's entry under its URI is not shown: its picture is hidden.
TEST_F(ThumbnailCacheTest, NothingCachedForCipherPictures)
{
    std::string source = WriteSolid("secret.bmp", 320, 240, kPictureColour);
    const std::string path = scratch.path + "secret.kld";
    ASSERT_EQ(KldWrite(source, path, 16, 12), KldWriteResult::Written);
    const std::string broken = scratch.Write("broken.kld", {'K', 'L', 'D', 0, 1});
    EXPECT_TRUE(Near(MiddleColour(MakeThumbnail(Request(path))), kPictureColour));
    EXPECT_TRUE(MakeThumbnail(Request(broken)).isNull());
    EXPECT_TRUE(FilesUnder(cache).empty());

    WritePeerEntry("/large", ThumbnailUri(path), QString::number(ModifiedTime(path)), kPeerColour);
    EXPECT_TRUE(Near(MiddleColour(MakeThumbnail(Request(path))), kPictureColour));
}

// Files that give no picture are skipped or get a blank tile, within the wait of any test, and
// the cache gets nothing for them but fail/ entries for those that are files: pipes, sockets and
// devices would block a reader, links that loop lead nowhere, a giant picture is refused before
// its memory is taken. The one good picture beside them gets its thumbnail and its entry.
TEST_F(ThumbnailCacheTest, BadInputsGiveBlankTiles)
{
    const std::string folder = scratch.path;
    WriteSolid("good.bmp", 40, 30, kPictureColour);
    ASSERT_EQ(mkfifo((folder + "pipe.kld").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((folder + "pipe.bmp").c_str(), 0600), 0);
    int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string socketPath = folder + "socket.kld";
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(symlink("/dev/zero", (folder + "device.kld").c_str()), 0);
    ASSERT_EQ(symlink("/dev/zero", (folder + "device.bmp").c_str()), 0);
    ASSERT_EQ(symlink("loop-b.kld", (folder + "loop-a.kld").c_str()), 0);
    ASSERT_EQ(symlink("loop-a.kld", (folder + "loop-b.kld").c_str()), 0);
    scratch.Write("damaged.bmp", {'B', 'M', 0, 0, 0, 0, 1, 2, 3});
    // A header claiming 30,000 x 30,000 pixels over a few bytes.
    std::vector<uint8_t> giant = WriteBmp([] {
        BmpPicture picture;
        picture.width = 2;
        picture.height = 2;
        picture.pixel = [](int32_t, int32_t) { return 0u; };
        return picture;
    }());
    for (int at : {18, 22}) {
        giant[at] = 30000 & 0xFF;
        giant[at + 1] = 30000 >> 8;
    }
    scratch.Write("giant.bmp", giant);
    const bool root = geteuid() == 0;  // reads any file, so nothing is unreadable
    WriteSolid("unreadable.bmp", 40, 30, kPictureColour);
    ASSERT_EQ(chmod((folder + "unreadable.bmp").c_str(), 0), 0);
    ASSERT_TRUE(SetCurrentDirectory(folder));

    CImageListDlg dialog;
    dialog.InitDialog();
    auto* list = dialog.Item<QListView>(1015);
    QStringList labels;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        labels << list->model()->index(row, 0).data().toString();
    QStringList expected{"damaged.bmp", "device.kld", "giant.bmp", "good.bmp", "loop-a.kld", "loop-b.kld", "pipe.kld",
                         "socket.kld"};
    if (root)
        expected << "unreadable.bmp";
    ASSERT_EQ(labels, expected);
    ASSERT_TRUE(QTest::qWaitFor([&dialog] { return dialog.ThumbnailsDone(); }, 20000));
    for (int row = 0; row < labels.size(); ++row) {
        QImage shown = list->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(150, 150).toImage();
        bool blank = qAlpha(shown.pixel(75, 75)) == 0;
        bool picture = labels[row] == "good.bmp" || labels[row] == "unreadable.bmp";
        EXPECT_EQ(blank, !picture) << labels[row].toStdString();
    }
    std::set<std::string> entries{"large/" + ThumbnailFileName(ThumbnailUri(folder + "good.bmp"))};
    for (const char* name : {"damaged.bmp", "giant.bmp"})
        entries.insert(FailFolderName() + "/" + ThumbnailFileName(ThumbnailUri(folder + name)));
    if (root)
        entries.insert("large/" + ThumbnailFileName(ThumbnailUri(folder + "unreadable.bmp")));
    EXPECT_EQ(FilesUnder(cache), entries);
    close(listening);
}

// The rows in view are taken first, then those near it (below before above), then the rest in
// list order; a row let go is taken again only when it is near the view; abandoned jobs give none.
TEST_F(ThumbnailCacheTest, RowsInViewFirst)
{
    std::vector<std::string> paths(100, std::string("/nowhere.bmp"));
    auto jobs = std::make_shared<CThumbnailJobs>(paths, "", 150, 150, [](const ThumbnailRequest&) { return QImage(); });
    jobs->SetView(40, 44);
    std::vector<int> order;
    for (int row; (row = jobs->TakeRow()) >= 0;)
        order.push_back(row);
    std::vector<int> expected{40, 41, 42, 43, 44, 45, 39, 46, 38, 47, 37, 48, 36, 49, 35};
    for (int row = 0; row < 100; ++row)
        if (row < 35 || row > 49)
            expected.push_back(row);
    EXPECT_EQ(order, expected);

    // Made on this thread, the results taken, then one let go and wanted again.
    auto made = std::make_shared<CThumbnailJobs>(paths, "", 150, 150, [](const ThumbnailRequest&) { return QImage(); });
    made->Work();
    EXPECT_FALSE(made->Done());
    EXPECT_EQ(made->TakeResults().size(), 100u);
    EXPECT_TRUE(made->Done());
    made->MakeAgain(70);
    made->MakeAgain(5);
    EXPECT_FALSE(made->Done());
    made->SetView(0, 9);
    EXPECT_EQ(made->TakeRow(), 5);
    EXPECT_EQ(made->TakeRow(), -1);  // 70 waits until the view comes near it

    auto abandoned = std::make_shared<CThumbnailJobs>(paths, "", 150, 150, [](const ThumbnailRequest&) { return QImage(); });
    abandoned->Abandon();
    EXPECT_EQ(abandoned->TakeRow(), -1);
}

// Scrolled to the end of a long folder while the workers are held, the browser makes the rows now
// in view next, long before the rows above them; the thumbnails kept never pass the bound, and
// those in view at the end are shown.
TEST_F(ThumbnailCacheTest, ScrollingReprioritisesWithinTheBound)
{
    const int count = static_cast<int>(CImageListDlg::kHeldThumbnails) + 60;
    std::string first = WriteSolid("p0000.bmp", 8, 6, kPictureColour);
    for (int i = 1; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof(name), "p%04d.bmp", i);
        ASSERT_EQ(link(first.c_str(), (scratch.path + name).c_str()), 0);
    }
    ASSERT_TRUE(SetCurrentDirectory(scratch.path));
    // Shared with the workers, which may outlive a failing test.
    struct Hold {
        std::mutex mutex;
        std::condition_variable changed;
        bool released = false;
        std::vector<std::string> taken;
    };
    auto hold = std::make_shared<Hold>();
    std::mutex& mutex = hold->mutex;
    std::condition_variable& changed = hold->changed;
    bool& released = hold->released;
    std::vector<std::string>& taken = hold->taken;
    CImageListDlg dialog;
    dialog.makeThumbnail = [hold](const ThumbnailRequest& request) {
        std::unique_lock<std::mutex> lock(hold->mutex);
        hold->taken.push_back(request.path);
        hold->changed.notify_all();
        // Gives way after a time only a failing test reaches.
        hold->changed.wait_for(lock, std::chrono::seconds(10), [&hold] { return hold->released; });
        lock.unlock();
        return MakeThumbnail(request);
    };
    dialog.resize(700, 500);
    dialog.InitDialog();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&taken] { return !taken.empty(); }));
    }
    auto* list = dialog.Item<QListView>(1015);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    std::set<std::string> visible;
    for (int row = 0; row < count; ++row)
        if (list->visualRect(list->model()->index(row, 0)).intersects(list->viewport()->rect()))
            visible.insert(list->model()->index(row, 0).data(Qt::UserRole).toByteArray().toStdString());
    ASSERT_FALSE(visible.empty());
    ASSERT_FALSE(visible.count("p0000.bmp"));
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
    size_t mostHeld = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        mostHeld = std::max(mostHeld, dialog.HeldThumbnails());
        return dialog.ThumbnailsDone();
    }, 60000));
    EXPECT_LE(mostHeld, CImageListDlg::kHeldThumbnails);
    // Taken before the scroll: one row per worker at most. Then every row in view, with a row
    // or two of slack for workers that took theirs at the same moment.
    const size_t workers = BackgroundQueue().Workers();
    std::vector<std::string> names;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const std::string& path : taken)
            names.push_back(fs::path(path).filename().string());
    }
    std::set<std::string> early(names.begin(), names.begin() + std::min(names.size(), 2 * workers + visible.size()));
    for (const std::string& name : visible) {
        EXPECT_TRUE(early.count(name)) << name << " was not among the first taken";
        int row = std::stoi(name.substr(1, 4));
        QImage shown = list->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(150, 150).toImage();
        EXPECT_TRUE(Near(shown.pixel(75, 75) & 0xFFFFFF, kPictureColour)) << name;
    }
}
