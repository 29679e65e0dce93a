// Progress files written by an earlier build and kept as they were: each must still load into
// exactly the game that was saved, so that no change of the format or of the rules breaks the
// games players have saved.
#include <algorithm>
#include <cstring>
#include <sstream>

#include "PlayFixture.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "game/Progress.h"

namespace {

// The folder of the fixtures: the progress files and the pictures they name. The files were saved
// by the game's own rules (pick up, turn, drag until the snap, drop, send to the back) and must
// never be written again: a test that fails here means old games load differently.
const std::string kFixtureFolder = KALEIDRA_PLAY_FIXTURES;

// The stored fields and what loading gives, written down when the files were saved.
struct Fixture {
    const char* file;
    int32_t columns;
    int32_t rows;
    uint32_t seed;
    int32_t elapsed;
    int32_t pictureWidth;
    int32_t pictureHeight;
    const char* storedPath;   // where the picture was; it is found in the program's folder by name
    const char* pictureName;  // the document's picture name after loading
    const char* top;          // the six top pieces, top first, by hexadecimal PieceId
    PieceId bottom;
    const char* groups;       // the joined groups of two or more
    uint64_t flatBoard;       // FNV-1a of the board drawn in each look (see BoardHash)
    uint64_t thickBoard;
};

const Fixture kFixtures[] = {
    // A game saved as it started, its picture a 24-bit BMP.
    {"fresh-4x3.djs", 4, 3, 20260101u, 42, 512, 384, "/home/player/Pictures/stripes.bmp", "stripes.bmp",
     "0 1 2 3 100 101", 0x203, "",
     0x994de680a2e1adb3ull, 0x8231613a0fa9870full},
    // Groups snapped together, turned and sent to the back; a paletted picture, its path written
    // with the other separator.
    {"groups-8x6.djs", 8, 6, 4242u, 1234, 640, 480, "C:\\Users\\player\\Pictures\\rings.bmp", "rings.bmp",
     "505 307 2 3 4 5", 0x101, "0 1 100 101 | 203 204 205 | 307 407", 0xc98aa337c1c1cc01ull, 0xe49580d064284b7dull},
    // An upright picture, saved while a group of four, turned, was held above the board.
    {"held-portrait-9x12.djs", 9, 12, 99u, 0, 384, 512, "/home/player/Pictures/Holiday/tall.bmp", "tall.bmp",
     "504 503 604 603 b07 b08", 0xb06, "503 504 603 604 | b07 b08", 0x31ef8090ae8e7b8eull, 0x7f537200d763df7bull},
    // A cipher picture.
    {"cipher-16x12.djs", 16, 12, 7u, 86399, 800, 600, "/home/player/Downloads/secret.kld", "secret.kld",
     "509 50a 10f 3 4 5", 0x0, "0 1 2 | f 10f | 509 50a", 0xe135a5eb70134fa0ull, 0x8c217649c986d395ull},
};

// The file's fields decoded here, byte by byte, from the format as it was written, apart from the
// reader under test.
int32_t Field32(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | bytes[at + static_cast<size_t>(i)];
    return static_cast<int32_t>(value);
}

int32_t Field16(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8));
}

// One piece as its record holds it: PieceId, x, y, rotation, stacking place.
struct Record {
    PieceId id;
    int32_t x;
    int32_t y;
    int32_t rotation;
    int32_t depth;
};

std::vector<Record> Records(const std::vector<uint8_t>& bytes, int32_t columns, int32_t rows)
{
    std::vector<Record> records;
    size_t at = 64 + 272;
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column, at += 8)
            records.push_back({row * 256 + column, Field16(bytes, at), Field16(bytes, at + 2),
                               Field16(bytes, at + 4), Field16(bytes, at + 6)});
    return records;
}

// Ids in hexadecimal, apart by spaces: "503 504 603".
std::string Hexadecimal(const std::vector<PieceId>& ids)
{
    std::ostringstream text;
    for (size_t i = 0; i < ids.size(); ++i)
        text << (i ? " " : "") << std::hex << ids[i];
    return text.str();
}

// The joined groups of two or more pieces, each as its ids in order, the groups in the order of
// their first ids: "0 1 100 | 203 204".
std::string Groups()
{
    std::vector<std::vector<PieceId>> groups;
    std::vector<PieceId> seen;
    for (CPiece* piece = g_puzzle.sentinel.next; piece; piece = piece->next) {
        if (std::find(seen.begin(), seen.end(), piece->id) != seen.end())
            continue;
        std::vector<CPiece*> stack = {piece};
        std::vector<PieceId> group;
        seen.push_back(piece->id);
        while (!stack.empty()) {
            CPiece* member = stack.back();
            stack.pop_back();
            group.push_back(member->id);
            for (CPiece* neighbour : member->joined)
                if (neighbour && std::find(seen.begin(), seen.end(), neighbour->id) == seen.end()) {
                    seen.push_back(neighbour->id);
                    stack.push_back(neighbour);
                }
        }
        if (group.size() > 1) {
            std::sort(group.begin(), group.end());
            groups.push_back(group);
        }
    }
    std::sort(groups.begin(), groups.end());
    std::string text;
    for (const std::vector<PieceId>& group : groups)
        text += (text.empty() ? "" : " | ") + Hexadecimal(group);
    return text;
}

// The board as the game draws it (board colour 0x7F00) on a surface that holds every piece: FNV-1a
// over its width, its height and its pixels, each low byte first.
uint64_t BoardHash()
{
    int32_t width = 1;
    int32_t height = 1;
    for (CPiece* piece = g_puzzle.sentinel.next; piece; piece = piece->next) {
        width = std::max(width, piece->x + piece->width);
        height = std::max(height, piece->y + piece->height);
    }
    std::unique_ptr<CSurface> surface = CSurface::Create(width, height);
    g_puzzle.boardColour = 0x7F00;
    g_puzzle.DrawBoard(surface.get());
    uint64_t hash = 0xcbf29ce484222325ull;
    auto add = [&hash](uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            hash ^= (value >> (8 * i)) & 0xFF;
            hash *= 0x100000001b3ull;
        }
    };
    add(static_cast<uint32_t>(width));
    add(static_cast<uint32_t>(height));
    const uint32_t* pixels = surface->Pixels();
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i)
        add(pixels[i]);
    return hash;
}

class FixtureTest : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        FixProgramDirectory(kFixtureFolder);
        FixClock(kNow);
        g_settings.pieceMode = 0;
    }
    void TearDown() override
    {
        ReleaseProgramDirectory();
        ReleaseClock();
        g_settings = Settings();
        g_pictureWidth = 800;
        g_pictureHeight = 600;
        PlayTest::TearDown();
    }

    static constexpr int32_t kNow = 2'000'000'000;
};

}  // namespace

// Each file loads with its stored grid, seed, time and picture size; every piece lies where its
// record puts it, turned as it says, stacked in its order; the groups are joined again as they were
// played; the board is drawn as it was in both looks; and saving the game again writes the same
// bytes but for the picture's path, which is now where the picture was found.
TEST_F(FixtureTest, OldGamesLoadExactly)
{
    for (const Fixture& fixture : kFixtures) {
        SCOPED_TRACE(fixture.file);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadWholeFile(kFixtureFolder + fixture.file, bytes, 1 << 20));
        const size_t count = static_cast<size_t>(fixture.columns) * static_cast<size_t>(fixture.rows);
        ASSERT_EQ(bytes.size(), 64 + 272 + 8 * count);
        EXPECT_EQ(Field32(bytes, 0), 0x01010000);
        EXPECT_EQ(Field32(bytes, 4), fixture.columns);
        EXPECT_EQ(Field32(bytes, 8), fixture.rows);
        EXPECT_EQ(static_cast<uint32_t>(Field32(bytes, 12)), fixture.seed);
        EXPECT_EQ(Field32(bytes, 16), fixture.elapsed);
        EXPECT_EQ(Field32(bytes, 20), fixture.pictureWidth);
        EXPECT_EQ(Field32(bytes, 24), fixture.pictureHeight);
        EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 64), fixture.storedPath);

        shell.document = {};
        shell.document.completed = 1;
        ASSERT_EQ(LoadProgress(bytes.data(), bytes.size(), shell.document), nullptr);
        EXPECT_EQ(g_puzzle.columns, fixture.columns);
        EXPECT_EQ(g_puzzle.rows, fixture.rows);
        EXPECT_EQ(g_puzzle.seed, fixture.seed);
        EXPECT_EQ(g_pictureWidth, fixture.pictureWidth);
        EXPECT_EQ(g_pictureHeight, fixture.pictureHeight);
        EXPECT_EQ(shell.document.picturePath, kFixtureFolder + fixture.pictureName);
        EXPECT_EQ(shell.document.pictureName, fixture.pictureName);
        EXPECT_EQ(shell.document.startTime, kNow - fixture.elapsed);
        EXPECT_EQ(shell.document.completed, 0u);
        EXPECT_EQ(g_puzzle.dragGroup, nullptr);

        std::vector<Record> records = Records(bytes, fixture.columns, fixture.rows);
        std::vector<PieceId> stacked(count);
        for (const Record& record : records) {
            ASSERT_GE(record.depth, 1);
            ASSERT_LE(static_cast<size_t>(record.depth), count);
            stacked[static_cast<size_t>(record.depth) - 1] = record.id;
            const CPiece* piece = g_puzzle.PieceById(record.id);
            ASSERT_NE(piece, nullptr) << record.id;
            EXPECT_EQ(piece->x, record.x) << record.id;
            EXPECT_EQ(piece->y, record.y) << record.id;
            EXPECT_EQ(piece->rotation, record.rotation) << record.id;
        }
        EXPECT_EQ(BoardOrder(), stacked);
        EXPECT_EQ(Hexadecimal({stacked.begin(), stacked.begin() + 6}), fixture.top);
        EXPECT_EQ(stacked.back(), fixture.bottom);
        EXPECT_EQ(g_puzzle.bottom->id, stacked.back());
        EXPECT_EQ(Groups(), fixture.groups);

        const uint64_t flat = BoardHash();
        EXPECT_EQ(flat, fixture.flatBoard) << std::hex << flat;
        g_puzzle.RebuildSurfaces(true);
        const uint64_t thick = BoardHash();
        EXPECT_EQ(thick, fixture.thickBoard) << std::hex << thick;

        std::vector<uint8_t> expected = bytes;
        std::fill(expected.begin() + 64, expected.begin() + 64 + 272, 0);
        std::memcpy(expected.data() + 64, shell.document.picturePath.data(), shell.document.picturePath.size());
        std::vector<uint8_t> saved;
        ASSERT_TRUE(StoreProgress(shell.document, saved));
        EXPECT_EQ(saved, expected);
    }
}
