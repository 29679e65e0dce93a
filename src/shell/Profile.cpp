// The settings in QSettings("Morvanta", "Kaleidra"): top-level keys of an INI file in the user's
// config folder, read and written in one fixed order.
#include "shell/Profile.h"

#include <QDir>
#include <QSettings>

namespace {

struct IntegerKey {
    const char* name;
    int32_t Settings::*member;
};

// The integer settings in the order they are read and written; the defaults are those of a fresh
// Settings record.
constexpr IntegerKey kIntegerKeys[] = {
    {"WindowRectL", &Settings::frameLeft},
    {"WindowRectT", &Settings::frameTop},
    {"WindowRectR", &Settings::frameRight},
    {"WindowRectB", &Settings::frameBottom},
    {"WindowMaxFlag", &Settings::frameMaximised},
    {"DrawCursorFlag", &Settings::drawCursor},
    {"PieceMode", &Settings::pieceMode},
    {"GridSize", &Settings::gridSize},
    {"SE", &Settings::soundEffects},
    {"Fixation", &Settings::fixation},
};

constexpr const char* kDirectoryKey = "Dir";

}  // namespace

void LoadSettings(Settings& settings, const QString& firstDirectory)
{
    QSettings profile(QStringLiteral("Morvanta"), QStringLiteral("Kaleidra"));
    const Settings defaults;
    for (const IntegerKey& key : kIntegerKeys) {
        bool ok = false;
        int value = profile.value(QLatin1String(key.name), defaults.*key.member).toInt(&ok);
        settings.*key.member = ok ? value : defaults.*key.member;
    }
    QString fallback = QDir::currentPath();
    if (!firstDirectory.isEmpty())
        fallback = firstDirectory;
    QString stored = profile.value(QLatin1String(kDirectoryKey), fallback).toString();
    QDir::setCurrent(stored);  // a folder that no longer exists leaves the start directory
    settings.directory = QDir::currentPath().toStdString();
}

void SaveSettings(const Settings& settings)
{
    QSettings profile(QStringLiteral("Morvanta"), QStringLiteral("Kaleidra"));
    for (const IntegerKey& key : kIntegerKeys)
        profile.setValue(QLatin1String(key.name), settings.*key.member);
    profile.setValue(QLatin1String(kDirectoryKey), QDir::currentPath());
    profile.sync();
}
