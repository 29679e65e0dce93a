// The profile over hostile text: the input becomes the user's settings file in a config folder
// of the fuzzer's own, and start-up's LoadSettings reads every value from it. The working
// directory, which the stored "Dir" changes, is put back after each input.
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

#include "shell/SettingsFile.h"

namespace {

std::unique_ptr<QTemporaryDir> g_config;
QString g_start;
qint64 g_written = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_config = std::make_unique<QTemporaryDir>();
    if (!g_config->isValid() || !QDir().mkpath(g_config->filePath(QStringLiteral("Morvanta"))))
        std::abort();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, g_config->path());
    g_start = QDir::currentPath();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QFile file(g_config->filePath(QStringLiteral("Morvanta/Kaleidra.conf")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
        std::abort();
    // Settings files are cached by path and read again when their size or time differs: each
    // input gets a time of its own, a second after the one before, once its bytes are written.
    if (!file.flush() || !file.setFileTime(QDateTime::fromSecsSinceEpoch(1000000000 + ++g_written), QFileDevice::FileModificationTime))
        std::abort();
    file.close();
    Settings settings;
    LoadSettings(settings);
    if (settings.directory.empty())
        std::abort();
    QDir::setCurrent(g_start);
    return 0;
}
