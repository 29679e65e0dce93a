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
    valid = QRegion();
}

void CTableScaler::Refresh(const CSurface& table, QRect changed, QRect visible)
{
    if (!changed.isEmpty())
        valid -= ScaledArea(changed);
    QRegion stale = QRegion(visible.intersected(scaled.rect())) - valid;
    for (const QRect& part : stale)
        Update(table, part);
    valid += stale;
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
    const int firstColumn = columnStart[static_cast<size_t>(area.left())];
    const int endColumn = columnStart[static_cast<size_t>(area.right()) + 1];
    SplitAcrossCores(static_cast<size_t>(area.height()), [&](size_t begin, size_t end) {
        // Per table column, the sum of the box's rows, the three channels side by side in 21-bit
        // fields of one number: room for boxes of up to 8,224 pixels, far beyond the smallest zoom.
        std::vector<uint64_t> columnSums(static_cast<size_t>(endColumn - firstColumn));
        for (int y = area.top() + static_cast<int>(begin); y < area.top() + static_cast<int>(end); ++y) {
            int top = rowStart[static_cast<size_t>(y)];
            int bottom = std::max(top + 1, rowStart[static_cast<size_t>(y) + 1]);
            std::fill(columnSums.begin(), columnSums.end(), uint64_t{0});
            for (int v = top; v < bottom; ++v) {
                const uint32_t* pixel = source + static_cast<size_t>(v) * stride + static_cast<size_t>(firstColumn);
                for (uint64_t& sum : columnSums) {
                    uint64_t value = *pixel++;
                    sum += (value & 0xFF) | (value & 0xFF00) << 13 | (value & 0xFF0000) << 26;
                }
            }
            auto* line = reinterpret_cast<uint32_t*>(scaled.scanLine(y));
            for (int x = area.left(); x <= area.right(); ++x) {
                int left = columnStart[static_cast<size_t>(x)];
                int right = std::max(left + 1, columnStart[static_cast<size_t>(x) + 1]);
                uint64_t sum = 0;
                for (int u = left; u < right; ++u)
                    sum += columnSums[static_cast<size_t>(u - firstColumn)];
                uint64_t count = static_cast<uint64_t>(bottom - top) * static_cast<uint64_t>(right - left);
                auto average = [&](int shift) { return static_cast<uint32_t>(((sum >> shift & 0x1FFFFF) + count / 2) / count); };
                // Rounded to the nearest value.
                line[x] = 0xFF000000u | average(42) << 16 | average(21) << 8 | average(0);
            }
        }
    });
}
