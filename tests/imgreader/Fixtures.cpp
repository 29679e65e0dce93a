// Fixtures of the image plug-in's tests.
#include "Fixtures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/Files.h"

namespace imgtest {

namespace {

void PutBigEndian32(std::vector<uint8_t>& bytes, uint32_t value)
{
    // The shift goes 24, 16, 8, 0, so the top byte comes first: 8193 (0x2001) is appended as 00 00
    // 20 01.
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// The CRC-32 of PNG chunks (reflected, polynomial 0xEDB88320), bit by bit.
uint32_t Crc32(const uint8_t* bytes, size_t count)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Appends one chunk: length, type, data, CRC. The type must have at least four characters. Empty
// data is allowed: IEND gets length 0 and a CRC over its type alone.
void PutChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data)
{
    PutBigEndian32(png, static_cast<uint32_t>(data.size()));
    // Taken after the length, since the CRC covers type and data but not the length. An index
    // stays right when the inserts below reallocate the vector; a pointer would not.
    size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBigEndian32(png, Crc32(png.data() + start, png.size() - start));
}

// Where the first segment of a JPEG with a marker that satisfies the test starts (its 0xFF), walking
// the segments from the SOI; the size when none does before the first scan's data.
template <typename Test>
size_t FindSegment(const std::vector<uint8_t>& jpeg, Test test)
{
    size_t position = 2;
    // Four bytes must remain: the marker's two and the length's two, all read below. Callers can
    // therefore read the length of a segment found here without another check.
    while (position + 4 <= jpeg.size() && jpeg[position] == 0xFF) {
        if (test(jpeg[position + 1]))
            return position;
        // Tested after the match, so a search for the scan header itself succeeds. Past it comes
        // entropy-coded data, which has no lengths to step by.
        if (jpeg[position + 1] == 0xDA)
            break;
        // The length counts its own two bytes but not the marker's, hence the 2: a length of 00 10
        // moves on by 18 bytes.
        position += 2 + (static_cast<size_t>(jpeg[position + 2]) << 8 | jpeg[position + 3]);
    }
    return jpeg.size();
}

// Copies a result out of the plug-in's two blocks and frees them, so the handles are dead
// afterwards. On any other result the handles are not touched and the sizes stay 0.
Decoded TakeBlocks(int32_t result, HLOCAL infoHandle, HLOCAL bitsHandle)
{
    Decoded decoded;
    decoded.result = result;
    if (result != SPI_SUCCESS)
        return decoded;
    auto* info = static_cast<const uint8_t*>(LocalLock(infoHandle));
    auto* rows = static_cast<const uint8_t*>(LocalLock(bitsHandle));
    decoded.info.assign(info, info + LocalSize(infoHandle));
    // The info block starts as a BITMAPINFOHEADER: width at byte 4 and height at byte 8, after the
    // structure's size.
    std::memcpy(&decoded.width, info + 4, 4);
    std::memcpy(&decoded.height, info + 8, 4);
    // DIB rows are padded to a multiple of four bytes: a width of 5 takes 15 bytes and a stride of
    // 16.
    size_t stride = (3 * static_cast<size_t>(decoded.width) + 3) & ~size_t{3};
    // A bits block too small for the promised size leaves pixels empty while width and height are
    // set, so a test comparing the two notices it. Pixel() must not be called then.
    if (LocalSize(bitsHandle) >= stride * decoded.height) {
        for (int32_t y = 0; y < decoded.height; ++y) {
            const uint8_t* row = rows + (decoded.height - 1 - y) * stride;
            for (int32_t x = 0; x < decoded.width; ++x)
                decoded.pixels.push_back(static_cast<uint32_t>(row[3 * x + 2]) << 16 |
                                         static_cast<uint32_t>(row[3 * x + 1]) << 8 | row[3 * x]);
        }
    }
    LocalUnlock(infoHandle);
    LocalUnlock(bitsHandle);
    LocalFree(infoHandle);
    LocalFree(bitsHandle);
    return decoded;
}

}  // namespace

// Returns an empty vector when the writer fails, so callers need to check the size or the decode
// result.
std::vector<uint8_t> Encode(const QImage& image, const char* format, int quality, bool progressive)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        return {};
    return std::vector<uint8_t>(data.begin(), data.end());
}

std::vector<uint8_t> WithExifOrientation(const std::vector<uint8_t>& jpeg, uint16_t orientation)
{
    // "Exif", two zero bytes, then a little-endian TIFF header with one directory of one entry:
    // tag 0x0112 (orientation), type SHORT, count 1, the value.
    const uint8_t exif[] = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0,
                            static_cast<uint8_t>(orientation), static_cast<uint8_t>(orientation >> 8), 0, 0, 0, 0, 0, 0};
    // The length field counts itself but not the marker: 32 bytes of Exif plus 2 give 34, written
    // as 00 22. The file grows by 36 bytes in all.
    size_t length = sizeof(exif) + 2;
    const uint8_t marker[] = {0xFF, 0xE1, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    std::vector<uint8_t> result(jpeg.size() + sizeof(marker) + sizeof(exif));
    // The first two bytes are the SOI, which has to stay in front; the input must hold at least
    // these two.
    auto at = std::copy(jpeg.begin(), jpeg.begin() + 2, result.begin());
    at = std::copy(marker, marker + sizeof(marker), at);
    at = std::copy(exif, exif + sizeof(exif), at);
    std::copy(jpeg.begin() + 2, jpeg.end(), at);
    return result;
}

std::vector<uint8_t> CutWithEnd(const std::vector<uint8_t>& jpeg)
{
    size_t scan = FindSegment(jpeg, [](uint8_t marker) { return marker == 0xDA; });
    if (scan == jpeg.size())
        return {};
    size_t data = scan + 2 + (static_cast<size_t>(jpeg[scan + 2]) << 8 | jpeg[scan + 3]);
    // The scan's data ends at the first 0xFF not followed by a stuffed zero or a restart marker.
    size_t end = data;
    // The mask 0xF8 folds the restart markers 0xD0 to 0xD7 into 0xD0. In a progressive file this
    // stops at the end of the first scan, so the later scans are dropped too.
    while (end + 1 < jpeg.size() && !(jpeg[end] == 0xFF && jpeg[end + 1] != 0x00 && (jpeg[end + 1] & 0xF8) != 0xD0))
        ++end;
    size_t cut = data + (end - data) / 2;
    if (jpeg[cut - 1] == 0xFF)  // not between a 0xFF and its stuffed zero
        --cut;
    std::vector<uint8_t> result(jpeg.begin(), jpeg.begin() + static_cast<ptrdiff_t>(cut));
    result.insert(result.end(), {0xFF, 0xD9});
    return result;
}

std::vector<uint8_t> WithFrameSize(const std::vector<uint8_t>& jpeg, uint16_t width, uint16_t height)
{
    // SOF0 to SOF15, leaving out DHT (0xC4), JPG (0xC8) and DAC (0xCC).
    size_t frame = FindSegment(jpeg, [](uint8_t marker) {
        return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    });
    if (frame == jpeg.size())
        return {};
    std::vector<uint8_t> result = jpeg;
    // The SOF holds marker (2 bytes), length (2) and precision (1) before the height, and the
    // height precedes the width. For 64 x 96 the four bytes become 00 60 00 40.
    result[frame + 5] = static_cast<uint8_t>(height >> 8);
    result[frame + 6] = static_cast<uint8_t>(height);
    result[frame + 7] = static_cast<uint8_t>(width >> 8);
    result[frame + 8] = static_cast<uint8_t>(width);
    return result;
}

std::vector<uint8_t> PngOfSize(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBigEndian32(header, width);
    PutBigEndian32(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
    // The signature's 8 bytes and this chunk's 25 (4 length, 4 type, 13 data, 4 CRC) put the next
    // chunk at byte 33.
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", {0x78, 0x9C, 0x03, 0x00});
    PutChunk(png, "IEND", {});
    return png;
}

QImage Pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The masks wrap each channel at 256. The multipliers are odd, so colours along a row or
    // column repeat only after 256 pixels; larger pictures lose that distinctness.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) & 0xFF, (y * 29 + 5) & 0xFF, (x * 13 + y * 7 + 90) & 0xFF));
    return image;
}

uint32_t OnWhite(QRgb colour)
{
    int alpha = qAlpha(colour);
    auto compose = [alpha](int channel) {
        // Adding 127 rounds to the nearest value: channel 10 at alpha 40 gives 55225 / 255 =
        // 216.6, delivered as 217 instead of 216. Alpha 255 keeps the channel, alpha 0 gives 255.
        return static_cast<uint32_t>((channel * alpha + 255 * (255 - alpha) + 127) / 255);
    };
    return compose(qRed(colour)) << 16 | compose(qGreen(colour)) << 8 | compose(qBlue(colour));
}

int Distance(uint32_t a, uint32_t b)
{
    int largest = 0;
    // The casts to int let a difference go negative before abs; unsigned subtraction would wrap.
    // 0x102030 and 0x122C30 differ by 2, 12 and 0, so the distance is 12.
    for (int shift = 0; shift < 24; shift += 8)
        largest = std::max(largest, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
    return largest;
}

CImgreader::CImgreader()
{
    // The file name is appended directly, so the directory has to end with its separator.
    module = LoadModule(ProgramDirectory() + "imgreader.spi");
    getPluginInfo = reinterpret_cast<GetPluginInfoFunction>(FindEntryPoint(module, "GetPluginInfo"));
    isSupported = reinterpret_cast<IsSupportedFunction>(FindEntryPoint(module, "IsSupported"));
    getPictureInfo = reinterpret_cast<GetPictureInfoFunction>(FindEntryPoint(module, "GetPictureInfo"));
    getPicture = reinterpret_cast<GetPictureFunction>(FindEntryPoint(module, "GetPicture"));
    getPreview = reinterpret_cast<GetPictureFunction>(FindEntryPoint(module, "GetPreview"));
}

CImgreader::~CImgreader()
{
    // The bound function pointers are invalid from here on. Copying is deleted, so one object
    // frees the module once.
    FreeModule(module);
}

Decoded CImgreader::DecodeMemory(const std::vector<uint8_t>& bytes) const
{
    // Empty input still gets a one-byte block, while the length passed on stays 0.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.empty() ? 1 : bytes.size()]);
    if (!bytes.empty())
        std::memcpy(exact.get(), bytes.data(), bytes.size());
    HLOCAL infoHandle = nullptr;
    HLOCAL bitsHandle = nullptr;
    // With 1 as third argument the first is the data and the second its byte count; DecodeFile
    // passes 0, a path and an offset. Only locals are used, so threads can share one object as far
    // as this method goes.
    int32_t result = getPicture(reinterpret_cast<const char*>(exact.get()), static_cast<int32_t>(bytes.size()), 1,
                                &infoHandle, &bitsHandle, nullptr, 0);
    return TakeBlocks(result, infoHandle, bitsHandle);
}

Decoded CImgreader::DecodeFile(const std::string& path, int32_t offset) const
{
    HLOCAL infoHandle = nullptr;
    HLOCAL bitsHandle = nullptr;
    int32_t result = getPicture(path.c_str(), offset, 0, &infoHandle, &bitsHandle, nullptr, 0);
    return TakeBlocks(result, infoHandle, bitsHandle);
}

int32_t CImgreader::Supports(const char* name, const std::vector<uint8_t>& head) const
{
    // The plug-in is handed a full block whatever the head's size: a shorter head is padded with
    // zeros, a longer one cut. The block lives only for the call.
    std::vector<uint8_t> block(SPI_HEAD_BLOCK_SIZE, 0);
    std::copy(head.begin(), head.begin() + static_cast<ptrdiff_t>(std::min(head.size(), block.size())), block.begin());
    return isSupported(name, reinterpret_cast<intptr_t>(block.data()));
}

}  // namespace imgtest
