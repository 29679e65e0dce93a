// The application's profile file, which the framework's recent-file list and the program's
// settings share.
#pragma once

#include <QSettings>
#include <memory>

// The profile's file, "Morvanta/Kaleidra.conf" in QSettings' user folder, as settings; null when
// that path names something other than a regular file (or a link to one), which counts as no
// profile: opening a FIFO or a device could block the program for good, and is never tried.
std::unique_ptr<QSettings> OpenProfile();
