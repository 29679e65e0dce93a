// CDibImage: loading through the plug-ins, taking over their results, expansion to 24 bits, the
// bottom-up section, resampling and centring on a canvas.
#include "image/DibImage.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "image/PluginList.h"
#include "platform/Bytes.h"
#include "platform/Files.h"
#include "platform/Thread.h"

namespace {

// Offsets of the BITMAPINFOHEADER fields inside info.
constexpr size_t kWidthField = 4;
constexpr size_t kHeightField = 8;
constexpr size_t kBitCountField = 14;
constexpr size_t kCompressionField = 16;
constexpr size_t kSizeImageField = 20;
constexpr size_t kColoursUsedField = 32;
constexpr size_t kInfoHeaderSize = 40;

// imageSize and biSizeImage are 32-bit: no picture may hold more bytes than this.
constexpr uint64_t kMaxPictureBytes = 0x7FFFFFFF;

// The core has no window system to ask; white is the window colour of the desktop themes the
// thumbnails are shown on.
constexpr uint32_t kWindowColour = 0xFFFFFF;

uint64_t Stride24(int64_t width)
{
    return (3 * static_cast<uint64_t>(width) + 3) & ~uint64_t{3};
}

// The DIB row size of a plug-in's rows.
uint64_t SourceStride(int64_t width, int bitCount)
{
    return (static_cast<uint64_t>(width) * static_cast<uint64_t>(bitCount) + 31) / 32 * 4;
}

bool FitsPicture(int32_t width, int32_t height)
{
    return width > 0 && height > 0 && Stride24(width) * static_cast<uint64_t>(height) <= kMaxPictureBytes;
}

bool WithinPluginLimits(int32_t width, int32_t height)
{
    // A result beyond the interface's limits, from a faulty plug-in, is refused before its
    // gigabytes of 24-bit pixels are taken.
    return SpiPictureFits(width, height);
}

// A zero-filled buffer, or null when the memory is not there.
std::unique_ptr<uint8_t[]> AllocateBytes(uint64_t size)
{
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[static_cast<size_t>(size)]());
}

// A buffer left as it is, for one that is written whole right away: clearing it first would only
// write every byte twice. Null when the memory is not there.
std::unique_ptr<uint8_t[]> AllocateUncleared(uint64_t size)
{
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
}

std::string LowerCase(const char* text)
{
    std::string lower = text;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// Copies height rows of stride bytes, the first row of from becoming the last of to. A large
// picture's copy is held up by memory, not by one core, so it goes in bands of rows on all of
// them; a small one (a thumbnail's, an icon's) is done before a thread could start.
void CopyFlipped(uint8_t* to, const uint8_t* from, uint64_t stride, int32_t height)
{
    constexpr uint64_t kSharedCopy = 1 << 20;
    auto copy = [=](size_t first, size_t end) {
        for (size_t i = first; i < end; ++i)
            std::memcpy(to + (static_cast<size_t>(height) - 1 - i) * stride, from + i * stride, stride);
    };
    const size_t rows = static_cast<size_t>(std::max(height, 0));
    if (stride * rows < kSharedCopy)
        copy(0, rows);
    else
        SplitAcrossCores(rows, copy);
}

}  // namespace

CDibImage::CDibImage() = default;

CDibImage::~CDibImage() = default;

void CDibImage::Discard()
{
    bits.reset();
    section.reset();
    fromCipher = false;
    std::memset(info, 0, sizeof(info));
    bitmap = BitmapDescription();
    imageSize = 0;
}

CDibSection* CDibImage::Load(const char* path, int32_t reducedSide)
{
    Discard();
    if (!path)
        return nullptr;
    std::string lower = LowerCase(path);
    if (CDibSection* loaded = LoadViaPlugin(path, reducedSide))
        return loaded;
    // The plug-ins are asked first, also for cipher files; ".kld" anywhere in the name counts.
    if (lower.find(".kld") != std::string::npos) {
        if (CDibSection* loaded = LoadCipherFile(path))
            return loaded;
    }
    Discard();
    return nullptr;
}

CDibSection* CDibImage::LoadViaPlugin(const char* path, int32_t reducedSide)
{
    uint8_t block[SPI_HEAD_BLOCK_SIZE];
    CSpiPluginList* plugin = nullptr;
    if (path && ReadFileHead(path, block, sizeof(block)) && std::strchr(path, '.'))
        plugin = g_pluginList.FindForFile(path, block);
    std::vector<uint8_t> file;
    if (!plugin || !ReadWholeFile(path, file, kLargestPictureFile) || file.empty()) {
        Discard();
        return nullptr;
    }
    // A plug-in that accepts the file but cannot decode it hands it on to the next that accepts it.
    for (; plugin; plugin = plugin->FindForFile(path, block)) {
        if (CDibSection* decoded = DecodeWith(*plugin, file.data(), static_cast<int32_t>(file.size()), reducedSide))
            return decoded;
    }
    return nullptr;
}

CDibSection* CDibImage::LoadFromMemory(const char* name, const uint8_t* data, int32_t length)
{
    CSpiPluginList* plugin = data && length > 0 ? g_pluginList.FindForMemory(name, data, length) : nullptr;
    for (; plugin; plugin = plugin->FindForMemory(name, data, length)) {
        if (CDibSection* decoded = DecodeWith(*plugin, data, length))
            return decoded;
    }
    Discard();
    return nullptr;
}

CDibSection* CDibImage::DecodeWith(const CSpiPluginList& plugin, const uint8_t* data, int32_t length, int32_t reducedSide)
{
    HLOCAL infoHandle = nullptr;
    HLOCAL bitsHandle = nullptr;
    uint32_t flag = SPI_INPUT_MEMORY | SpiReduceFlag(reducedSide);
    if (plugin.getPicture(reinterpret_cast<const char*>(data), length, flag, &infoHandle, &bitsHandle, nullptr, 0) !=
        SPI_SUCCESS) {
        Discard();
        return nullptr;
    }
    return TakeOver(infoHandle, bitsHandle);
}

CDibSection* CDibImage::TakeOver(HLOCAL infoHandle, HLOCAL bitsHandle)
{
    bool cipher = fromCipher;
    Discard();
    fromCipher = cipher;
    const uint8_t* infoBytes = static_cast<const uint8_t*>(LocalLock(infoHandle));
    const uint8_t* rows = static_cast<const uint8_t*>(LocalLock(bitsHandle));
    size_t infoSize = LocalSize(infoHandle);
    bool taken = false;
    if (infoBytes && rows && infoSize >= kInfoHeaderSize) {
        std::memcpy(info, infoBytes, std::min(infoSize, sizeof(info)));
        int32_t width = ReadInt32(info + kWidthField);
        int32_t height = ReadInt32(info + kHeightField);
        int bitCount = ReadUint16(info + kBitCountField);
        bool knownDepth = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
                          bitCount == 32;
        // Top-down rows (negative height) and compressed or bit-field rows are not taken.
        if (knownDepth && ReadInt32(info + kCompressionField) == 0 && FitsPicture(width, height) &&
            WithinPluginLimits(width, height)) {
            uint64_t stride = SourceStride(width, bitCount);
            uint64_t size = stride * static_cast<uint64_t>(height);
            if (size <= kMaxPictureBytes && size <= LocalSize(bitsHandle))
                bits = AllocateUncleared(size);
            if (bits) {
                CopyFlipped(bits.get(), rows, stride, height);
                taken = true;
            }
        }
    }
    LocalUnlock(infoHandle);
    LocalUnlock(bitsHandle);
    LocalFree(infoHandle);
    if (bitsHandle != infoHandle)  // a faulty plug-in must not make the host free a block twice
        LocalFree(bitsHandle);
    if (!taken || !ExpandTo24()) {
        Discard();
        return nullptr;
    }
    return CreateSection();
}

bool CDibImage::ExpandTo24()
{
    int bitCount = ReadUint16(info + kBitCountField);
    if (bitCount == 24)
        return true;
    int32_t width = ReadInt32(info + kWidthField);
    int32_t height = ReadInt32(info + kHeightField);
    uint64_t sourceStride = SourceStride(width, bitCount);
    uint64_t stride = Stride24(width);
    std::unique_ptr<uint8_t[]> expanded = AllocateBytes(stride * static_cast<uint64_t>(height));
    if (!expanded)
        return false;

    // Indexes past the colour table take its last entry, so a broken picture never reads beyond
    // the table; entries the plug-in did not supply are zero (black).
    uint32_t colours = ReadUint32(info + kColoursUsedField);
    if (bitCount <= 8 && (colours == 0 || colours > (1u << bitCount)))
        colours = 1u << bitCount;
    colours = std::min(colours, 256u);
    const uint8_t* table = info + kInfoHeaderSize;

    for (int32_t i = 0; i < height; ++i) {
        const uint8_t* source = bits.get() + i * sourceStride;
        uint8_t* target = expanded.get() + i * stride;
        for (int32_t x = 0; x < width; ++x, target += 3) {
            uint32_t index;
            switch (bitCount) {
            case 1:
                index = source[x / 8] >> (7 - x % 8) & 1;
                break;
            case 4:
                index = x % 2 == 0 ? source[x / 2] >> 4 : source[x / 2] & 0x0F;
                break;
            case 8:
                index = source[x];
                break;
            case 16: {
                // Rows without bit fields are 5-5-5; each channel is widened so that 31 gives 255.
                uint16_t value = ReadUint16(source + 2 * x);
                uint8_t channels[3] = {static_cast<uint8_t>(value & 31), static_cast<uint8_t>(value >> 5 & 31),
                                       static_cast<uint8_t>(value >> 10 & 31)};
                for (int c = 0; c < 3; ++c)
                    target[c] = static_cast<uint8_t>(channels[c] << 3 | channels[c] >> 2);
                continue;
            }
            default:  // 32: blue, green, red and an unused byte
                std::memcpy(target, source + 4 * x, 3);
                continue;
            }
            std::memcpy(target, table + 4 * std::min(index, colours - 1), 3);
        }
    }
    bits = std::move(expanded);
    info[kBitCountField] = 24;
    info[kBitCountField + 1] = 0;
    return true;
}

CDibSection* CDibImage::CreateSection()
{
    section.reset();
    int32_t width = ReadInt32(info + kWidthField);
    int32_t height = ReadInt32(info + kHeightField);
    uint64_t stride = Stride24(width);
    auto created = std::make_unique<CDibSection>();
    created->pixels = AllocateUncleared(stride * static_cast<uint64_t>(height));
    if (!created->pixels) {
        Discard();
        return nullptr;
    }
    created->width = width;
    created->height = height;
    created->stride = static_cast<int32_t>(stride);
    CopyFlipped(created->pixels.get(), bits.get(), stride, height);

    bitmap.bmType = 0;
    bitmap.bmWidth = width;
    bitmap.bmHeight = height;
    bitmap.bmWidthBytes = created->stride;
    bitmap.bmPlanes = 1;
    bitmap.bmBitsPixel = 24;
    bitmap.bmBits = created->pixels.get();
    imageSize = static_cast<int32_t>(stride * static_cast<uint64_t>(height));
    info[kBitCountField] = 24;
    info[kBitCountField + 1] = 0;
    WriteInt32(info + kSizeImageField, imageSize);
    section = std::move(created);
    return section.get();
}

CDibSection* CDibImage::Scale(int32_t width, int32_t height)
{
    if (!section)
        return nullptr;
    int32_t sourceWidth = bitmap.bmWidth;
    int32_t sourceHeight = bitmap.bmHeight;
    if (width == sourceWidth && height == sourceHeight)
        return section.get();
    if (!FitsPicture(width, height))
        return nullptr;
    uint64_t stride = Stride24(width);
    std::unique_ptr<uint8_t[]> scaled = AllocateBytes(stride * static_cast<uint64_t>(height));
    if (!scaled)
        return nullptr;
    // A target one pixel wide or high samples the first column or row: output column j always
    // lies at j x step, and step would divide by zero.
    double stepX = width > 1 ? static_cast<double>(sourceWidth - 1) / (width - 1) : 0.0;
    double stepY = height > 1 ? static_cast<double>(sourceHeight - 1) / (height - 1) : 0.0;
    // Every output column samples the same source columns in every row: place them once.
    std::vector<SamplePosition> columns(static_cast<size_t>(width));
    for (int32_t j = 0; j < width; ++j)
        columns[j] = PlaceSample(j * stepX, sourceWidth);
    for (int32_t i = 0; i < height; ++i) {
        uint8_t* row = scaled.get() + i * stride;
        SamplePosition place = PlaceSample(i * stepY, sourceHeight);
        for (int32_t j = 0; j < width; ++j)
            SampleBilinear(columns[j], place, row + 3 * j);
    }
    bits = std::move(scaled);
    WriteInt32(info + kWidthField, width);
    WriteInt32(info + kHeightField, height);
    return CreateSection();
}

CDibImage::SamplePosition CDibImage::PlaceSample(double coordinate, int32_t size)
{
    // Samples on the last column or row blend 0.9999 of it with 0.0001 of the one before.
    if (coordinate >= size - 1)
        coordinate = size - 1.0001;
    // A source one pixel wide or high has no neighbour to blend with: its only column or row is
    // taken whole, and the neighbour is clamped to it.
    coordinate = std::max(coordinate, 0.0);
    int32_t index = static_cast<int32_t>(coordinate);
    return {index, std::min(index + 1, size - 1), coordinate - index};
}

void CDibImage::SampleBilinear(const SamplePosition& column, const SamplePosition& row, uint8_t* pixel) const
{
    uint64_t stride = Stride24(bitmap.bmWidth);
    const uint8_t* top = bits.get() + row.index * stride;
    const uint8_t* bottom = bits.get() + row.next * stride;
    int32_t ix = column.index;
    int32_t nextX = column.next;
    double fx = column.fraction;
    double fy = row.fraction;
    for (int c = 0; c < 3; ++c) {
        double v = top[3 * ix + c] * (1 - fx) * (1 - fy) + top[3 * nextX + c] * fx * (1 - fy) +
                   bottom[3 * ix + c] * (1 - fx) * fy + bottom[3 * nextX + c] * fx * fy;
        pixel[c] = static_cast<uint8_t>(static_cast<int>(v));
    }
}

CDibSection* CDibImage::CenterOnCanvas(int32_t width, int32_t height, uint32_t background)
{
    if (!section || !FitsPicture(width, height))
        return nullptr;
    if (background == 0xFFFFFFFFu)
        background = kWindowColour;
    int32_t sourceWidth = bitmap.bmWidth;
    int32_t sourceHeight = bitmap.bmHeight;
    uint64_t sourceStride = Stride24(sourceWidth);
    uint64_t stride = Stride24(width);
    std::unique_ptr<uint8_t[]> canvas = AllocateBytes(stride * static_cast<uint64_t>(height));
    if (!canvas)
        return nullptr;
    int64_t top = sourceHeight / 2 - height / 2;
    int64_t left = sourceWidth / 2 - width / 2;
    const uint8_t fill[3] = {static_cast<uint8_t>(background >> 16), static_cast<uint8_t>(background >> 8),
                             static_cast<uint8_t>(background)};
    for (int32_t i = 0; i < height; ++i) {
        int64_t sourceRow = top + i;
        bool rowInside = sourceRow >= 0 && sourceRow < sourceHeight;
        uint8_t* target = canvas.get() + i * stride;
        for (int32_t j = 0; j < width; ++j, target += 3) {
            int64_t sourceColumn = left + j;
            if (rowInside && sourceColumn >= 0 && sourceColumn < sourceWidth)
                std::memcpy(target, bits.get() + sourceRow * sourceStride + 3 * sourceColumn, 3);
            else
                std::memcpy(target, fill, 3);
        }
    }
    bits = std::move(canvas);
    WriteInt32(info + kWidthField, width);
    WriteInt32(info + kHeightField, height);
    return CreateSection();
}

int32_t IsPictureFile(const char* name)
{
    if (!name)
        return 0;
    std::string lower = LowerCase(name);
    size_t dot = lower.rfind('.');
    if (dot != std::string::npos && lower.compare(dot, std::string::npos, ".kld") == 0)
        return 1;
    // Listed are files of a kind a plug-in declares (as the file dialogs offer them) whose content
    // a plug-in accepts; other names are not even opened.
    if (!g_pluginList.ReadsExtension(name))
        return 0;
    uint8_t block[SPI_HEAD_BLOCK_SIZE];
    if (!ReadFileHead(name, block, sizeof(block)))
        return 0;
    return g_pluginList.FindForFile(name, block) ? 1 : 0;
}

PictureFault DiagnosePicture(const char* path)
{
    if (!path || !FileExists(path))
        return PictureFault::Missing;
    if (!FileExistsWithin(path, kLargestPictureFile))
        return PictureFault::TooLarge;
    return IsPictureFile(path) ? PictureFault::Damaged : PictureFault::NotAPicture;
}
