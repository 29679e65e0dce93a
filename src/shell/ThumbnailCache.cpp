// Reading and writing the shared thumbnail cache: header chunks checked before any decoding,
// entries written whole under a temporary name and renamed.
#include "shell/ThumbnailCache.h"

#include <QCryptographicHash>
#include <QImageWriter>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>
#include <sys/stat.h>

#include "platform/Files.h"

namespace {

// No entry the cache holds is near this; anything larger is not read.
constexpr size_t kLargestEntry = 4 * 1024 * 1024;

// Qt's PNG writer takes the zlib level as (100 - quality) x 9 / 91: 89 gives level 1.
constexpr int kFastestPngQuality = 89;

const char kUriKey[] = "Thumb::URI";
const char kModifiedKey[] = "Thumb::MTime";
const char kSizeKey[] = "Thumb::Size";

bool Unreserved(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    static const char kKept[] = "-._~!$&'()*+,=:@/";
    return c != '\0' && std::string_view(kKept).find(static_cast<char>(c)) != std::string_view::npos;
}

// Makes every folder of the path that is missing, each for its owner alone.
bool MakeFolders(const std::string& path)
{
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        std::string part = path.substr(0, end);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (end == std::string::npos)
            return true;
    }
}

uint32_t ReadBigEndian(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

// The text chunks of a PNG file, key to value: tEXt, and iTXt that is not compressed. Read from
// the chunks themselves: Qt's reader hands keys with colons in them out cut.
std::map<std::string, std::string> TextChunks(const std::vector<uint8_t>& png)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::map<std::string, std::string> texts;
    if (png.size() < 8 || std::memcmp(png.data(), kSignature, 8) != 0)
        return texts;
    for (size_t at = 8; png.size() - at >= 12;) {
        const size_t length = ReadBigEndian(&png[at]);
        if (length > png.size() - at - 12)
            break;
        const std::string type(reinterpret_cast<const char*>(&png[at + 4]), 4);
        const std::string data(reinterpret_cast<const char*>(&png[at + 8]), length);
        at += 12 + length;
        const size_t end = data.find('\0');
        if (end == std::string::npos)
            continue;
        if (type == "tEXt") {
            texts.emplace(data.substr(0, end), data.substr(end + 1));
        } else if (type == "iTXt" && data.size() > end + 2 && data[end + 1] == 0) {
            // Not compressed: a language tag and a translated key, each ended by a zero, then the text.
            size_t language = data.find('\0', end + 3);
            size_t translated = language == std::string::npos ? language : data.find('\0', language + 1);
            if (translated != std::string::npos)
                texts.emplace(data.substr(0, end), data.substr(translated + 1));
        } else if (type == "IEND") {
            break;
        }
    }
    return texts;
}

// The entry at path when it is a regular file whose keys name the URI and the time.
bool ReadEntry(const std::string& path, const std::string& uri, int64_t modified, std::vector<uint8_t>& png)
{
    if (!ReadWholeFile(path, png, kLargestEntry) || png.empty())
        return false;
    std::map<std::string, std::string> texts = TextChunks(png);
    auto matches = [&texts](const char* key, const std::string& value) {
        auto found = texts.find(key);
        return found != texts.end() && found->second == value;
    };
    return matches(kUriKey, uri) && matches(kModifiedKey, std::to_string(modified));
}

// Writes the picture with its keys as folder/name, through a temporary file renamed over it.
bool WriteEntry(const std::string& folder, const std::string& name, QImage picture, const std::string& uri,
                int64_t modified, const QString& size)
{
    if (!MakeFolders(folder))
        return false;
    picture.setText(QLatin1String(kUriKey), QString::fromStdString(uri));
    picture.setText(QLatin1String(kModifiedKey), QString::number(modified));
    if (!size.isEmpty())
        picture.setText(QLatin1String(kSizeKey), size);
    picture.setText(QStringLiteral("Software"), QStringLiteral("Kaleidra " KALEIDRA_VERSION));
    QString target = QString::fromStdString(folder + "/" + name);
    QTemporaryFile file(target + QStringLiteral(".XXXXXX"));
    if (!file.open() || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    QImageWriter writer(&file, "png");
    // zlib's fastest level: a tenth of the default's time for a slightly larger entry.
    writer.setQuality(kFastestPngQuality);
    if (!writer.write(picture) || !file.flush())
        return false;
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return false;
    file.setAutoRemove(false);
    return true;
}

}  // namespace

std::string ThumbnailCacheFolder()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/')
        return std::string(cache) + "/thumbnails";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.cache/thumbnails";
    return std::string();
}

std::string ThumbnailUri(const std::string& absolutePath)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : absolutePath) {
        if (Unreserved(c)) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

std::string ThumbnailFileName(const std::string& uri)
{
    QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(uri), QCryptographicHash::Md5);
    return digest.toHex().toStdString() + ".png";
}

std::string FailFolderName()
{
    return "fail/kaleidra-" KALEIDRA_VERSION;
}

CachedThumbnail LookUpThumbnail(const std::string& cacheFolder, const std::string& uri, int64_t modified)
{
    CachedThumbnail cached;
    std::string name = "/" + ThumbnailFileName(uri);
    for (const char* size : {"/large", "/normal"}) {
        if (ReadEntry(cacheFolder + size + name, uri, modified, cached.png)) {
            cached.kind = CachedThumbnail::Found;
            return cached;
        }
    }
    std::vector<uint8_t> failure;
    if (ReadEntry(cacheFolder + "/" + FailFolderName() + name, uri, modified, failure))
        cached.kind = CachedThumbnail::Failed;
    cached.png.clear();
    return cached;
}

bool StoreThumbnail(const std::string& cacheFolder, const std::string& uri, int64_t modified, uint64_t size,
                    const QImage& thumbnail)
{
    return WriteEntry(cacheFolder + "/large", ThumbnailFileName(uri), thumbnail, uri, modified, QString::number(size));
}

bool StoreFailure(const std::string& cacheFolder, const std::string& uri, int64_t modified)
{
    QImage mark(1, 1, QImage::Format_ARGB32);
    mark.fill(Qt::transparent);
    return WriteEntry(cacheFolder + "/" + FailFolderName(), ThumbnailFileName(uri), mark, uri, modified, QString());
}
