// The settings in the user's profile: defaults, round trip, the working directory from "Dir".
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include "shell/Profile.h"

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
