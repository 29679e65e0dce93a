// The user's profile: loads the settings at start-up and stores them at exit.
#pragma once

#include "puzzle/Settings.h"

// Called once by start-up: fills settings from the profile (a missing or unreadable value gives
// its default) and makes the stored "Dir" the working directory when it can be entered.
void LoadSettings(Settings& settings);
// Called once at exit: writes the settings and the current working directory to the profile.
void SaveSettings(const Settings& settings);
