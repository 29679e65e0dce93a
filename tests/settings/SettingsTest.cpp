// The settings in the user's profile: defaults, round trip, the working directory from "Dir".
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <functional>
#include <future>

#include "shell/SettingsFile.h"

namespace {

// Points the profile at a fresh temporary config folder and keeps the working directory as it
// was, whatever a test does to it.
class SettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        startDirectory = QDir::currentPath();
    }
    void TearDown() override { QDir::setCurrent(startDirectory); }

    static QSettings Profile() { return QSettings(QStringLiteral("Morvanta"), QStringLiteral("Kaleidra")); }

    QTemporaryDir config;
    QString startDirectory;
};

}  // namespace

// An empty profile gives the first-run values: 0, 0, 1036 x 818, not maximised, thick pieces and
// sound on, draw cursor and fixation off, snapping 8, the start directory as working directory.
TEST_F(SettingsTest, EmptyProfileGivesDefaults)
{
    Settings settings;
    settings.frameRight = settings.gridSize = settings.pieceMode = -5;
    settings.directory = "/nowhere";
    LoadSettings(settings);
    EXPECT_EQ(settings.frameLeft, 0);
    EXPECT_EQ(settings.frameTop, 0);
    EXPECT_EQ(settings.frameRight, 1036);
    EXPECT_EQ(settings.frameBottom, 818);
    EXPECT_EQ(settings.frameMaximised, 0);
    EXPECT_EQ(settings.drawCursor, 0);
    EXPECT_EQ(settings.pieceMode, 1);
    EXPECT_EQ(settings.gridSize, 8);
    EXPECT_EQ(settings.soundEffects, 1);
    EXPECT_EQ(settings.fixation, 0);
    EXPECT_EQ(settings.boardColour, 0);
    EXPECT_EQ(settings.statusBar, 0);
    EXPECT_EQ(QString::fromStdString(settings.directory), startDirectory);
    EXPECT_EQ(QDir::currentPath(), startDirectory);
}

// Every value written at exit comes back at the next start, stored as top-level keys, and the
// working directory at exit is stored as "Dir".
TEST_F(SettingsTest, RoundTrip)
{
    Settings saved;
    saved.frameLeft = -8;
    saved.frameTop = 20;
    saved.frameRight = 1500;
    saved.frameBottom = 1000;
    saved.frameMaximised = 1;
    saved.drawCursor = 1;
    saved.pieceMode = 0;
    saved.gridSize = 17;
    saved.soundEffects = 0;
    saved.fixation = 1;
    saved.boardColour = 3;
    saved.statusBar = 1;
    QTemporaryDir work;
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    QString workPath = QDir::currentPath();
    SaveSettings(saved);
    EXPECT_EQ(Profile().value(QStringLiteral("GridSize")).toInt(), 17);
    EXPECT_EQ(Profile().value(QStringLiteral("Dir")).toString(), workPath);

    QDir::setCurrent(startDirectory);
    Settings loaded;
    LoadSettings(loaded);
    EXPECT_EQ(loaded.frameLeft, -8);
    EXPECT_EQ(loaded.frameTop, 20);
    EXPECT_EQ(loaded.frameRight, 1500);
    EXPECT_EQ(loaded.frameBottom, 1000);
    EXPECT_EQ(loaded.frameMaximised, 1);
    EXPECT_EQ(loaded.drawCursor, 1);
    EXPECT_EQ(loaded.pieceMode, 0);
    EXPECT_EQ(loaded.gridSize, 17);
    EXPECT_EQ(loaded.soundEffects, 0);
    EXPECT_EQ(loaded.fixation, 1);
    EXPECT_EQ(loaded.boardColour, 3);
    EXPECT_EQ(loaded.statusBar, 1);
    EXPECT_EQ(QDir::currentPath(), workPath);
    EXPECT_EQ(QString::fromStdString(loaded.directory), workPath);
}

// A stored "Dir" that no longer exists leaves the working directory where it was, and a value that
// is not a number gives the key's default.
TEST_F(SettingsTest, BadValuesFallBack)
{
    Profile().setValue(QStringLiteral("Dir"), config.path() + QStringLiteral("/gone"));
    Profile().setValue(QStringLiteral("GridSize"), QStringLiteral("wide"));
    Settings settings;
    LoadSettings(settings);
    EXPECT_EQ(QDir::currentPath(), startDirectory);
    EXPECT_EQ(QString::fromStdString(settings.directory), startDirectory);
    EXPECT_EQ(settings.gridSize, 8);
}

// Before any "Dir" is stored, the first directory given becomes the working directory; once one
// is stored, it wins.
TEST_F(SettingsTest, FirstDirectoryStandsInUntilDirIsStored)
{
    QTemporaryDir first;
    QTemporaryDir stored;
    Settings settings;
    LoadSettings(settings, first.path());
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(first.path()).canonicalPath());
    QDir::setCurrent(startDirectory);
    Profile().setValue(QStringLiteral("Dir"), stored.path());
    LoadSettings(settings, first.path());
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(stored.path()).canonicalPath());
}

// Every integer setting outside the values its users take gives its default: the window's
// corners beyond what a screen can have (or a rectangle without area), flags other than 0 and 1,
// snapping distances other than 2 to 17.
TEST_F(SettingsTest, OutOfRangeValuesGiveDefaults)
{
    struct Case {
        QStringList keys;
        QList<qint64> stored;
        QList<int32_t> loaded;  // frameLeft, frameTop, frameRight, frameBottom, or the one member
        int32_t Settings::*member;  // null: the window rectangle
    };
    const QStringList rect = {QStringLiteral("WindowRectL"), QStringLiteral("WindowRectT"), QStringLiteral("WindowRectR"),
                              QStringLiteral("WindowRectB")};
    const Case cases[] = {
        {rect, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 1036, 818}, nullptr},
        {rect, {0, 0, 100000, 100000}, {0, 0, 1036, 818}, nullptr},
        {rect, {-32768, -32768, 32767, 32767}, {-32768, -32768, 32767, 32767}, nullptr},
        {rect, {500, 400, 500, 900}, {0, 0, 1036, 818}, nullptr},
        {rect, {500, 400, 900, 300}, {0, 0, 1036, 818}, nullptr},
        {{QStringLiteral("PieceMode")}, {INT_MIN}, {1}, &Settings::pieceMode},
        {{QStringLiteral("PieceMode")}, {2}, {1}, &Settings::pieceMode},
        {{QStringLiteral("PieceMode")}, {0}, {0}, &Settings::pieceMode},
        {{QStringLiteral("GridSize")}, {INT_MIN}, {8}, &Settings::gridSize},
        {{QStringLiteral("GridSize")}, {1}, {8}, &Settings::gridSize},
        {{QStringLiteral("GridSize")}, {18}, {8}, &Settings::gridSize},
        {{QStringLiteral("GridSize")}, {2}, {2}, &Settings::gridSize},
        {{QStringLiteral("GridSize")}, {17}, {17}, &Settings::gridSize},
        {{QStringLiteral("WindowMaxFlag")}, {-1}, {0}, &Settings::frameMaximised},
        {{QStringLiteral("DrawCursorFlag")}, {2}, {0}, &Settings::drawCursor},
        {{QStringLiteral("SE")}, {INT_MAX}, {1}, &Settings::soundEffects},
        {{QStringLiteral("Fixation")}, {INT_MIN}, {0}, &Settings::fixation},
        {{QStringLiteral("EdgesOnly")}, {2}, {0}, &Settings::edgesOnly},
        {{QStringLiteral("EdgesOnly")}, {1}, {1}, &Settings::edgesOnly},
        {{QStringLiteral("GhostPicture")}, {-1}, {0}, &Settings::ghostPicture},
        {{QStringLiteral("GhostPicture")}, {1}, {1}, &Settings::ghostPicture},
        {{QStringLiteral("LastUpright")}, {INT_MAX}, {0}, &Settings::lastUpright},
        {{QStringLiteral("LastUpright")}, {1}, {1}, &Settings::lastUpright},
        {{QStringLiteral("BoardColour")}, {-1}, {0}, &Settings::boardColour},
        {{QStringLiteral("BoardColour")}, {kBoardColours}, {0}, &Settings::boardColour},
        {{QStringLiteral("BoardColour")}, {kBoardColours - 1}, {kBoardColours - 1}, &Settings::boardColour},
        {{QStringLiteral("StatusBar")}, {2}, {0}, &Settings::statusBar},
    };
    for (const Case& c : cases) {
        Profile().clear();
        for (int i = 0; i < c.keys.size(); ++i)
            Profile().setValue(c.keys[i], c.stored[i]);
        Settings settings;
        LoadSettings(settings);
        QList<int32_t> loaded = {settings.frameLeft, settings.frameTop, settings.frameRight, settings.frameBottom};
        if (c.member)
            loaded = {settings.*c.member};
        EXPECT_EQ(loaded, c.loaded) << c.keys.join(QLatin1Char(',')).toStdString() << " = " << c.stored.first();
    }
}

namespace {

// Runs a profile operation and tells whether it came back within a few seconds. One that blocks
// on a FIFO is freed by opening its other end, so that the test fails instead of hanging.
bool ReturnsWithoutBlocking(const std::function<void()>& operation, const QString& fifo)
{
    auto done = std::async(std::launch::async, operation);
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
        return true;
    sighandler_t before = signal(SIGPIPE, SIG_IGN);
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        int end = open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK);
        if (end >= 0)
            close(end);
    }
    signal(SIGPIPE, before);
    return false;
}

}  // namespace

// A profile file, or the organisation's file beside it, that is a FIFO (or a folder) counts as
// absent: the settings load as defaults and the exit writes nothing into it, and neither blocks.
// A link to a regular file is read as that file.
TEST_F(SettingsTest, ProfileThatIsNoRegularFileCountsAsAbsent)
{
    const QString folder = config.path() + QStringLiteral("/Morvanta");
    const QString profile = folder + QStringLiteral("/Kaleidra.conf");
    ASSERT_TRUE(QDir().mkpath(folder));
    enum Kind { Fifo, Folder, Link };
    struct Case {
        const char* what;
        QString path;
        Kind kind;
    };
    const Case cases[] = {{"a FIFO", profile, Fifo},
                          {"the organisation's file a FIFO", config.path() + QStringLiteral("/Morvanta.conf"), Fifo},
                          {"a folder", profile, Folder},
                          {"a link to a regular file", profile, Link}};
    for (const Case& c : cases) {
        QFile::remove(profile);
        QDir(profile).removeRecursively();
        QString target = config.path() + QStringLiteral("/target.conf");
        {
            QSettings written(target, QSettings::IniFormat);
            written.setValue(QStringLiteral("GridSize"), 12);
        }
        QByteArray path = QFile::encodeName(c.path);
        switch (c.kind) {
        case Fifo:
            ASSERT_EQ(mkfifo(path.constData(), 0600), 0) << c.what;
            break;
        case Folder:
            ASSERT_TRUE(QDir().mkpath(c.path)) << c.what;
            break;
        case Link:
            ASSERT_EQ(symlink(QFile::encodeName(target).constData(), path.constData()), 0) << c.what;
            break;
        }
        Settings settings;
        settings.gridSize = 3;
        EXPECT_TRUE(ReturnsWithoutBlocking([&] { LoadSettings(settings); }, c.path)) << c.what;
        EXPECT_EQ(settings.gridSize, c.kind == Link ? 12 : 8) << c.what;
        settings.gridSize = 13;
        EXPECT_TRUE(ReturnsWithoutBlocking([&] { SaveSettings(settings); }, c.path)) << c.what;
        struct stat status = {};
        ASSERT_EQ(stat(path.constData(), &status), 0) << c.what;
        EXPECT_EQ(S_ISFIFO(status.st_mode), c.kind == Fifo) << c.what;
        EXPECT_EQ(S_ISDIR(status.st_mode), c.kind == Folder) << c.what;
        if (c.kind == Link) {
            EXPECT_EQ(QSettings(target, QSettings::IniFormat).value(QStringLiteral("GridSize")).toInt(), 13);
        }
        QFile::remove(c.path);
        QDir(c.path).removeRecursively();
        QDir::setCurrent(startDirectory);
    }
}
