// Making thumbnails on the background queue's workers, and the order the rows are taken in.
#include "shell/Thumbnails.h"

#include <algorithm>
#include <sys/stat.h>

#include "shell/ThumbnailCache.h"

namespace {

// The path of a name in a folder; the name alone, found in the current directory, when the
// folder is empty.
std::string PathIn(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder + (folder.back() == '/' ? "" : "/") + name;
}

// Reduced or enlarged so that it just fits the box, coarse when it came from a cipher file, and
// centred on the window colour.
uint32_t FitThumbnail(CDibImage& picture, int32_t thumbWidth, int32_t thumbHeight)
{
    int32_t width = picture.bitmap.bmWidth;
    int32_t height = picture.bitmap.bmHeight;
    double divisor = std::max(static_cast<double>(width) / thumbWidth, static_cast<double>(height) / thumbHeight);
    // A picture so narrow or flat that a side would vanish keeps a side of one pixel.
    int32_t fitWidth = std::max(static_cast<int32_t>(width / divisor), 1);
    int32_t fitHeight = std::max(static_cast<int32_t>(height / divisor), 1);
    // Through a fifth of the size and back: a cipher picture's thumbnail stays coarse.
    if (picture.fromCipher)
        picture.Scale(std::max(fitWidth / 5, 1), std::max(fitHeight / 5, 1));
    picture.Scale(fitWidth, fitHeight);
    return picture.CenterOnCanvas(thumbWidth, thumbHeight, 0xFFFFFFFFu) ? 1 : 0;
}

// A copy of the picture's working buffer, top line first.
QImage ImageOf(const CDibImage& picture)
{
    return QImage(picture.bits.get(), picture.bitmap.bmWidth, picture.bitmap.bmHeight, picture.bitmap.bmWidthBytes,
                  QImage::Format_BGR888)
        .copy();
}

// A cipher picture by its name, as the loader takes one: ".kld" anywhere, in any case.
bool CipherName(const std::string& path)
{
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(".kld") != std::string::npos;
}

// The thumbnail of the cached entry's picture, null when the entry does not decode.
QImage FromCache(const std::vector<uint8_t>& png, int32_t width, int32_t height)
{
    CDibImage picture;
    if (!picture.LoadFromMemory("thumbnail.png", png.data(), static_cast<int32_t>(png.size())) ||
        !FitThumbnail(picture, width, height))
        return QImage();
    return ImageOf(picture);
}

}  // namespace

uint32_t ReadThumbnailProc(ThumbItem& item, int32_t thumbWidth, int32_t thumbHeight)
{
    if (!item.picture.Load(PathIn(item.folder, item.name).c_str(), kLargeThumbnailSide))
        return 0;
    return FitThumbnail(item.picture, thumbWidth, thumbHeight);
}

QImage MakeThumbnail(const ThumbnailRequest& request)
{
    // Pipes, sockets and devices would block a reader or never end: no thumbnail, nothing cached.
    struct stat status;
    if (stat(request.path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return QImage();
    const bool cached = !request.cacheFolder.empty() && !CipherName(request.path);
    const std::string uri = cached ? ThumbnailUri(request.path) : std::string();
    const int64_t modified = status.st_mtime;
    if (cached) {
        CachedThumbnail entry = LookUpThumbnail(request.cacheFolder, uri, modified);
        if (entry.kind == CachedThumbnail::Failed)
            return QImage();
        if (entry.kind == CachedThumbnail::Found) {
            QImage thumbnail = FromCache(entry.png, request.width, request.height);
            if (!thumbnail.isNull())
                return thumbnail;
        }
    }
    CDibImage picture;
    if (!picture.Load(request.path.c_str(), kLargeThumbnailSide)) {
        if (cached)
            StoreFailure(request.cacheFolder, uri, modified);
        return QImage();
    }
    if (cached && !picture.fromCipher) {
        // The cache's large thumbnail: the picture fitted into its box, never enlarged.
        int32_t width = picture.bitmap.bmWidth;
        int32_t height = picture.bitmap.bmHeight;
        int32_t longer = std::max(width, height);
        if (longer > kLargeThumbnailSide)
            picture.Scale(std::max<int32_t>(static_cast<int32_t>(int64_t{width} * kLargeThumbnailSide / longer), 1),
                          std::max<int32_t>(static_cast<int32_t>(int64_t{height} * kLargeThumbnailSide / longer), 1));
        StoreThumbnail(request.cacheFolder, uri, modified, static_cast<uint64_t>(status.st_size), ImageOf(picture));
    }
    if (!FitThumbnail(picture, request.width, request.height))
        return QImage();
    return ImageOf(picture);
}

CThumbnailJobs::CThumbnailJobs(std::vector<std::string> paths, std::string cacheFolder, int32_t width, int32_t height,
                               Maker maker)
    : paths(std::move(paths)), cacheFolder(std::move(cacheFolder)), width(width), height(height), maker(std::move(maker)),
      states(this->paths.size(), RowState::Fresh), unfinished(this->paths.size())
{
}

void CThumbnailJobs::SetView(int first, int last)
{
    std::lock_guard<std::mutex> lock(mutex);
    viewFirst = first;
    viewLast = last;
}

void CThumbnailJobs::MakeAgain(int row)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (row >= 0 && static_cast<size_t>(row) < states.size() && states[row] == RowState::Made) {
        states[row] = RowState::Wanted;
        ++unfinished;
    }
}

void CThumbnailJobs::Abandon()
{
    std::lock_guard<std::mutex> lock(mutex);
    abandoned = true;
    results.clear();
}

std::vector<CThumbnailJobs::Result> CThumbnailJobs::TakeResults()
{
    std::lock_guard<std::mutex> lock(mutex);
    return std::exchange(results, {});
}

bool CThumbnailJobs::Done()
{
    std::lock_guard<std::mutex> lock(mutex);
    return unfinished == 0 && results.empty();
}

int CThumbnailJobs::TakeRow()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (abandoned)
        return -1;
    const int count = static_cast<int>(states.size());
    auto take = [this, count](int row) {
        if (row < 0 || row >= count || (states[row] != RowState::Fresh && states[row] != RowState::Wanted))
            return false;
        states[row] = RowState::Running;
        return true;
    };
    const int first = std::max(viewFirst, 0);
    const int last = std::min(viewLast, count - 1);
    for (int row = first; row <= last; ++row)
        if (take(row))
            return row;
    // Near the view, nearest first, downwards before upwards: where the player is likely to go.
    const int span = std::max(last - first + 1, 0);
    for (int distance = 1; distance <= span; ++distance) {
        if (take(last + distance))
            return last + distance;
        if (take(first - distance))
            return first - distance;
    }
    while (restCursor < states.size() && states[restCursor] != RowState::Fresh)
        ++restCursor;
    if (restCursor < states.size() && take(static_cast<int>(restCursor)))
        return static_cast<int>(restCursor);
    return -1;
}

void CThumbnailJobs::Work()
{
    for (;;) {
        int row = TakeRow();
        if (row < 0)
            return;
        HandIn(row, maker(ThumbnailRequest{paths[row], cacheFolder, width, height}));
    }
}

void CThumbnailJobs::HandIn(int row, QImage thumbnail)
{
    std::lock_guard<std::mutex> lock(mutex);
    states[row] = RowState::Made;
    --unfinished;
    if (abandoned)
        return;
    results.push_back(Result{row, std::move(thumbnail)});
}
