// The profile over hostile text: the input becomes the user's settings file in a config folder
// of its own, and start-up's LoadSettings reads every value from it. The working directory, which
// the stored "Dir" changes, is put back after each input.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

#include "framework/Profile.h"

namespace {

std::unique_ptr<QTemporaryDir> g_config;
QString g_start;
int g_count = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_config = std::make_unique<QTemporaryDir>();
    if (!g_config->isValid())
        std::abort();
    g_start = QDir::currentPath();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A folder per input: settings files are cached by path, and a rewrite within the same second
    // could be taken for the cached one.
    QString folder = g_config->filePath(QString::number(++g_count));
    if (!QDir().mkpath(folder + QStringLiteral("/Morvanta")))
        std::abort();
    QFile file(folder + QStringLiteral("/Morvanta/Kaleidra.conf"));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
        std::abort();
    file.close();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    Settings settings;
    LoadSettings(settings);
    if (settings.directory.empty())
        std::abort();
    QDir::setCurrent(g_start);
    QDir(folder).removeRecursively();
    return 0;
}
