// The application's profile: the user's settings file, opened only when it is a file.
#include "framework/Profile.h"

#include <sys/stat.h>

#include <QFile>
#include <QSettings>
#include <cerrno>
#include <climits>

namespace {

// The folder QSettings keeps user settings in: its default, or what QSettings::setPath chose. Qt
// tells it only through a settings object's file name, and a settings object reads its files at
// once; this one is named longer than any file system allows a name, so none of them can exist.
QString UserSettingsFolder()
{
    const QString unnamable(NAME_MAX + 1, QLatin1Char('x'));
    QString probe = QSettings(QSettings::NativeFormat, QSettings::UserScope, unnamable, QStringLiteral("x")).fileName();
    return probe.left(probe.indexOf(unnamable));
}

// Absent (nothing there, or a folder on the way is missing) or a regular file, links followed.
bool AbsentOrRegularFile(const QString& path)
{
    struct stat status = {};
    if (stat(QFile::encodeName(path).constData(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    return S_ISREG(status.st_mode);
}

}  // namespace

std::unique_ptr<QSettings> OpenProfile()
{
    // Named in full, so that QSettings reads this one file and none of its fallbacks (the
    // organisation's file, the system's), which could be anything.
    QString path = UserSettingsFolder() + QStringLiteral("Morvanta/Kaleidra.conf");
    if (!AbsentOrRegularFile(path))
        return nullptr;
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}
