// Loading a phone camera's photo for a new puzzle: a detailed 4,000 x 3,000 JPEG (made at start,
// 3 to 5 MB like a camera's), read through the host and imgreader into a CDibImage and scaled to
// the puzzle's picture size, as CPuzzle::LoadPicture does.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "../tests/support/ScratchFolder.h"
#include "image/DibImage.h"

namespace {

constexpr int kPhotoWidth = 4000;
constexpr int kPhotoHeight = 3000;

// Value noise: random values on a lattice of the given cell size, interpolated between.
class CValueNoise {
public:
    CValueNoise(int cell, std::mt19937& random) : cell(cell), columns(kPhotoWidth / cell + 2)
    {
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        lattice.resize(static_cast<size_t>(columns) * (kPhotoHeight / cell + 2));
        for (float& v : lattice)
            v = value(random);
    }
    float At(int x, int y) const
    {
        float fx = static_cast<float>(x % cell) / cell;
        float fy = static_cast<float>(y % cell) / cell;
        const float* top = lattice.data() + static_cast<size_t>(y / cell) * columns + x / cell;
        const float* bottom = top + columns;
        float upper = top[0] + (top[1] - top[0]) * fx;
        float lower = bottom[0] + (bottom[1] - bottom[0]) * fx;
        return upper + (lower - upper) * fy;
    }

private:
    int cell;
    int columns;
    std::vector<float> lattice;
};

// A photo-like picture: shapes with hard edges over fractal texture in several colours, and the
// fine grain of a camera sensor; nothing a JPEG encoder finds smooth.
QImage PhonePhoto()
{
    std::mt19937 random(2024);
    CValueNoise shapes(400, random);
    CValueNoise hue(250, random);
    std::vector<CValueNoise> octaves;
    for (int cell : {120, 40, 12, 4})
        octaves.emplace_back(cell, random);
    const float weights[] = {0.45f, 0.3f, 0.17f, 0.08f};
    QImage photo(kPhotoWidth, kPhotoHeight, QImage::Format_RGB32);
    uint32_t grain = 1;
    for (int y = 0; y < kPhotoHeight; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < kPhotoWidth; ++x) {
            float texture = 0.0f;
            for (int i = 0; i < 4; ++i)
                texture += weights[i] * octaves[i].At(x, y);
            float region = shapes.At(x, y);
            float tint = hue.At(x, y);
            // Regions of different colour meet along sharp contours.
            float r = region > 0.55f ? 0.25f + 0.6f * tint : 0.7f - 0.4f * tint;
            float g = region > 0.55f ? 0.5f : 0.35f + 0.5f * region;
            float b = region > 0.55f ? 0.8f - 0.5f * tint : 0.3f;
            grain = grain * 1664525u + 1013904223u;
            float noise = static_cast<float>(static_cast<int>(grain >> 28) - 8);
            auto channel = [&](float base) {
                int value = static_cast<int>(255.0f * base * (0.35f + texture)) + static_cast<int>(noise);
                return value < 0 ? 0 : value > 255 ? 255 : value;
            };
            line[x] = qRgb(channel(r), channel(g), channel(b));
        }
    }
    return photo;
}

std::vector<uint8_t> PhotoJpeg()
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(92);
    writer.write(PhonePhoto());
    return std::vector<uint8_t>(data.begin(), data.end());
}

// Load and scale to a puzzle's picture size (the largest, and a middle one).
void LoadPhotoForPuzzle(benchmark::State& state)
{
    static const std::vector<uint8_t> jpeg = PhotoJpeg();
    ScratchFolder folder;
    std::string path = folder.Write("photo.jpg", jpeg);
    int32_t width = static_cast<int32_t>(state.range(0));
    int32_t height = static_cast<int32_t>(state.range(1));
    for (auto _ : state) {
        CDibImage image;
        CDibSection* section = image.Load(path.c_str()) ? image.Scale(width, height) : nullptr;
        if (!section || section->width != width || section->height != height) {
            state.SkipWithError("the photo did not load");
            break;
        }
        benchmark::DoNotOptimize(section);
    }
    state.counters["jpeg_MB"] = static_cast<double>(jpeg.size()) / 1e6;
}
BENCHMARK(LoadPhotoForPuzzle)->Args({1600, 1200})->Args({800, 600})->Unit(benchmark::kMillisecond);

}  // namespace
