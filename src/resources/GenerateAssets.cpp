// Makes the program's own sound and pictures at build time: the snap click "pin.wav", icon 128 and
// bitmap 139 (the folder tree's images).
// Usage: GenerateAssets <output folder>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Appends the lowest bytes of the value, least significant first, and drops the rest: 0x1234 in 2
// bytes becomes 34 12. The count must not exceed 4, because shifting a 32-bit value by 32 or more
// is undefined.
void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Binary mode matters: on Windows, text mode would expand every 0x0A byte and corrupt the
    // data. An existing file is replaced, but a missing folder is not created.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close comes first in the condition so that it happens even after a short write; it also
    // flushes buffered data, so it can fail by itself.
    return std::fclose(file) == 0 && written;
}

// The file and information headers of a 24-bit BMP whose rows (bottom line first, each a
// multiple of 4 bytes) follow.
std::vector<uint8_t> BmpHeader(int width, int height)
{
    // Rounds a row up to a multiple of 4 bytes: width 33 would need 99 and get 100. The widths
    // used here, 32 and 48, give exactly 96 and 144, which is why the callers append no padding.
    const int stride = (width * 3 + 3) & ~3;
    std::vector<uint8_t> bmp = {'B', 'M'};
    // The whole file's size: 14 bytes of file header, 40 of information header, then the rows. The
    // icon comes to 54 + 96 * 32 = 3126.
    PutLittleEndian(bmp, 54 + stride * height, 4);
    PutLittleEndian(bmp, 0, 4);
    PutLittleEndian(bmp, 54, 4);
    PutLittleEndian(bmp, 40, 4);
    PutLittleEndian(bmp, width, 4);
    // A positive height declares the rows bottom-up, so the callers must append the last row
    // first.
    PutLittleEndian(bmp, height, 4);
    PutLittleEndian(bmp, 1, 2);
    PutLittleEndian(bmp, 24, 2);
    // Zero is valid for all six remaining fields: no compression, and image size, resolution and
    // palette counts left unspecified.
    for (int i = 0; i < 6; ++i)
        PutLittleEndian(bmp, 0, 4);
    return bmp;
}

// A short wooden click: two damped tones and a touch of deterministic noise, 45 ms, 16-bit mono.
std::vector<uint8_t> Click()
{
    const int rate = 22050;
    // Multiplying before dividing keeps the integer arithmetic useful: 992250 / 1000 gives 992
    // samples, whereas 45 / 1000 would be 0.
    const int count = rate * 45 / 1000;
    std::vector<uint8_t> samples;
    uint32_t noise = 12345;
    for (int i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / rate;
        // The unsigned product wraps by definition, so the fixed seed gives the same noise in
        // every build. The next line takes bits 16 to 30, as the low bits of such a generator
        // repeat quickly, and maps them to -1 up to just below 1.
        noise = noise * 1103515245u + 12345u;
        double hiss = (static_cast<double>((noise >> 16) & 0x7FFF) / 16384.0 - 1.0) * std::exp(-t * 400.0);
        double tone = 0.6 * std::sin(2.0 * M_PI * 1800.0 * t) * std::exp(-t * 90.0) +
                      0.3 * std::sin(2.0 * M_PI * 3100.0 * t) * std::exp(-t * 140.0);
        // The gains bound the sum at 0.7 * (0.6 + 0.3 + 0.4 * 1) = 0.91, so the clamp below only
        // takes effect if they are raised.
        double value = 0.7 * (tone + 0.4 * hiss);
        int32_t sample = static_cast<int32_t>(std::lround(std::fmax(-1.0, std::fmin(1.0, value)) * 32767.0));
        // Passing through int16_t and uint16_t keeps the two's complement pattern: -2 is stored as
        // FE FF.
        PutLittleEndian(samples, static_cast<uint16_t>(static_cast<int16_t>(sample)), 2);
    }
    std::vector<uint8_t> wav = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out the first 8 bytes of the file: 1984 bytes of samples give 2020 here
    // and a file of 2028.
    PutLittleEndian(wav, 36 + static_cast<uint32_t>(samples.size()), 4);
    for (char c : std::string("WAVEfmt "))
        wav.push_back(static_cast<uint8_t>(c));
    PutLittleEndian(wav, 16, 4);
    PutLittleEndian(wav, 1, 2);  // PCM
    PutLittleEndian(wav, 1, 2);  // mono
    PutLittleEndian(wav, rate, 4);
    // Bytes per second, then bytes per sample frame; both follow from 16-bit mono and must change
    // with the format.
    PutLittleEndian(wav, rate * 2, 4);
    PutLittleEndian(wav, 2, 2);
    PutLittleEndian(wav, 16, 2);
    for (char c : std::string("data"))
        wav.push_back(static_cast<uint8_t>(c));
    PutLittleEndian(wav, static_cast<uint32_t>(samples.size()), 4);
    wav.insert(wav.end(), samples.begin(), samples.end());
    return wav;
}

// A 32 x 32 jigsaw piece with a knob on its right and a socket at its top, in four colour
// quarters, on a transparent (pure green) background: a 24-bit BMP.
std::vector<uint8_t> Icon()
{
    const int size = 32;
    std::vector<uint8_t> bmp = BmpHeader(size, size);
    const uint8_t colours[4][3] = {{40, 90, 230}, {60, 200, 250}, {210, 120, 40}, {80, 180, 60}};  // BGR
    for (int row = size - 1; row >= 0; --row) {
        for (int x = 0; x < size; ++x) {
            double y = row;
            bool body = x >= 3 && x < 24 && y >= 7 && y < 29;
            bool knob = std::hypot(x - 26.0, y - 18.0) < 4.5;
            bool socket = std::hypot(x - 13.5, y - 7.0) < 4.5;
            // The socket is cut out last, so it wins over the body.
            bool inside = (body || knob) && !socket;
            // Darkens the body's straight sides only. Where the knob meets the right side, at rows
            // 15 to 21, the outline is left open so that the two join.
            bool edge = inside && (x == 3 || y == 28 || (!knob && x == 23) || (y == 7 && !socket));
            // The right half adds 1 and the lower half 2, so x = 20, y = 10 picks colour 1. The
            // splits run through the socket and the knob.
            const uint8_t* colour = colours[(x >= 13 ? 1 : 0) + (y >= 18 ? 2 : 0)];
            uint8_t pixel[3] = {0, 255, 0};
            if (inside) {
                for (int c = 0; c < 3; ++c)
                    pixel[c] = edge ? static_cast<uint8_t>(colour[c] / 2) : colour[c];
            }
            bmp.insert(bmp.end(), pixel, pixel + 3);
        }
    }
    return bmp;
}

// The folder tree's three 16 x 16 images side by side: a closed folder, an open folder and a drive,
// on a transparent (pure green) background.
std::vector<uint8_t> TreeImages()
{
    // Rows are listed top first, and each must hold 16 characters, since the lookup below indexes
    // them without checking the length.
    static const char* const images[3][16] = {
        {"................",
         "................",
         "..#####.........",
         ".#ooooo#........",
         ".#oooooo#######.",
         ".#oooooooooooo#.",
         ".##############.",
         ".#yyyyyyyyyyyy#.",
         ".#yyyyyyyyyyyy#.",
         ".#yyyyyyyyyyyy#.",
         ".#yyyyyyyyyyyy#.",
         ".#yyyyyyyyyyyy#.",
         ".#yyyyyyyyyyyy#.",
         ".##############.",
         "................",
         "................"},
        {"................",
         "................",
         "..#####.........",
         ".#ooooo#........",
         ".#oooooo######..",
         ".#ooooooooooo#..",
         ".#oo###########.",
         ".#o#yyyyyyyyyyy#",
         ".#o#yyyyyyyyyy#.",
         ".##yyyyyyyyyyy#.",
         ".##yyyyyyyyyy#..",
         ".#yyyyyyyyyyy#..",
         ".#yyyyyyyyyy#...",
         ".############...",
         "................",
         "................"},
        {"................",
         "................",
         "................",
         "................",
         "...##########...",
         "..#llllllllll#..",
         ".#llllllllllll#.",
         "################",
         "#mmmmmmmmmmmmmm#",
         "#mmmmmmmmmmmmmm#",
         "#mmmmmmmmmmbbmm#",
         "#mmmmmmmmmmmmmm#",
         "################",
         "................",
         "................",
         "................"},
    };
    struct Paint {
        char key;
        uint8_t bgr[3];
    };
    // The '.' has no entry, so it keeps the transparent colour, as would any unlisted character.
    static const Paint paints[] = {{'#', {40, 60, 80}},    {'o', {40, 160, 210}},  {'y', {90, 215, 250}},
                                   {'l', {235, 235, 235}}, {'m', {180, 180, 180}}, {'b', {230, 90, 40}}};
    static const uint8_t transparent[3] = {0, 255, 0};
    const int width = 48;
    const int height = 16;
    std::vector<uint8_t> bmp = BmpHeader(width, height);
    for (int row = height - 1; row >= 0; --row) {
        for (int x = 0; x < width; ++x) {
            // Column 20 of the strip, for example, is column 4 of picture 1, the open folder.
            char key = images[x / 16][row][x % 16];
            const uint8_t* pixel = transparent;
            for (const Paint& paint : paints)
                if (paint.key == key)
                    pixel = paint.bgr;
            bmp.insert(bmp.end(), pixel, pixel + 3);
        }
    }
    return bmp;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    // The first failure skips the remaining files, but those already written stay in the folder.
    if (!WriteFile(folder + "/pin.wav", Click()) || !WriteFile(folder + "/icon128.bmp", Icon()) ||
        !WriteFile(folder + "/bitmap139.bmp", TreeImages())) {
        std::fprintf(stderr, "%s: cannot write into %s\n", argv[0], folder.c_str());
        return 1;
    }
    return 0;
}
