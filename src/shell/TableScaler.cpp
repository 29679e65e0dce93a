// Box-filtered downscaling of the table into the view's cached image.
#include "shell/TableScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/Surface.h"
#include "platform/Thread.h"

namespace {

// The first source index of each of count scaled indices, then the source's size.
std::vector<int> Starts(int count, int source, double zoom)
{
    std::vector<int> starts(static_cast<size_t>(count) + 1);
    for (int index = 0; index < count; ++index)
        starts[static_cast<size_t>(index)] = std::min(source - 1, static_cast<int>(std::floor(index / zoom)));
    starts[static_cast<size_t>(count)] = source;
    return starts;
}

}  // namespace

void CTableScaler::Reset(double zoom, QSize table)
{
    scaledZoom = zoom;
    tableSize = table;
    int width = std::max(1, static_cast<int>(std::ceil(table.width() * zoom - 1e-9)));
    int height = std::max(1, static_cast<int>(std::ceil(table.height() * zoom - 1e-9)));
    columnStart = Starts(width, table.width(), zoom);
    rowStart = Starts(height, table.height(), zoom);
    scaled = QImage(width, height, QImage::Format_RGB32);
}

QRect CTableScaler::ScaledArea(QRect tableArea) const
{
    // The scaled pixels whose boxes meet the area: the last one starting at or before its first
    // pixel up to the last one starting at or before its last.
    auto first = [](const std::vector<int>& starts, int value) {
        auto found = std::upper_bound(starts.begin(), starts.end() - 1, value);
        return static_cast<int>(std::max<std::ptrdiff_t>(found - starts.begin() - 1, 0));
    };
    if (columnStart.empty() || tableArea.isEmpty())
        return {};
    return QRect(QPoint(first(columnStart, tableArea.left()), first(rowStart, tableArea.top())),
                 QPoint(first(columnStart, tableArea.right()), first(rowStart, tableArea.bottom())));
}

void CTableScaler::Update(const CSurface& table, QRect area)
{
    area &= scaled.rect();
    if (area.isEmpty() || table.Width() != tableSize.width() || table.Height() != tableSize.height())
        return;
    const uint32_t* source = table.Pixels();
    const size_t stride = static_cast<size_t>(table.Width());
    SplitAcrossCores(static_cast<size_t>(area.height()), [&](size_t begin, size_t end) {
        for (int y = area.top() + static_cast<int>(begin); y < area.top() + static_cast<int>(end); ++y) {
            int top = rowStart[static_cast<size_t>(y)];
            int bottom = std::max(top + 1, rowStart[static_cast<size_t>(y) + 1]);
            auto* line = reinterpret_cast<uint32_t*>(scaled.scanLine(y));
            for (int x = area.left(); x <= area.right(); ++x) {
                int left = columnStart[static_cast<size_t>(x)];
                int right = std::max(left + 1, columnStart[static_cast<size_t>(x) + 1]);
                uint32_t red = 0;
                uint32_t green = 0;
                uint32_t blue = 0;
                for (int v = top; v < bottom; ++v) {
                    const uint32_t* pixel = source + static_cast<size_t>(v) * stride + static_cast<size_t>(left);
                    for (int u = left; u < right; ++u, ++pixel) {
                        red += *pixel >> 16 & 0xFF;
                        green += *pixel >> 8 & 0xFF;
                        blue += *pixel & 0xFF;
                    }
                }
                uint32_t count = static_cast<uint32_t>((bottom - top) * (right - left));
                // Rounded to the nearest value.
                line[x] = 0xFF000000u | (red + count / 2) / count << 16 | (green + count / 2) / count << 8 |
                          (blue + count / 2) / count;
            }
        }
    });
}
