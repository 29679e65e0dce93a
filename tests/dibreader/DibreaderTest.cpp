// Tests of the BMP plug-in through its exported entry points, loaded as the host loads it.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../support/BmpWriter.h"
#include "../support/ScratchFolder.h"
#include "PluginInterface.h"
#include "platform/Files.h"
#include "platform/Module.h"

namespace {

class DibreaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        module = LoadModule(ProgramDirectory() + "dibreader.spi");
        ASSERT_NE(module, nullptr);
        getPluginInfo = reinterpret_cast<GetPluginInfoFunction>(FindEntryPoint(module, "GetPluginInfo"));
        isSupported = reinterpret_cast<IsSupportedFunction>(FindEntryPoint(module, "IsSupported"));
        getPictureInfo = reinterpret_cast<GetPictureInfoFunction>(FindEntryPoint(module, "GetPictureInfo"));
        getPicture = reinterpret_cast<GetPictureFunction>(FindEntryPoint(module, "GetPicture"));
        getPreview = reinterpret_cast<GetPictureFunction>(FindEntryPoint(module, "GetPreview"));
        ASSERT_TRUE(getPluginInfo && isSupported && getPictureInfo && getPicture && getPreview);
    }
    void TearDown() override { FreeModule(module); }

    // A decoded picture: the two blocks copied out, or the error code.
    struct Decoded {
        int32_t result = -100;
        std::vector<uint8_t> info;
        std::vector<uint8_t> rows;
    };

    static Decoded TakeBlocks(int32_t result, HLOCAL infoHandle, HLOCAL bitsHandle)
    {
        Decoded decoded;
        decoded.result = result;
        if (result != SPI_SUCCESS)
            return decoded;
        auto* info = static_cast<uint8_t*>(LocalLock(infoHandle));
        auto* rows = static_cast<uint8_t*>(LocalLock(bitsHandle));
        decoded.info.assign(info, info + LocalSize(infoHandle));
        decoded.rows.assign(rows, rows + LocalSize(bitsHandle));
        LocalUnlock(infoHandle);
        LocalUnlock(bitsHandle);
        LocalFree(infoHandle);
        LocalFree(bitsHandle);
        return decoded;
    }

    // Decodes from an exact-size heap copy of the bytes, so that any read past them is caught.
    Decoded DecodeMemory(const std::vector<uint8_t>& bytes) const
    {
        std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() ? bytes.size() : 1]);
        if (!bytes.empty())
            std::memcpy(exact.get(), bytes.data(), bytes.size());
        HLOCAL infoHandle = nullptr;
        HLOCAL bitsHandle = nullptr;
        int32_t result = getPicture(reinterpret_cast<const char*>(exact.get()), static_cast<int32_t>(bytes.size()),
                                    1, &infoHandle, &bitsHandle, nullptr, 0);
        return TakeBlocks(result, infoHandle, bitsHandle);
    }

    Decoded DecodeFile(const std::string& path, int32_t offset) const
    {
        HLOCAL infoHandle = nullptr;
        HLOCAL bitsHandle = nullptr;
        int32_t result = getPicture(path.c_str(), offset, 0, &infoHandle, &bitsHandle, nullptr, 0);
        return TakeBlocks(result, infoHandle, bitsHandle);
    }

    ModuleHandle module = nullptr;
    GetPluginInfoFunction getPluginInfo = nullptr;
    IsSupportedFunction isSupported = nullptr;
    GetPictureInfoFunction getPictureInfo = nullptr;
    GetPictureFunction getPicture = nullptr;
    GetPictureFunction getPreview = nullptr;
};

uint32_t FieldAt(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

BmpPicture Paletted(int32_t width, int32_t height, uint16_t bitCount, bool coloursUsed)
{
    BmpPicture picture;
    picture.width = width;
    picture.height = height;
    picture.bitCount = bitCount;
    picture.coloursUsed = coloursUsed;
    uint32_t colours = 1u << bitCount;
    for (uint32_t i = 0; i < colours; ++i)
        picture.palette.push_back(i * 0x010203u);
    picture.pixel = [colours](int32_t x, int32_t y) { return static_cast<uint32_t>(x * 7 + y * 3) % colours; };
    return picture;
}

BmpPicture TrueColour(int32_t width, int32_t height, uint16_t bitCount)
{
    BmpPicture picture;
    picture.width = width;
    picture.height = height;
    picture.bitCount = bitCount;
    picture.pixel = [](int32_t x, int32_t y) { return static_cast<uint32_t>(x * 0x030507 + y * 0x110D0B); };
    return picture;
}

}  // namespace

// Each information text is copied with its NUL, cut to the buffer, and unknown indexes copy nothing.
TEST_F(DibreaderTest, PluginInfoTextsAreCutToTheBuffer)
{
    struct Case {
        int32_t index;
        int32_t bufferLength;
        int32_t result;
        const char* bytes;
    } cases[] = {
        {0, 5, 5, "00IN"},
        {0, 3, 3, "00I"},
        {0, 64, 5, "00IN"},
        {1, 64, 19, "dibreader Ver 0.01"},
        {2, 64, 6, "*.BMP"},
        {3, 64, 13, "test Plug-in"},
        {4, 64, 0, ""},
        {-1, 64, 0, ""},
        {0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        char buffer[64];
        std::memset(buffer, 0x5A, sizeof(buffer));
        EXPECT_EQ(getPluginInfo(c.index, buffer, c.bufferLength), c.result) << c.index << "/" << c.bufferLength;
        EXPECT_EQ(std::memcmp(buffer, c.bytes, static_cast<size_t>(c.result)), 0) << c.index;
        EXPECT_EQ(buffer[c.result], 0x5A) << "nothing written beyond the count, index " << c.index;
    }
}

// A picture is accepted only when it starts with "BM" and ".bmp" appears in its lower-cased name.
TEST_F(DibreaderTest, IsSupportedNeedsMagicAndName)
{
    struct Case {
        const char* name;
        const char* start;
        int32_t result;
    } cases[] = {
        {"PHOTO.BMP", "BM", 1}, {"photo.bmp", "BM", 1}, {"logo.dat", "BM", 0},
        {"a.bmp.bak", "BM", 1}, {"fake.bmp", "PK", 0},  {"nodot", "BM", 0},
    };
    std::vector<uint8_t> head(SPI_HEAD_BLOCK_SIZE, 0);
    for (const Case& c : cases) {
        head[0] = static_cast<uint8_t>(c.start[0]);
        head[1] = static_cast<uint8_t>(c.start[1]);
        EXPECT_EQ(isSupported(c.name, reinterpret_cast<intptr_t>(head.data())), c.result) << c.name;
    }
}

// A small head value is an open file descriptor whose first bytes decide; a bad descriptor is refused.
TEST_F(DibreaderTest, IsSupportedReadsAnOpenFile)
{
    ScratchFolder folder;
    std::string bmp = folder.Write("a.bmp", WriteBmp(TrueColour(2, 2, 24)));
    std::string other = folder.Write("b.bmp", {'P', 'K', 3, 4});
    int bmpFile = open(bmp.c_str(), O_RDONLY);
    int otherFile = open(other.c_str(), O_RDONLY);
    ASSERT_GE(bmpFile, 0);
    ASSERT_GE(otherFile, 0);
    lseek(bmpFile, 10, SEEK_SET);  // the plug-in reads from the start wherever the file stands
    EXPECT_EQ(isSupported("a.bmp", bmpFile), 1);
    EXPECT_EQ(isSupported("b.bmp", otherFile), 0);
    close(bmpFile);
    close(otherFile);
    EXPECT_EQ(isSupported("a.bmp", bmpFile), 0);  // closed by now
    EXPECT_EQ(isSupported("a.bmp", -1), 0);
}

// Every bit count and width gives rows of the DIB size, a recomputed biSizeImage, and the file's rows.
TEST_F(DibreaderTest, DecodesRowsOfEveryDepth)
{
    struct Case {
        BmpPicture picture;
        size_t stride;
    } cases[] = {
        {TrueColour(33, 3, 24), 100}, {Paletted(33, 2, 1, true), 8},  {Paletted(1, 1, 1, false), 4},
        {Paletted(7, 3, 4, true), 4}, {Paletted(5, 4, 4, false), 4},  {Paletted(5, 2, 8, true), 8},
        {Paletted(3, 5, 8, false), 4}, {TrueColour(1, 1, 24), 4},     {TrueColour(3, 2, 16), 8},
        {TrueColour(3, 2, 32), 12},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = WriteBmp(c.picture);
        PutUint32(file, 34, 12345);  // a stored biSizeImage that must not survive
        Decoded decoded = DecodeMemory(file);
        SCOPED_TRACE(testing::Message() << c.picture.width << "x" << c.picture.height << "x" << c.picture.bitCount);
        ASSERT_EQ(decoded.result, SPI_SUCCESS);
        ASSERT_EQ(decoded.info.size(), 1068u);
        size_t size = c.stride * c.picture.height;
        EXPECT_EQ(FieldAt(decoded.info, 20), size);
        ASSERT_EQ(decoded.rows.size(), size);
        size_t rowOffset = BmpRowOffset(c.picture);
        EXPECT_TRUE(std::equal(decoded.rows.begin(), decoded.rows.end(), file.begin() + rowOffset));
        EXPECT_TRUE(std::equal(decoded.info.begin(), decoded.info.begin() + 20, file.begin() + 14));
        size_t table = 4 * BmpTableEntries(c.picture);
        EXPECT_TRUE(std::equal(decoded.info.begin() + 40, decoded.info.begin() + 40 + table, file.begin() + 54));
    }
}

// An 8-bit picture with biClrUsed 0 has its rows at byte 1078; the file header's row offset is ignored.
TEST_F(DibreaderTest, FullTableRowsStartAt1078)
{
    BmpPicture picture = Paletted(4, 2, 8, false);
    std::vector<uint8_t> file = WriteBmp(picture);
    ASSERT_EQ(BmpRowOffset(picture), 1078u);
    PutUint32(file, 10, 54);
    Decoded decoded = DecodeMemory(file);
    ASSERT_EQ(decoded.result, SPI_SUCCESS);
    EXPECT_TRUE(std::equal(decoded.rows.begin(), decoded.rows.end(), file.begin() + 1078));
}

// A BMP embedded at an offset of a larger file decodes as it does from memory.
TEST_F(DibreaderTest, FileInputReadsAtAnOffset)
{
    ScratchFolder folder;
    std::vector<uint8_t> bmp = WriteBmp(Paletted(9, 3, 4, true));
    std::vector<uint8_t> file(37 + bmp.size() + 50, 0xEE);
    std::copy(bmp.begin(), bmp.end(), file.begin() + 37);
    std::string path = folder.Write("pack.dat", file);
    Decoded fromFile = DecodeFile(path, 37);
    Decoded fromMemory = DecodeMemory(bmp);
    ASSERT_EQ(fromFile.result, SPI_SUCCESS);
    ASSERT_EQ(fromMemory.result, SPI_SUCCESS);
    EXPECT_EQ(fromFile.rows, fromMemory.rows);
    EXPECT_TRUE(std::equal(fromFile.info.begin(), fromFile.info.begin() + 40 + 64, fromMemory.info.begin()));

    EXPECT_EQ(DecodeFile(folder.path + "missing.bmp", 0).result, SPI_FILE_READ_ERROR);
    EXPECT_NE(DecodeFile(path, -5).result, SPI_SUCCESS);
    EXPECT_NE(DecodeFile(path, static_cast<int32_t>(file.size()) - 20).result, SPI_SUCCESS);
}

// A BMP shorter than 1,082 bytes fills the info block with what it has and zeros behind.
TEST_F(DibreaderTest, ShortBmpLeavesTheRestOfTheInfoBlockZero)
{
    std::vector<uint8_t> file = WriteBmp(TrueColour(2, 2, 24));
    ASSERT_EQ(file.size(), 70u);
    Decoded decoded = DecodeMemory(file);
    ASSERT_EQ(decoded.result, SPI_SUCCESS);
    EXPECT_TRUE(std::equal(decoded.info.begin() + 40, decoded.info.begin() + 56, file.begin() + 54));
    EXPECT_TRUE(std::all_of(decoded.info.begin() + 56, decoded.info.end(), [](uint8_t b) { return b == 0; }));
}

// Behind a longer header the colour table is moved to follow the first 40 bytes, as the host reads it.
TEST_F(DibreaderTest, ColourTableBehindALongerHeader)
{
    BmpPicture plain = Paletted(5, 3, 8, true);
    BmpPicture longer = plain;
    longer.headerSize = 108;
    Decoded expected = DecodeMemory(WriteBmp(plain));
    Decoded decoded = DecodeMemory(WriteBmp(longer));
    ASSERT_EQ(decoded.result, SPI_SUCCESS);
    EXPECT_EQ(FieldAt(decoded.info, 0), 40u);
    EXPECT_TRUE(std::equal(decoded.info.begin() + 40, decoded.info.begin() + 40 + 1024, expected.info.begin() + 40));
    EXPECT_EQ(decoded.rows, expected.rows);

    ScratchFolder folder;
    Decoded fromFile = DecodeFile(folder.Write("v4.bmp", WriteBmp(longer)), 0);
    ASSERT_EQ(fromFile.result, SPI_SUCCESS);
    EXPECT_EQ(fromFile.info, decoded.info);
}

// A file cut short anywhere (file header, info header, colour table, rows) is refused from memory
// and from a file, and nothing is read beyond the bytes given.
TEST_F(DibreaderTest, TruncatedFilesAreRefused)
{
    ScratchFolder folder;
    for (const BmpPicture& picture : {Paletted(5, 3, 8, true), TrueColour(3, 2, 24), Paletted(9, 2, 1, false)}) {
        std::vector<uint8_t> file = WriteBmp(picture);
        size_t rows = BmpRowOffset(picture);
        for (size_t length = 0; length < file.size(); ++length) {
            std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<ptrdiff_t>(length));
            EXPECT_NE(DecodeMemory(cut).result, SPI_SUCCESS) << length;
            // Files are slower to write: one cut inside each region and at its edges.
            bool edge = length < 2 || length == 13 || length == 14 || length == 30 || length == 53 ||
                        length == 54 || length == rows - 1 || length == rows || length + 1 == file.size();
            if (edge) {
                EXPECT_NE(DecodeFile(folder.Write("cut.bmp", cut), 0).result, SPI_SUCCESS) << length;
            }
        }
    }
}

// Headers this plug-in cannot honour (sizes, depths, compression, top-down rows) are refused.
TEST_F(DibreaderTest, MalformedHeadersAreRefused)
{
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        bool sixteenBits;
    } cases[] = {
        {"zero width", 18, 0, false},
        {"negative width", 18, 0xFFFFFFFB, false},
        {"zero height", 22, 0, false},
        {"negative height", 22, 0xFFFFFFFD, false},
        {"huge width", 18, 0x7FFFFFFF, false},
        {"huge height", 22, 0x7FFFFFFF, false},
        {"bit count 0", 28, 0, true},
        {"bit count 2", 28, 2, true},
        {"bit count 7", 28, 7, true},
        {"bit count 64", 28, 64, true},
        {"run-length 8", 30, 1, false},
        {"run-length 4", 30, 2, false},
        {"bit fields", 30, 3, false},
        {"core header", 14, 12, false},
        {"huge header", 14, 0xFFFFFFF0, false},
        {"huge table", 46, 0xFFFFFFFF, false},
        {"table past the end", 46, 300, false},
    };
    std::vector<uint8_t> base = WriteBmp(Paletted(5, 3, 8, true));
    for (const Case& c : cases) {
        std::vector<uint8_t> file = base;
        if (c.sixteenBits)
            PutUint16(file, c.at, static_cast<uint16_t>(c.value));
        else
            PutUint32(file, c.at, c.value);
        EXPECT_NE(DecodeMemory(file).result, SPI_SUCCESS) << c.what;
    }
    EXPECT_EQ(DecodeMemory(base).result, SPI_SUCCESS) << "the unchanged file decodes";
}

// GetPictureInfo reads the size and depth from memory and from a file; GetPreview is not there.
TEST_F(DibreaderTest, PictureInfoAndPreview)
{
    std::vector<uint8_t> file = WriteBmp(Paletted(33, 7, 4, true));
    PictureInfo info;
    std::memset(&info, 0xAB, sizeof(info));
    ASSERT_EQ(getPictureInfo(reinterpret_cast<const char*>(file.data()), static_cast<int32_t>(file.size()), 1, &info),
              SPI_SUCCESS);
    EXPECT_EQ(info.width, 33);
    EXPECT_EQ(info.height, 7);
    EXPECT_EQ(info.colourDepth, 4);
    EXPECT_EQ(info.left, 0);
    uint32_t textHandle = info.textHandle;  // packed: no reference to the field itself
    EXPECT_EQ(textHandle, 0u);

    ScratchFolder folder;
    std::vector<uint8_t> packed(11 + file.size(), 0);
    std::copy(file.begin(), file.end(), packed.begin() + 11);
    PictureInfo fromFile;
    ASSERT_EQ(getPictureInfo(folder.Write("p.bin", packed).c_str(), 11, 0, &fromFile), SPI_SUCCESS);
    EXPECT_EQ(std::memcmp(&info, &fromFile, sizeof(info)), 0);
    EXPECT_EQ(getPictureInfo((folder.path + "missing.bmp").c_str(), 0, 0, &fromFile), SPI_FILE_READ_ERROR);

    HLOCAL infoHandle = nullptr;
    HLOCAL bitsHandle = nullptr;
    EXPECT_EQ(getPreview(reinterpret_cast<const char*>(file.data()), static_cast<int32_t>(file.size()), 1,
                         &infoHandle, &bitsHandle, nullptr, 0),
              SPI_NOT_IMPLEMENTED);
}

// In memory, GetPictureInfo takes its offset argument as the block's size: a block too short for
// the two headers is refused without reading it, one just long enough is read, and no read goes
// past the block (an exact-size heap copy shows any that would).
TEST_F(DibreaderTest, PictureInfoInMemoryStaysInsideTheBlock)
{
    std::vector<uint8_t> file = WriteBmp(TrueColour(6, 5, 24));
    struct Case {
        int32_t size;
        int32_t result;
    };
    const Case cases[] = {{-1, SPI_DATA_BROKEN}, {0, SPI_DATA_BROKEN}, {2, SPI_DATA_BROKEN},
                          {30, SPI_DATA_BROKEN}, {53, SPI_DATA_BROKEN}, {54, SPI_SUCCESS}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        size_t kept = static_cast<size_t>(std::max(c.size, 1));
        std::unique_ptr<uint8_t[]> exact(new uint8_t[kept]);
        std::memcpy(exact.get(), file.data(), std::min(kept, file.size()));
        PictureInfo info;
        std::memset(&info, 0xAB, sizeof(info));
        EXPECT_EQ(getPictureInfo(reinterpret_cast<const char*>(exact.get()), c.size, 1, &info), c.result);
        if (c.result == SPI_SUCCESS) {
            EXPECT_EQ(info.width, 6);
            EXPECT_EQ(info.height, 5);
            EXPECT_EQ(info.colourDepth, 24);
        }
    }
}

// Pictures over 16,384 pixels a side or 64 megapixels are refused from their header, as the other
// plug-in and the host refuse them, before any row is read or any block taken for them: from a
// file and from memory (the file mapped, its rows never touched), and by GetPictureInfo. The files
// are sparse, so even the 84 MB of a 26,000 x 26,000 picture take no room. Pictures at the limits
// decode.
TEST_F(DibreaderTest, PicturesBeyondTheLimitsAreRefusedBeforeDecoding)
{
    struct Case {
        int32_t width;
        int32_t height;
        int32_t result;
    } cases[] = {
        {16385, 1, SPI_OUT_OF_MEMORY},    {1, 16385, SPI_OUT_OF_MEMORY}, {8193, 8193, SPI_OUT_OF_MEMORY},
        {26000, 26000, SPI_OUT_OF_MEMORY}, {16384, 1, SPI_SUCCESS},       {1, 16384, SPI_SUCCESS},
        {16384, 4096, SPI_SUCCESS},
    };
    ScratchFolder folder;
    ASSERT_FALSE(folder.path.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        BmpPicture header;
        header.width = c.width;
        header.height = 0;  // no rows written: the file is cut to its full length below
        header.bitCount = 1;
        header.palette = {0x000000, 0xFFFFFF};
        std::vector<uint8_t> start = WriteBmp(header);
        PutUint32(start, 22, static_cast<uint32_t>(c.height));
        off_t length = static_cast<off_t>(start.size() + BmpStride(c.width, 1) * static_cast<size_t>(c.height));
        std::string path = folder.Write("large.bmp", start);
        int file = open(path.c_str(), O_RDONLY);
        ASSERT_GE(file, 0);
        ASSERT_EQ(truncate(path.c_str(), length), 0);
        void* mapped = mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_PRIVATE, file, 0);
        close(file);
        ASSERT_NE(mapped, MAP_FAILED);

        HLOCAL infoHandle = nullptr;
        HLOCAL bitsHandle = nullptr;
        int32_t result = getPicture(static_cast<const char*>(mapped), static_cast<int32_t>(length), 1, &infoHandle,
                                    &bitsHandle, nullptr, 0);
        Decoded fromMemory = TakeBlocks(result, infoHandle, bitsHandle);
        EXPECT_EQ(fromMemory.result, c.result);
        EXPECT_EQ(DecodeFile(path, 0).result, c.result);
        PictureInfo info;
        EXPECT_EQ(getPictureInfo(static_cast<const char*>(mapped), static_cast<int32_t>(length), 1, &info), c.result);
        EXPECT_EQ(getPictureInfo(path.c_str(), 0, 0, &info), c.result);
        if (c.result == SPI_SUCCESS) {
            EXPECT_EQ(info.width, c.width);
            EXPECT_EQ(info.height, c.height);
            EXPECT_EQ(fromMemory.rows.size(), BmpStride(c.width, 1) * static_cast<size_t>(c.height));
        }
        munmap(mapped, static_cast<size_t>(length));
    }
}
