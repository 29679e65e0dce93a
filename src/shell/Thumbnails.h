// Thumbnails for the image browser: one made from a picture file (through the shared cache where
// it may be), and the jobs of one folder, taken by the background queue's workers in the order
// the view needs them: the rows in view, then those near it, then the rest in list order.
#pragma once

#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "image/DibImage.h"

// One picture file made a thumbnail without the cache.
struct ThumbItem {
    // The file's picture, becoming its thumbnail.
    CDibImage picture;
    // The file name, in folder: an absolute path, or, when empty, the current directory.
    std::string name;
    std::string folder;
};

// Loads the item's file, asking the plug-ins for no more than a large thumbnail needs, and makes
// it a thumbnail that just fits the box: coarse for a cipher picture, centred on the window
// colour. 1 when the picture holds a finished thumbnail, 0 when the file cannot be loaded.
uint32_t ReadThumbnailProc(ThumbItem& item, int32_t thumbWidth, int32_t thumbHeight);

// What a worker needs to make one row's thumbnail.
struct ThumbnailRequest {
    std::string path;         // absolute
    std::string cacheFolder;  // the shared cache; empty for none
    int32_t width = 0;        // the box
    int32_t height = 0;
};

// The thumbnail of the request's file as the list shows it (24-bit, the box's size), or a null
// image when the file gives none: not a regular file, or no picture. A picture found in the cache
// under its URI and modification time is not decoded; one that is not found is decoded reduced and
// stored there, or, when it does not decode, noted in the fail/ folder. A cipher picture is
// neither looked up nor stored: its picture is hidden. Run on a worker.
QImage MakeThumbnail(const ThumbnailRequest& request);

// The thumbnails of one folder's rows, shared by the window and the workers that make them. The
// window never waits for a worker: the lock is held only to take a row or hand in a result, and
// the window collects the results on a timer of its own.
class CThumbnailJobs {
public:
    using Maker = std::function<QImage(const ThumbnailRequest&)>;
    struct Result {
        int row;
        QImage thumbnail;  // null when the file gave none
    };

    CThumbnailJobs(std::vector<std::string> paths, std::string cacheFolder, int32_t width, int32_t height, Maker maker);

    // Called by the window thread. The rows in view (first > last for none); they come first, then
    // the rows within a view's height of them, then the rest in list order.
    void SetView(int first, int last);
    // A row whose thumbnail the window let go, to be made again when it is in view or near it.
    void MakeAgain(int row);
    // No row is begun any more and no result is handed in; a worker busy with a row ends it on
    // its own and drops it. Returns at once.
    void Abandon();
    // The results handed in since the last call.
    std::vector<Result> TakeResults();
    // Whether every row has its result taken by the window.
    bool Done();

    // The workers' loop: takes rows and makes them until none is left or the jobs are abandoned.
    void Work();
    // The row a worker takes next, marked as begun; -1 for none.
    int TakeRow();

private:
    enum class RowState : uint8_t { Fresh, Wanted, Running, Made };
    void HandIn(int row, QImage thumbnail);

    const std::vector<std::string> paths;
    const std::string cacheFolder;
    const int32_t width;
    const int32_t height;
    const Maker maker;

    std::mutex mutex;
    std::vector<RowState> states;
    std::vector<Result> results;
    int viewFirst = 0;
    int viewLast = -1;
    size_t restCursor = 0;   // rows before it are no longer fresh
    size_t unfinished;       // rows fresh, wanted or running
    bool abandoned = false;
};
