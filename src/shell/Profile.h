// The user's profile: loads the settings at start-up and stores them at exit.
#pragma once

#include <QString>
#include <memory>

#include "game/Settings.h"

class QSettings;

// Called once by start-up: fills settings from the profile (a missing or unreadable value, or one
// outside what its users take, gives its default) and makes the stored "Dir" the working directory
// when it can be entered. Before any "Dir" was stored, firstDirectory (when given and it can be
// entered) becomes the working directory, so that the picture dialogs of a first start open there.
void LoadSettings(Settings& settings, const QString& firstDirectory = QString());
// Called once at exit: writes the settings and the current working directory to the profile.
void SaveSettings(const Settings& settings);

// The profile's file, "Morvanta/Kaleidra.conf" in QSettings' user folder, as settings; null when
// that path names something other than a regular file (or a link to one), which counts as no
// profile: opening a FIFO or a device could block the program for good, and is never tried.
std::unique_ptr<QSettings> OpenProfile();
