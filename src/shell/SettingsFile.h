// The program's settings in the user's profile: loaded at start-up and stored at exit.
#pragma once

#include <QString>

#include "game/Settings.h"

// Called once by start-up: fills settings from the profile (a missing or unreadable value, or one
// outside what its users take, gives its default) and makes the stored "Dir" the working directory
// when it can be entered. Before any "Dir" was stored, firstDirectory (when given and it can be
// entered) becomes the working directory, so that the picture dialogs of a first start open there.
// The stored "SaveDir" counts only when it is a folder.
void LoadSettings(Settings& settings, const QString& firstDirectory = QString());
// Called once at exit: writes the settings and the current working directory to the profile,
// "SaveDir" once there is one.
void SaveSettings(const Settings& settings);
// Called by start-up before the first text is read: the profile's "Language", a language the
// player chose over the system's ("ja" or "en"); empty when none is stored. The program only
// reads it, so it stays as the player wrote it.
QString LoadLanguageSetting();
