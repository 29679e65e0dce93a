// The thumbnail cache the desktop's programs share: PNG files under $XDG_CACHE_HOME/thumbnails,
// named by the MD5 of the picture's file URI, carrying that URI and the picture's modification
// time, so that a folder seen once by any of them opens at once in all.
#pragma once

#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

// The side of the box of the "large" thumbnails, which the browser reads first and writes.
constexpr int32_t kLargeThumbnailSide = 256;

// The cache's folder: $XDG_CACHE_HOME/thumbnails, or ~/.cache/thumbnails when that is not set
// (or not absolute); empty when neither is known. Read on the window thread.
std::string ThumbnailCacheFolder();

// The URI an absolute path has in the cache: "file://" and the path, every byte but letters,
// digits and -._~!$&'()*+,=:@/ percent-encoded with capital hex digits, as file managers write it.
std::string ThumbnailUri(const std::string& absolutePath);

// The file name of a URI's entry: the MD5 of the URI in lower-case hex, then ".png".
std::string ThumbnailFileName(const std::string& uri);

// What the cache holds for a picture with this URI and modification time (seconds).
struct CachedThumbnail {
    enum Kind { Missing, Found, Failed } kind = Missing;
    std::vector<uint8_t> png;  // the entry's file, when found
};
// Looks in large/, then normal/, then in this program's fail/ folder. An entry counts only when
// its Thumb::URI is the URI and its Thumb::MTime the modification time; a stale one is missing.
CachedThumbnail LookUpThumbnail(const std::string& cacheFolder, const std::string& uri, int64_t modified);

// Stores a thumbnail no larger than kLargeThumbnailSide a side in large/, with the URI, the
// modification time and the file's size: written to a temporary file of mode 0600 in the same
// folder and renamed over the entry, so that no reader ever sees half an entry. False when it
// cannot be written; nothing is left behind.
bool StoreThumbnail(const std::string& cacheFolder, const std::string& uri, int64_t modified, uint64_t size,
                    const QImage& thumbnail);
// Notes in this program's fail/ folder that the picture of that URI and time does not decode.
bool StoreFailure(const std::string& cacheFolder, const std::string& uri, int64_t modified);

// This program's folder under fail/, relative to the cache folder.
std::string FailFolderName();
