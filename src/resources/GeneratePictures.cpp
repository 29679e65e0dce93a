// Makes the game's own pictures and its desktop icon at build time, so that a first start has
// something to play and nothing is downloaded: three 1600 x 1200 PNG pictures with strong colour
// regions and detail at every scale (a lake among mountains, a stained-glass mosaic, marbled
// colours), and the icon in the sizes of the desktop's icon theme.
// Usage: GeneratePictures <pictures folder> <icons folder>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1200;
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

struct Colour {
    double r, g, b;
};

Colour Mix(const Colour& a, const Colour& b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour Scaled(const Colour& c, double factor)
{
    return {c.r * factor, c.g * factor, c.b * factor};
}

uint32_t Hash(int32_t x, int32_t y, uint32_t seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

double Random01(int32_t x, int32_t y, uint32_t seed)
{
    return (Hash(x, y, seed) & 0xFFFFFF) / 16777216.0;
}

// Smooth value noise in 0..1.
double Noise(double x, double y, uint32_t seed)
{
    double fx = std::floor(x);
    double fy = std::floor(y);
    auto ix = static_cast<int32_t>(fx);
    auto iy = static_cast<int32_t>(fy);
    double tx = x - fx;
    double ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    double top = Random01(ix, iy, seed) + (Random01(ix + 1, iy, seed) - Random01(ix, iy, seed)) * tx;
    double bottom = Random01(ix, iy + 1, seed) + (Random01(ix + 1, iy + 1, seed) - Random01(ix, iy + 1, seed)) * tx;
    return top + (bottom - top) * ty;
}

// Fractal noise in about 0..1: octaves of halving size, so there is detail at every scale.
double Fbm(double x, double y, uint32_t seed, int octaves = 6)
{
    double sum = 0;
    double amplitude = 0.5;
    double total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * Noise(x, y, seed + static_cast<uint32_t>(i) * 101u);
        total += amplitude;
        x = x * 2.03 + 17.1;
        y = y * 2.03 - 9.7;
        amplitude *= 0.5;
    }
    return sum / total;
}

Colour FromHsv(double hue, double saturation, double value)
{
    hue = hue - std::floor(hue);
    QColor colour = QColor::fromHsvF(static_cast<float>(hue), static_cast<float>(std::clamp(saturation, 0.0, 1.0)),
                                     static_cast<float>(std::clamp(value, 0.0, 1.0)));
    return {colour.redF() * 255, colour.greenF() * 255, colour.blueF() * 255};
}

QImage Paint(const std::function<Colour(double, double)>& pixel)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            Colour c = pixel(x + 0.5, y + 0.5);
            auto channel = [](double v) { return static_cast<int>(std::clamp(v, 0.0, 255.0)); };
            line[x] = qRgb(channel(c.r), channel(c.g), channel(c.b));
        }
    }
    return image;
}

// ---- A lake among mountains at sunset ----

constexpr double kLakeTop = 0.64;
constexpr int kRidges = 5;

// The top of mountain ridge i (0 farthest) at u, as a fraction of the height; fewer octaves give
// the ridge's broad shape, which the light follows.
double RidgeTop(int i, double u, int octaves = 7)
{
    double base = 0.42 + i * 0.045;
    double amplitude = 0.22 - i * 0.03;
    double frequency = 2.0 + i * 1.3;
    double n = Fbm(u * frequency + i * 7.3, i * 3.1, 40u + static_cast<uint32_t>(i), octaves);
    double ridged = 1.0 - std::fabs(2.0 * n - 1.0);  // sharp crests
    return base - amplitude * (0.4 * n + 0.6 * ridged);
}

// The sky's colour from the top down to the horizon, without sun or clouds.
Colour SkyGradient(double v)
{
    const Colour top = {18, 24, 80};
    const Colour middle = {150, 70, 140};
    const Colour low = {250, 120, 70};
    const Colour horizon = {255, 205, 120};
    Colour c = v < 0.22 ? Mix(top, middle, v / 0.22) : v < 0.4 ? Mix(middle, low, (v - 0.22) / 0.18)
                                                               : Mix(low, horizon, (v - 0.4) / 0.25);
    return c;
}

Colour Sky(double u, double v)
{
    Colour c = SkyGradient(v);
    // The sun and its glow.
    double dx = (u - 0.68) * 4.0 / 3.0;
    double dy = v - 0.3;
    double distance = std::sqrt(dx * dx + dy * dy);
    if (distance < 0.055)
        return Mix({255, 250, 210}, {255, 215, 110}, distance / 0.055);
    c = Mix(c, {255, 225, 150}, 0.7 * std::exp(-distance * 9.0));
    // Streaks of cloud, lit from below.
    double cloud = Fbm(u * 5.0, v * 22.0, 7u, 7);
    double amount = std::clamp((cloud - 0.52) * 4.0, 0.0, 1.0) * std::clamp((0.4 - v) * 6.0, 0.0, 1.0);
    Colour cloudColour = Mix({255, 150, 170}, {90, 50, 120}, (0.42 - v) / 0.35 + (cloud - 0.5));
    c = Mix(c, cloudColour, amount * 0.85);
    // Stars in the dark top.
    int32_t cellX = static_cast<int32_t>(u * 400);
    int32_t cellY = static_cast<int32_t>(v * 300);
    if (v < 0.2 && Random01(cellX, cellY, 3u) > 0.985 && amount < 0.2)
        c = Mix(c, {255, 255, 240}, 0.9 * (0.2 - v) / 0.2);
    return c;
}

Colour Mountains(double u, double v, bool& hit)
{
    static const Colour kRidgeColours[kRidges] = {
        {150, 120, 185}, {110, 95, 170}, {70, 90, 150}, {40, 100, 110}, {30, 80, 50}};
    hit = false;
    for (int i = kRidges - 1; i >= 0; --i) {
        double ridgeTop = RidgeTop(i, u);
        if (v < ridgeTop)
            continue;
        hit = true;
        double depth = v - ridgeTop;
        // Light from the sun on the right: faces turned to it are lit, the others in shade.
        double slope = (RidgeTop(i, u + 0.01, 3) - RidgeTop(i, u - 0.01, 3)) / 0.02;
        double light = std::clamp(0.95 - slope * 0.6, 0.55, 1.3);
        double texture = Fbm(u * 40.0 + i, depth * 30.0, 60u + static_cast<uint32_t>(i), 6);
        Colour c = Scaled(kRidgeColours[i], light * (0.75 + 0.5 * texture));
        // Snow on the far peaks.
        if (i <= 1 && ridgeTop < 0.3 && depth < 0.03 * (0.3 - ridgeTop) / 0.1 * (0.6 + texture))
            c = Mix({250, 235, 240}, {200, 190, 230}, 1.0 - light + 0.3);
        // Forest on the nearest ridges: dark tree tops of many sizes.
        if (i >= 3) {
            double trees = Fbm(u * 160.0, v * 90.0, 90u + static_cast<uint32_t>(i), 4);
            c = Mix(c, i == 4 ? Colour{15, 55, 25} : Colour{25, 70, 70}, std::clamp((trees - 0.45) * 3.0, 0.0, 0.8));
        }
        // Haze: the farther, the more of the sky's colour, and mist rising from the valleys.
        c = Mix(c, SkyGradient(ridgeTop), 0.35 - i * 0.08);
        return Mix(c, {230, 170, 190}, std::clamp((depth - 0.03) * 5.0, 0.0, 0.45) * (1.0 - i * 0.15));
    }
    return {};
}

Colour Scenery(double u, double v)
{
    bool hit = false;
    Colour c = Mountains(u, v, hit);
    return hit ? c : Sky(u, v);
}

Colour Lake(double x, double y)
{
    double u = x / kWidth;
    double v = y / kHeight;
    double shore = 0.86 + 0.035 * (Fbm(u * 6.0, 3.0, 120u) - 0.5) + 0.02 * std::sin(u * 9.0);
    if (v < kLakeTop)
        return Scenery(u, v);
    if (v < shore) {
        // The mirrored scene, broken by ripples that grow towards the viewer.
        double nearness = (v - kLakeTop) / (shore - kLakeTop);
        double ripple = Fbm(u * 30.0, v * 260.0, 130u, 4) - 0.5;
        double mirrored = 2 * kLakeTop - v + ripple * 0.01 * (0.3 + nearness);
        Colour c = Scaled(Scenery(u + ripple * 0.012 * (0.3 + nearness), mirrored), 0.72 - 0.15 * nearness);
        c = Mix(c, {20, 60, 90}, 0.25 + 0.35 * nearness);
        // Glitter of the sun on the water.
        double glitter = Fbm(u * 90.0, v * 400.0, 140u, 3);
        double column = std::exp(-std::pow((u - 0.68) * 9.0 / (0.5 + nearness), 2.0));
        if (glitter > 0.62 - 0.1 * column)
            c = Mix(c, {255, 220, 150}, column * 0.9);
        return c;
    }
    // The meadow in front: grass of every shade and flowers, larger towards the bottom.
    double grass = Fbm(u * 80.0, v * 40.0, 150u, 6);
    Colour c = Mix({40, 110, 30}, {150, 180, 50}, grass + (v - shore) * 2.0);
    c = Scaled(c, 0.75 + 0.5 * Fbm(u * 300.0, v * 60.0, 160u, 3));
    double flowerScale = 25.0 + (1.0 - v) * 250.0;
    double fx = u * flowerScale * 4.0 / 3.0;
    double fy = v * flowerScale;
    auto cellX = static_cast<int32_t>(std::floor(fx));
    auto cellY = static_cast<int32_t>(std::floor(fy));
    if (Random01(cellX, cellY, 170u) > 0.4) {
        double cx = cellX + 0.2 + 0.6 * Random01(cellX, cellY, 171u);
        double cy = cellY + 0.2 + 0.6 * Random01(cellX, cellY, 172u);
        double distance = std::hypot(fx - cx, fy - cy);
        static const Colour kFlowers[] = {{230, 40, 60}, {250, 210, 40}, {250, 250, 245}, {160, 70, 200}, {250, 130, 30}};
        const Colour& flower = kFlowers[Hash(cellX, cellY, 173u) % 5];
        if (distance < 0.12)
            c = {250, 230, 90};
        else if (distance < 0.3)
            c = Scaled(flower, 1.05 - distance);
    }
    return c;
}

// ---- A stained-glass mosaic: a sun with rays over hills and waves ----

struct Cell {
    double x, y;       // the cell's seed point in pixels
    double f1, f2;     // distances to the nearest and second-nearest seed points
};

Cell NearestCells(double x, double y, double size, uint32_t seed)
{
    auto gx = static_cast<int32_t>(std::floor(x / size));
    auto gy = static_cast<int32_t>(std::floor(y / size));
    Cell cell{0, 0, 1e9, 1e9};
    for (int32_t j = gy - 2; j <= gy + 2; ++j) {
        for (int32_t i = gx - 2; i <= gx + 2; ++i) {
            double px = (i + 0.1 + 0.8 * Random01(i, j, seed)) * size;
            double py = (j + 0.1 + 0.8 * Random01(i, j, seed + 1)) * size;
            double distance = std::hypot(x - px, y - py);
            if (distance < cell.f1) {
                cell.f2 = cell.f1;
                cell.f1 = distance;
                cell.x = px;
                cell.y = py;
            } else if (distance < cell.f2) {
                cell.f2 = distance;
            }
        }
    }
    return cell;
}

// The colour of a piece of glass, from the motif at its seed point.
Colour GlassColour(double x, double y)
{
    double u = x / kWidth;
    double v = y / kHeight;
    double jitter = Random01(static_cast<int32_t>(x), static_cast<int32_t>(y), 200u);
    double dx = (u - 0.3) * 4.0 / 3.0;
    double dy = v - 0.32;
    double distance = std::sqrt(dx * dx + dy * dy);
    double angle = std::atan2(dy, dx);
    double wave = 0.72 + 0.045 * std::sin(u * 14.0) + 0.02 * std::sin(u * 37.0 + 1.0);
    if (distance < 0.16)
        return FromHsv(0.13 - distance * 0.4 + jitter * 0.03, 0.85, 1.0);
    if (distance < 0.2)
        return FromHsv(0.02 + jitter * 0.03, 0.9, 0.9);
    if (v > wave) {
        int band = static_cast<int>((v - wave) / 0.06 + 0.5 * std::sin(u * 20.0));
        return FromHsv(0.5 + 0.08 * (band % 3) + jitter * 0.04, 0.8, 0.65 + 0.25 * jitter);
    }
    double hills = 0.58 + 0.08 * std::sin(u * 5.0 + 2.0);
    if (v > hills)
        return FromHsv(0.27 + 0.1 * Noise(u * 4.0, v * 4.0, 210u) + jitter * 0.05, 0.8, 0.55 + 0.35 * jitter);
    bool ray = std::fmod(angle + 4 * M_PI, M_PI / 8) < M_PI / 16;
    if (ray && distance < 0.55)
        return FromHsv(0.08 + 0.06 * jitter, 0.75, 0.95 - distance * 0.5);
    return FromHsv(0.62 + 0.2 * Noise(u * 3.0, v * 3.0, 220u) + jitter * 0.05, 0.7, 0.5 + 0.4 * jitter);
}

Colour Mosaic(double x, double y)
{
    const double size = 44.0;
    Cell cell = NearestCells(x, y, size, 240u);
    double lead = cell.f2 - cell.f1;
    if (lead < 3.5)
        return Scaled({45, 40, 38}, 0.8 + 0.4 * Fbm(x / 6.0, y / 6.0, 250u, 3));
    Colour glass = GlassColour(cell.x, cell.y);
    // Light through the glass: brighter in the middle of a piece, with streaks and bubbles.
    double glow = 1.1 - 0.35 * std::clamp(cell.f1 / (size * 0.8), 0.0, 1.0);
    double streaks = Fbm(x / 9.0, y / 40.0 + x / 70.0, 260u, 5);
    Colour c = Scaled(glass, glow * (0.8 + 0.4 * streaks));
    if (lead < 5.5)
        c = Scaled(c, 0.55 + 0.45 * (lead - 3.5) / 2.0);
    return c;
}

// ---- Marbled colours: noise folded into itself ----

Colour Palette(double t, double shift)
{
    return {255 * (0.5 + 0.5 * std::cos(2 * M_PI * (t + 0.0 + shift))),
            255 * (0.5 + 0.5 * std::cos(2 * M_PI * (t + 0.1 + shift))),
            255 * (0.5 + 0.5 * std::cos(2 * M_PI * (t + 0.2 + shift)))};
}

Colour Marble(double x, double y)
{
    double px = x / 400.0;
    double py = y / 400.0;
    double qx = Fbm(px, py, 300u, 7);
    double qy = Fbm(px + 5.2, py + 1.3, 310u, 7);
    double rx = Fbm(px + 4.0 * qx + 1.7, py + 4.0 * qy + 9.2, 320u, 7);
    double ry = Fbm(px + 4.0 * qx + 8.3, py + 4.0 * qy + 2.8, 330u, 7);
    double f = Fbm(px + 4.0 * rx, py + 4.0 * ry, 340u, 8);
    Colour c = Palette(f * 2.2 + qx, 0.1 * ry);
    c = Mix(c, {20, 20, 60}, std::clamp((0.45 - f) * 2.5, 0.0, 0.7));
    c = Mix(c, {255, 240, 210}, std::clamp((rx - 0.6) * 4.0, 0.0, 0.6));
    // Fine veins along the folds.
    double vein = std::fabs(std::sin((f * 40.0 + qy * 10.0)));
    if (vein < 0.08)
        c = Scaled(c, 0.6 + vein * 4.0);
    return c;
}

// ---- The icon: a jigsaw piece in four colours, as the program's own icon draws it ----

QImage Icon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);
    QPainterPath body;
    body.addRoundedRect(QRectF(3, 7, 21, 22), 2, 2);
    QPainterPath knob;
    knob.addEllipse(QPointF(26, 18), 4.5, 4.5);
    QPainterPath socket;
    socket.addEllipse(QPointF(13.5, 7), 4.5, 4.5);
    QPainterPath piece = body.united(knob).subtracted(socket);
    const QColor colours[4] = {QColor(230, 90, 40), QColor(250, 200, 60), QColor(40, 120, 210), QColor(60, 180, 80)};
    for (int quarter = 0; quarter < 4; ++quarter) {
        QPainterPath part;
        part.addRect(QRectF(quarter % 2 ? 13.5 : 0, quarter / 2 ? 18 : 0, quarter % 2 ? 18.5 : 13.5, quarter / 2 ? 14 : 18));
        painter.fillPath(piece.intersected(part), colours[quarter]);
    }
    painter.setPen(QPen(QColor(40, 40, 60), size >= 32 ? 1.2 : 1.6));
    painter.drawPath(piece);
    return image;
}

bool Save(const QImage& image, const std::string& path)
{
    if (image.save(QString::fromStdString(path), "PNG"))
        return true;
    std::fprintf(stderr, "GeneratePictures: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <pictures folder> <icons folder>\n", argv[0]);
        return 2;
    }
    std::string pictures = argv[1];
    std::string icons = argv[2];
    bool saved = Save(Paint(Lake), pictures + "/lake.png") && Save(Paint(Marble), pictures + "/marble.png") &&
                 Save(Paint(Mosaic), pictures + "/mosaic.png");
    for (int size : kIconSizes)
        saved = saved && Save(Icon(size), icons + "/kaleidra-" + std::to_string(size) + ".png");
    return saved ? 0 : 1;
}
