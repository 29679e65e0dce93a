// Writes the fuzz targets' seed corpora with the project's own writers, one folder per corpus under
// the folder given: BMPs of every depth (bmp), the same as plug-in results (takeover), cipher files
// wrapping pictures (cipher), progress files of several grids and every offered picture size
// (progress), pictures of every other format (imgreader), and written profiles (profile).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/SettingsFile.h"
#include "image/Kld.h"
#include "image/Services.h"
#include "imgreader/Fixtures.h"
#include "platform/Files.h"
#include "game/Grids.h"
#include "game/Progress.h"
#include "game/Puzzle.h"
#include "support/BmpWriter.h"
#include "support/GifWriter.h"

namespace {

struct Named {
    std::string name;
    std::vector<uint8_t> bytes;
};

bool Save(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(folder);
    return WriteFileReplacing(folder + "/" + name, bytes.data(), bytes.size());
}

// Every depth dibreader reads, with full and short colour tables, and a longer header.
std::vector<Named> Bitmaps()
{
    std::vector<Named> bitmaps;
    for (uint16_t bitCount : {1, 4, 8, 16, 24, 32}) {
        for (auto [width, height] : {std::pair{1, 1}, std::pair{7, 5}, std::pair{13, 3}}) {
            BmpPicture picture;
            picture.width = width;
            picture.height = height;
            picture.bitCount = bitCount;
            if (bitCount <= 8)
                for (uint32_t i = 0; i < (1u << bitCount) && i < 16; ++i)
                    picture.palette.push_back(i * 0x102030u);
            picture.coloursUsed = width != 13;
            picture.headerSize = width == 7 ? 124 : 40;
            picture.pixel = [bitCount](int32_t x, int32_t y) {
                uint32_t value = static_cast<uint32_t>(x * 31 + y * 17);
                return bitCount <= 8 ? value % 2 : value * 0x010305u;
            };
            bitmaps.push_back({"d" + std::to_string(bitCount) + "-" + std::to_string(width) + "x" +
                                   std::to_string(height) + ".bmp",
                               WriteBmp(picture)});
        }
    }
    return bitmaps;
}

// A BMP's header and table as the info block, its rows as the bits block.
std::vector<uint8_t> AsPluginResult(const std::vector<uint8_t>& bmp)
{
    uint32_t rowOffset = bmp[10] | bmp[11] << 8 | bmp[12] << 16 | static_cast<uint32_t>(bmp[13]) << 24;
    uint32_t infoSize = rowOffset - 14;
    std::vector<uint8_t> input = {0, static_cast<uint8_t>(infoSize), static_cast<uint8_t>(infoSize >> 8)};
    input.insert(input.end(), bmp.begin() + 14, bmp.end());
    return input;
}

std::vector<Named> OtherPictures()
{
    std::vector<Named> pictures;
    for (const char* format : {"png", "jpeg", "webp", "tiff", "bmp"})
        pictures.push_back({std::string("pattern.") + format, imgtest::Encode(imgtest::Pattern(7, 5), format)});
    GifPicture gif;
    gif.screenWidth = 3;
    gif.screenHeight = 2;
    gif.frames.push_back({0, 0, 3, 2, {0, 1, 0, 1, 0, 1}, 0});
    pictures.push_back({"frame.gif", WriteGif(gif)});
    pictures.push_back({"large.png", imgtest::PngOfSize(20000, 3)});
    return pictures;
}

// Cipher files made by the converter's own writer, wrapping each picture under its name.
bool WriteCipherSeeds(const std::string& out, const std::vector<Named>& pictures)
{
    std::string scratch = out + "/scratch";
    std::filesystem::create_directories(scratch);
    int32_t grid = 0;
    for (const Named& picture : pictures) {
        std::string source = scratch + "/" + picture.name;
        std::string target = scratch + "/seed.kld";
        const int32_t* columnsRows = g_pieceGrids[grid++ % 3];
        std::vector<uint8_t> cipher;
        if (!Save(scratch, picture.name, picture.bytes) ||
            KldWrite(source, target, columnsRows[0], columnsRows[1]) != KldWriteResult::Written ||
            !ReadWholeFile(target, cipher, kKldLargestFile) || !Save(out + "/cipher", picture.name + ".kld", cipher))
            return false;
    }
    std::filesystem::remove_all(scratch);
    return true;
}

// A progress file of a grid and picture size, written by the game's own saving code from pieces
// scattered over the board, turned and stacked.
bool WriteProgressSeed(const std::string& out, int32_t columns, int32_t rows, int32_t width, int32_t height)
{
    g_puzzle.CutLoadedPicture(0, 0);
    CPiece* last = &g_puzzle.sentinel;
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column) {
            last = AppendPiece(&g_puzzle.sentinel);
            last->id = row * 256 + column;
            last->x = (column * 97 + row * 31) % width;
            last->y = (row * 71 + column * 13) % height;
            last->rotation = (row + column) % 4;
        }
    g_puzzle.bottom = last;
    g_puzzle.columns = columns;
    g_puzzle.rows = rows;
    g_puzzle.IndexPieces();
    g_pictureWidth = width;
    g_pictureHeight = height;
    DocumentFields document;
    document.pictureName = "picture.bmp";
    document.picturePath = "/tmp/picture.bmp";
    std::vector<uint8_t> bytes;
    bool stored = StoreProgress(document, bytes) && !bytes.empty();
    g_puzzle.CutLoadedPicture(0, 0);
    return stored && Save(out + "/progress", std::to_string(columns) + "x" + std::to_string(rows) + "-" +
                                                  std::to_string(width) + "x" + std::to_string(height) + ".djs",
                          bytes);
}

// Every offered picture size, landscape and portrait, with the grids up to 12 x 9 both ways.
bool WriteProgressSeeds(const std::string& out)
{
    for (int32_t grid = 0; grid < 3; ++grid)
        for (bool portrait : {false, true})
            for (int32_t side : g_pictureWidths) {
                int32_t columns = g_pieceGrids[grid][portrait ? 1 : 0];
                int32_t rows = g_pieceGrids[grid][portrait ? 0 : 1];
                int32_t width = portrait ? side / 4 * 3 : side;
                int32_t height = portrait ? side : side / 4 * 3;
                if (!WriteProgressSeed(out, columns, rows, width, height))
                    return false;
            }
    return true;
}

// The profile the game writes at exit, for the defaults and for changed values.
bool WriteProfileSeeds(const std::string& out)
{
    std::string config = out + "/config";
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(config));
    Settings changed;
    changed.frameLeft = -8;
    changed.frameRight = 1600;
    changed.frameMaximised = 1;
    changed.pieceMode = 0;
    changed.gridSize = 30;
    int index = 0;
    for (const Settings& settings : {Settings(), changed}) {
        SaveSettings(settings);
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(config + "/Morvanta/Kaleidra.conf", bytes, 65536) ||
            !Save(out + "/profile", "profile" + std::to_string(index++) + ".conf", bytes))
            return false;
        QFile::remove(QString::fromStdString(config + "/Morvanta/Kaleidra.conf"));
    }
    std::filesystem::remove_all(config);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
        return 2;
    }
    StartServices();
    QCoreApplication application(argc, argv);
    std::string out = argv[1];
    std::vector<Named> bitmaps = Bitmaps();
    std::vector<Named> others = OtherPictures();
    bool written = true;
    for (const Named& bitmap : bitmaps)
        written = written && Save(out + "/bmp", bitmap.name, bitmap.bytes) &&
                  Save(out + "/takeover", bitmap.name + ".in", AsPluginResult(bitmap.bytes));
    for (const Named& picture : others)
        written = written && Save(out + "/imgreader", picture.name, picture.bytes);
    std::vector<Named> wrapped = {bitmaps[1], bitmaps[10], bitmaps[16], others[0], others[1], others[5]};
    written = written && WriteCipherSeeds(out, wrapped) && WriteProgressSeeds(out) && WriteProfileSeeds(out);
    if (!written) {
        std::fprintf(stderr, "make_fuzz_seeds: could not write the seeds into %s\n", out.c_str());
        return 1;
    }
    return 0;
}
