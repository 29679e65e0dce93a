// Loads the public BMP Suite through the host and the BMP plug-in, when the shared folder is there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "image/DibImage.h"

namespace {

std::string SuiteFolder()
{
    const char* shared = std::getenv("KALEIDRA_SHARED");
    std::string folder = shared ? std::string(shared) + "/bmpsuite/" : std::string();
    return !folder.empty() && std::filesystem::is_directory(folder) ? folder : std::string();
}

std::vector<std::string> Files(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// The pixels of a loaded picture, top line first, without row padding.
std::vector<uint8_t> Pixels(const CDibImage& image)
{
    std::vector<uint8_t> pixels;
    for (int32_t y = 0; y < image.bitmap.bmHeight; ++y) {
        const uint8_t* row = image.bits.get() + y * image.bitmap.bmWidthBytes;
        pixels.insert(pixels.end(), row, row + 3 * image.bitmap.bmWidth);
    }
    return pixels;
}

}  // namespace

// Every good file either decodes or is refused with the object left empty; the uncompressed,
// bottom-up files with full headers all decode.
TEST(BmpSuiteTest, GoodFilesDecodeOrAreRefused)
{
    std::string suite = SuiteFolder();
    if (suite.empty())
        GTEST_SKIP() << "no BMP Suite in KALEIDRA_SHARED";
    const std::set<std::string> decodable = {
        "pal1.bmp",  "pal1bg.bmp", "pal1wb.bmp",        "pal4.bmp",     "pal4gs.bmp",   "pal8-0.bmp",
        "pal8.bmp",  "pal8gs.bmp", "pal8nonsquare.bmp", "pal8v4.bmp",   "pal8v5.bmp",   "pal8w124.bmp",
        "pal8w125.bmp", "pal8w126.bmp", "rgb16.bmp",    "rgb24.bmp",    "rgb24pal.bmp", "rgb32.bmp",
    };
    for (const std::string& name : Files(suite + "g")) {
        CDibImage image;
        bool loaded = image.Load((suite + "g/" + name).c_str()) != nullptr;
        if (decodable.count(name)) {
            EXPECT_TRUE(loaded) << name;
            int32_t width = name.starts_with("pal8w") ? std::stoi(name.substr(5, 3)) : 127;
            EXPECT_EQ(image.bitmap.bmWidth, width) << name;
        } else if (!loaded) {
            EXPECT_EQ(image.section, nullptr) << name;
            EXPECT_EQ(image.bits, nullptr) << name;
        }
    }
}

// Files that store the same picture in different ways decode to the same pixels (the 1-bit pair
// has swapped colour tables, the 8-bit ones differ in header size and table length).
TEST(BmpSuiteTest, SamePictureSamePixels)
{
    std::string suite = SuiteFolder();
    if (suite.empty())
        GTEST_SKIP() << "no BMP Suite in KALEIDRA_SHARED";
    const std::vector<std::vector<std::string>> groups = {
        {"pal1.bmp", "pal1wb.bmp"},
        {"pal8.bmp", "pal8-0.bmp", "pal8v4.bmp", "pal8v5.bmp"},
        {"rgb24.bmp", "rgb24pal.bmp", "rgb32.bmp"},
    };
    for (const auto& group : groups) {
        CDibImage first;
        ASSERT_NE(first.Load((suite + "g/" + group[0]).c_str()), nullptr) << group[0];
        for (size_t i = 1; i < group.size(); ++i) {
            CDibImage other;
            ASSERT_NE(other.Load((suite + "g/" + group[i]).c_str()), nullptr) << group[i];
            EXPECT_EQ(Pixels(other), Pixels(first)) << group[i] << " against " << group[0];
        }
    }
}

// Bad and questionable files never crash or read out of bounds: each is refused (object empty)
// or decoded to a consistent picture.
TEST(BmpSuiteTest, BadFilesAreHandled)
{
    std::string suite = SuiteFolder();
    if (suite.empty())
        GTEST_SKIP() << "no BMP Suite in KALEIDRA_SHARED";
    for (const char* folder : {"b", "q", "x"}) {
        for (const std::string& name : Files(suite + folder)) {
            CDibImage image;
            if (image.Load((suite + folder + "/" + name).c_str())) {
                EXPECT_EQ(image.imageSize, image.bitmap.bmWidthBytes * image.bitmap.bmHeight) << name;
                EXPECT_EQ(image.section->width, image.bitmap.bmWidth) << name;
            } else {
                EXPECT_EQ(image.section, nullptr) << name;
                EXPECT_EQ(image.bits, nullptr) << name;
            }
        }
    }
}
