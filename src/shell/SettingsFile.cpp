// The settings in the user's profile file: top-level keys of an INI file in the user's config
// folder, read and written in one fixed order.
#include "shell/SettingsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "framework/Profile.h"
#include "game/Grids.h"

namespace {

struct IntegerKey {
    const char* name;
    int32_t Settings::*member;
    // The values its users take; anything else gives the default.
    int32_t lowest;
    int32_t highest;
};

// Screen coordinates as a window system can hold them (16 bits); the rectangle is fitted onto the
// screen when the window is placed.
constexpr int32_t kLowestCoordinate = -32768;
constexpr int32_t kHighestCoordinate = 32767;
// The options dialog's slider reaches snapping distances 2 to 17.
constexpr int32_t kLeastSnap = 2;
constexpr int32_t kMostSnap = 17;
// The new-puzzle dialog's lists: each picture width as landscape and as portrait, and every grid.
constexpr int32_t kSizeEntries = static_cast<int32_t>(std::size(g_pictureWidths)) * 2;
constexpr int32_t kGridEntries = static_cast<int32_t>(std::size(g_pieceGrids));

// The integer settings in the order they are read and written; the defaults are those of a fresh
// Settings record. Flags are 0 or 1: the commands flip them as 1 - value.
constexpr IntegerKey kIntegerKeys[] = {
    {"WindowRectL", &Settings::frameLeft, kLowestCoordinate, kHighestCoordinate},
    {"WindowRectT", &Settings::frameTop, kLowestCoordinate, kHighestCoordinate},
    {"WindowRectR", &Settings::frameRight, kLowestCoordinate, kHighestCoordinate},
    {"WindowRectB", &Settings::frameBottom, kLowestCoordinate, kHighestCoordinate},
    {"WindowMaxFlag", &Settings::frameMaximised, 0, 1},
    {"DrawCursorFlag", &Settings::drawCursor, 0, 1},
    {"PieceMode", &Settings::pieceMode, 0, 1},
    {"GridSize", &Settings::gridSize, kLeastSnap, kMostSnap},
    {"SE", &Settings::soundEffects, 0, 1},
    {"Fixation", &Settings::fixation, 0, 1},
    {"LastSize", &Settings::lastSize, 0, kSizeEntries - 1},
    {"LastGrid", &Settings::lastGrid, 0, kGridEntries - 1},
    {"LastUpright", &Settings::lastUpright, 0, 1},
    {"EdgesOnly", &Settings::edgesOnly, 0, 1},
    {"GhostPicture", &Settings::ghostPicture, 0, 1},
    {"BoardColour", &Settings::boardColour, 0, kBoardColours - 1},
    {"StatusBar", &Settings::statusBar, 0, 1},
};

constexpr const char* kDirectoryKey = "Dir";
constexpr const char* kSaveDirectoryKey = "SaveDir";
constexpr const char* kLastPictureKey = "LastPicture";
constexpr const char* kLanguageKey = "Language";

}  // namespace

void LoadSettings(Settings& settings, const QString& firstDirectory)
{
    std::unique_ptr<QSettings> profile = OpenProfile();
    const Settings defaults;
    for (const IntegerKey& key : kIntegerKeys) {
        bool ok = false;
        int value = profile ? profile->value(QLatin1String(key.name), defaults.*key.member).toInt(&ok) : 0;
        ok = ok && value >= key.lowest && value <= key.highest;
        settings.*key.member = ok ? value : defaults.*key.member;
    }
    // A rectangle without area is no window.
    if (settings.frameRight <= settings.frameLeft || settings.frameBottom <= settings.frameTop) {
        settings.frameLeft = defaults.frameLeft;
        settings.frameTop = defaults.frameTop;
        settings.frameRight = defaults.frameRight;
        settings.frameBottom = defaults.frameBottom;
    }
    settings.lastPicture = profile ? profile->value(QLatin1String(kLastPictureKey)).toString().toStdString() : std::string();
    QString fallback = QDir::currentPath();
    if (!firstDirectory.isEmpty())
        fallback = firstDirectory;
    QString stored = profile ? profile->value(QLatin1String(kDirectoryKey), fallback).toString() : fallback;
    QDir::setCurrent(stored);  // a folder that no longer exists leaves the start directory
    settings.directory = QDir::currentPath().toStdString();
    QString saves = profile ? profile->value(QLatin1String(kSaveDirectoryKey)).toString() : QString();
    settings.saveDirectory = !saves.isEmpty() && QFileInfo(saves).isDir() ? saves.toStdString() : std::string();
}

void SaveSettings(const Settings& settings)
{
    std::unique_ptr<QSettings> profile = OpenProfile();
    if (!profile)
        return;
    for (const IntegerKey& key : kIntegerKeys)
        profile->setValue(QLatin1String(key.name), settings.*key.member);
    profile->setValue(QLatin1String(kDirectoryKey), QDir::currentPath());
    if (!settings.saveDirectory.empty())
        profile->setValue(QLatin1String(kSaveDirectoryKey), QString::fromStdString(settings.saveDirectory));
    profile->setValue(QLatin1String(kLastPictureKey), QString::fromStdString(settings.lastPicture));
    profile->sync();
}

QString LoadLanguageSetting()
{
    std::unique_ptr<QSettings> profile = OpenProfile();
    return profile ? profile->value(QLatin1String(kLanguageKey)).toString() : QString();
}
