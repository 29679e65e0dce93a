// The host hands a picture that the first accepting plug-in fails to decode to the next one that
// accepts it: BMP variants that dibreader refuses (top-down, run-length, bit fields) are decoded
// by imgreader, generated here and from the BMP Suite when it is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../support/BmpWriter.h"
#include "../support/ImagePixels.h"
#include "../support/ScratchFolder.h"
#include "image/DibImage.h"
#include "image/PluginList.h"
#include "platform/Files.h"

namespace {

const CSpiPluginList* Dibreader()
{
    for (const CSpiPluginList* plugin = g_pluginList.next.get(); plugin; plugin = plugin->next.get())
        if (plugin->path == ProgramDirectory() + "dibreader.spi")
            return plugin;
    return nullptr;
}

// True when dibreader, asked directly, refuses the bytes.
bool DibreaderRefuses(const std::vector<uint8_t>& bytes)
{
    HLOCAL info = nullptr;
    HLOCAL bits = nullptr;
    int32_t result = Dibreader()->getPicture(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<int32_t>(bytes.size()), 1, &info, &bits, nullptr, 0);
    if (result == SPI_SUCCESS) {
        LocalFree(info);
        LocalFree(bits);
    }
    return result != SPI_SUCCESS;
}

std::vector<uint32_t> Expected(const BmpPicture& picture, const std::function<uint32_t(uint32_t)>& colour)
{
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x)
            pixels.push_back(colour(picture.pixel(x, y)));
    return pixels;
}

// A field of n bits widened by repeating its bits: 31 of 5 bits is 255.
uint32_t Widen(uint32_t field, int bits)
{
    uint32_t widened = 0;
    for (int shift = 8 - bits; shift > -bits; shift -= bits)
        widened |= shift >= 0 ? field << shift : field >> -shift;
    return widened & 0xFF;
}

// The BMP with its rows stored top line first, as a negative height says.
std::vector<uint8_t> TopDown(const BmpPicture& picture)
{
    std::vector<uint8_t> bytes = WriteBmp(picture);
    size_t stride = BmpStride(picture.width, picture.bitCount);
    size_t rows = BmpRowOffset(picture);
    std::vector<uint8_t> flipped(bytes);
    for (int32_t y = 0; y < picture.height; ++y)
        std::memcpy(flipped.data() + rows + y * stride, bytes.data() + rows + (picture.height - 1 - y) * stride, stride);
    PutUint32(flipped, 22, static_cast<uint32_t>(-picture.height));
    return flipped;
}

std::string SuiteFolder()
{
    const char* shared = std::getenv("KALEIDRA_SHARED");
    std::string folder = shared ? std::string(shared) + "/bmpsuite/" : std::string();
    return !folder.empty() && std::filesystem::is_directory(folder) ? folder : std::string();
}

}  // namespace

// Generated variants: dibreader accepts each by its name and first bytes but refuses to decode it;
// the load still gives the exact pixels, through imgreader. 5-6-5 white comes out as 255, not 248.
TEST(FallbackTest, BmpVariantsDibreaderRefuses)
{
    ASSERT_NE(Dibreader(), nullptr);
    BmpPicture trueColour;
    trueColour.width = 7;
    trueColour.height = 5;
    trueColour.pixel = [](int32_t x, int32_t y) { return static_cast<uint32_t>(x * 0x251307 + y * 0x0B2F41) & 0xFFFFFF; };

    BmpPicture paletted;
    paletted.width = 9;
    paletted.height = 4;
    paletted.bitCount = 8;
    paletted.palette = {0x000000, 0xFF8040, 0x20C0E0, 0xFFFFFF};
    paletted.pixel = [](int32_t x, int32_t y) { return static_cast<uint32_t>((x / 2 + y) % 4); };

    BmpPicture fields;
    fields.width = 6;
    fields.height = 3;
    fields.bitCount = 16;
    fields.palette = {0xF800, 0x07E0, 0x001F};  // the masks, where a table would stand
    fields.pixel = [](int32_t x, int32_t y) { return x == 0 ? 0xFFFFu : static_cast<uint32_t>(x * 7919 + y * 104729) & 0xFFFF; };
    std::vector<uint8_t> fieldBytes = WriteBmp(fields);
    PutUint32(fieldBytes, 30, 3);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<uint32_t> pixels;
    } cases[] = {
        {"top-down.bmp", TopDown(trueColour), Expected(trueColour, [](uint32_t c) { return c; })},
        {"run-length.bmp", WriteRle8Bmp(paletted), Expected(paletted, [&](uint32_t i) { return paletted.palette[i]; })},
        {"bit-fields.bmp", fieldBytes, Expected(fields, [](uint32_t v) {
             return Widen(v >> 11, 5) << 16 | Widen(v >> 5 & 63, 6) << 8 | Widen(v & 31, 5);
         })},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(DibreaderRefuses(c.bytes));
        std::string path = folder.Write(c.name, c.bytes);
        CDibImage image;
        ASSERT_NE(image.Load(path.c_str()), nullptr);
        EXPECT_EQ(Pixels(image), c.pixels);
        CDibImage fromMemory;
        ASSERT_NE(fromMemory.LoadFromMemory(c.name, c.bytes.data(), static_cast<int32_t>(c.bytes.size())), nullptr);
        EXPECT_EQ(Pixels(fromMemory), c.pixels);
    }
    EXPECT_EQ(cases[2].pixels[0], 0xFFFFFFu);
}

// BMP Suite's top-down, run-length and bit-field files, which dibreader refuses, decode to the same
// pixels as the plain file of the same picture that dibreader decodes.
TEST(FallbackTest, BmpSuiteVariantsMatchThePlainFiles)
{
    std::string suite = SuiteFolder();
    if (suite.empty())
        GTEST_SKIP() << "no BMP Suite in KALEIDRA_SHARED";
    const char* const pairs[][2] = {
        {"g/pal8topdown.bmp", "g/pal8.bmp"}, {"g/pal8rle.bmp", "g/pal8.bmp"},   {"g/pal4rle.bmp", "g/pal4.bmp"},
        {"g/pal8os2.bmp", "g/pal8.bmp"},     {"g/rgb32bf.bmp", "g/rgb32.bmp"},  {"g/rgb32bfdef.bmp", "g/rgb32.bmp"},
        {"g/rgb16bfdef.bmp", "g/rgb16.bmp"}, {"q/rgb32-xbgr.bmp", "g/rgb32.bmp"},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair[0]);
        std::vector<uint8_t> variant;
        ASSERT_TRUE(ReadWholeFile(suite + pair[0], variant, SIZE_MAX));
        EXPECT_TRUE(DibreaderRefuses(variant));
        CDibImage decoded;
        CDibImage plain;
        ASSERT_NE(decoded.Load((suite + pair[0]).c_str()), nullptr);
        ASSERT_NE(plain.Load((suite + pair[1]).c_str()), nullptr);
        EXPECT_EQ(Pixels(decoded), Pixels(plain));
    }
    // 5-6-5 pixels reach full white and stay within their quantisation of the 24-bit picture.
    CDibImage fields;
    CDibImage plain;
    ASSERT_NE(fields.Load((suite + "g/rgb16-565.bmp").c_str()), nullptr);
    ASSERT_NE(plain.Load((suite + "g/rgb24.bmp").c_str()), nullptr);
    std::vector<uint32_t> quantised = Pixels(fields);
    std::vector<uint32_t> exact = Pixels(plain);
    ASSERT_EQ(quantised.size(), exact.size());
    uint32_t brightest = 0;
    for (size_t i = 0; i < exact.size(); ++i) {
        for (int shift = 0; shift < 24; shift += 8) {
            int difference = static_cast<int>(quantised[i] >> shift & 0xFF) - static_cast<int>(exact[i] >> shift & 0xFF);
            ASSERT_LE(std::abs(difference), 8) << i;
            brightest = std::max(brightest, quantised[i] >> shift & 0xFF);
        }
    }
    EXPECT_EQ(brightest, 255u);
}

// With both plug-ins, every good file of the suite decodes.
TEST(FallbackTest, EveryGoodSuiteFileDecodes)
{
    std::string suite = SuiteFolder();
    if (suite.empty())
        GTEST_SKIP() << "no BMP Suite in KALEIDRA_SHARED";
    for (const auto& entry : std::filesystem::directory_iterator(suite + "g")) {
        CDibImage image;
        EXPECT_NE(image.Load(entry.path().c_str()), nullptr) << entry.path().filename();
    }
}
