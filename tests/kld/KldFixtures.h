// Small files for the cipher tests: tiny BMP pictures, hand-built cipher files and a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "../support/BmpWriter.h"
#include "../support/ScratchFolder.h"
#include "platform/Files.h"

namespace kldtest {

// A 24-bit BMP file of width x height; pixel (x, y), top line first, is blue = x * 40 + 10,
// green = y * 40 + 20, red = 200.
inline std::vector<uint8_t> MakeBmp(int width, int height)
{
    BmpPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixel = [](int32_t x, int32_t y) {
        return 200u << 16 | static_cast<uint32_t>(y * 40 + 20) << 8 | static_cast<uint32_t>(x * 40 + 10);
    };
    return WriteBmp(picture);
}

// A cipher file built byte by byte, independently of the code under test. The name is copied
// as given (up to 260 bytes, no NUL added when it fills them all).
inline std::vector<uint8_t> MakeCipherFile(const std::string& name, const std::vector<uint8_t>& plain,
                                           int32_t version = 1, int32_t columns = 4, int32_t rows = 3)
{
    std::vector<uint8_t> file(276, 0);
    auto put32 = [&](size_t at, int32_t value) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    };
    file[0] = 'K';
    file[1] = 'L';
    file[2] = 'D';
    file[3] = 'F';
    put32(4, version);
    put32(8, columns);
    put32(12, rows);
    for (size_t i = 0; i < name.size() && i < 260; ++i)
        file[16 + i] = static_cast<uint8_t>(name[i]);
    uint32_t x = 0x4B4C4446u;
    for (uint8_t byte : plain) {
        x = x * 1566083941u + 1u;
        file.push_back(static_cast<uint8_t>(byte ^ (x & 0xFF)));
    }
    return file;
}

inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file.flush());
}

inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    ReadWholeFile(path, bytes, SIZE_MAX);
    return bytes;
}

// A private scratch folder per test.
class CipherFileTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(scratch.path.empty()); }
    std::string InScratch(const std::string& name) const { return scratch.path + name; }

    ScratchFolder scratch;
};

}  // namespace kldtest
