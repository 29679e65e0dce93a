// Starting puzzles from a real picture, and storing and loading progress files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <tuple>

#include "../support/BmpWriter.h"
#include "../support/ScratchFolder.h"
#include "PlayFixture.h"
#include "image/Kld.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "game/Progress.h"
#include "game/Table.h"

namespace {

// A 24-bit picture with a colour gradient.
std::vector<uint8_t> GradientBmp(int32_t width, int32_t height)
{
    BmpPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixel = [](int32_t x, int32_t y) {
        return static_cast<uint32_t>(x * 0x010203 + y * 0x030100) & 0xFFFFFF;
    };
    return WriteBmp(picture);
}

// Everything a progress file must bring back: stacking order with position and rotation of each
// piece, and each piece's links by id.
using PieceState =
    std::tuple<PieceId, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>;

std::vector<PieceState> TakeBoardState()
{
    std::vector<PieceState> state;
    for (CPiece* piece = g_puzzle.sentinel.next; piece; piece = piece->next) {
        int32_t links[4];
        for (int d = 0; d < 4; ++d)
            links[d] = piece->joined[d] ? piece->joined[d]->id : -1;
        state.emplace_back(piece->id, piece->x, piece->y, piece->rotation, piece->width, links[0], links[1],
                           links[2], links[3]);
    }
    return state;
}

// A pixel of the piece that a click hits, in board coordinates.
bool FindOpaquePixel(const CPiece& piece, int32_t& x, int32_t& y)
{
    for (int32_t v = 0; v < piece.height; ++v)
        for (int32_t u = 0; u < piece.width; ++u)
            if (piece.Covers(u, v)) {
                x = piece.x + u;
                y = piece.y + v;
                return true;
            }
    return false;
}

class ProgressTest : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        ASSERT_FALSE(folder.path.empty());
        ASSERT_FALSE(programFolder.path.empty());
        FixProgramDirectory(programFolder.path);
        picturePath = folder.Write("play_picture.bmp", GradientBmp(512, 384));
        g_pictureWidth = 512;
        g_pictureHeight = 384;
        g_puzzle.seed = 777;
        ASSERT_TRUE(g_puzzle.Start(picturePath.c_str(), 4, 3));
        shell.document.pictureName = "play_picture.bmp";
        shell.document.picturePath = picturePath;
        shell.document.startTime = 1'000'000 - 300;
        FixClock(1'000'000);
    }
    void TearDown() override
    {
        ReleaseProgramDirectory();
        ReleaseClock();
        g_pictureWidth = 800;
        g_pictureHeight = 600;
        PlayTest::TearDown();
    }

    // Moves piece next to its neighbour in the given direction, exactly in place, and joins them.
    static void PlaceBeside(PieceId id, PieceId neighbourId)
    {
        CPiece* piece = g_puzzle.PieceById(id);
        CPiece* neighbour = g_puzzle.PieceById(neighbourId);
        piece->rotation = neighbour->rotation;
        piece->BuildSurface(true);
        int32_t dx = 0;
        int32_t dy = 0;
        piece->SnapOffset(*neighbour, g_puzzle.snapRadius, dx, dy);
        piece->x += dx;
        piece->y += dy;
        g_puzzle.JoinWithBoard(*piece);
    }

    std::vector<uint8_t> Store()
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(StoreProgress(shell.document, bytes));
        return bytes;
    }

    ScratchFolder folder;
    // Stands in for the program's folder, where moved pictures are looked for and restored
    // pictures written.
    ScratchFolder programFolder;
    std::string picturePath;
};

// A save and a load reproduce every position, rotation, stacking place and group, and the time
// played goes on from the stored time.
TEST_F(ProgressTest, SaveAndLoadReproduceThePuzzle)
{
    PlaceBeside(1, 0);
    PlaceBeside(256, 0);
    PlaceBeside(0x203, 0x103);
    g_puzzle.ReverseDepth();
    g_puzzle.SendGroupToBack(*g_puzzle.PieceById(0x103));
    std::vector<PieceState> saved = TakeBoardState();
    ASSERT_EQ(g_puzzle.PieceById(0)->joined[Right], g_puzzle.PieceById(1));

    std::vector<uint8_t> bytes = Store();
    ASSERT_EQ(bytes.size(), kProgressHeaderSize + kPicturePathSize + 12 * kPieceRecordSize);
    EXPECT_EQ(bytes[2], 1);
    EXPECT_EQ(bytes[3], 1);

    g_puzzle.seed = 12345;
    ASSERT_TRUE(g_puzzle.Start(picturePath.c_str(), 4, 3));
    shell.document = {};
    shell.document.completed = 1;
    FixClock(1'000'050);
    ASSERT_EQ(LoadProgress(bytes.data(), bytes.size(), shell.document), nullptr);
    EXPECT_EQ(TakeBoardState(), saved);
    EXPECT_EQ(g_puzzle.bottom->next, nullptr);
    EXPECT_EQ(g_puzzle.bottom->id, std::get<0>(saved.back()));
    EXPECT_EQ(g_puzzle.seed, 777u);
    EXPECT_EQ(shell.document.startTime, 1'000'050 - 300);
    EXPECT_EQ(shell.document.completed, 0u);
    EXPECT_EQ(shell.document.picturePath, picturePath);
    EXPECT_EQ(shell.document.pictureName, "play_picture.bmp");
    for (CPiece* piece = g_puzzle.sentinel.next; piece; piece = piece->next)
        EXPECT_EQ(piece->depth, 0);
}

// A game in play keeps its picture only in its pieces: a start and a load both free the decoded
// picture, the upright copy and the map of the cut, which would otherwise add a sixth to the
// memory of the largest game.
TEST_F(ProgressTest, AGameKeepsItsPictureOnlyInItsPieces)
{
    std::vector<uint8_t> bytes = Store();
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load ? "loaded" : "started");
        if (load) {
            ASSERT_EQ(LoadProgress(bytes.data(), bytes.size(), shell.document), nullptr);
        }
        EXPECT_EQ(g_puzzle.image.section, nullptr);
        EXPECT_EQ(g_puzzle.image.bits, nullptr);
        EXPECT_EQ(g_puzzle.picturePixels, nullptr);
        EXPECT_EQ(g_puzzle.pieceMap, nullptr);
        ASSERT_NE(g_puzzle.sentinel.next, nullptr);
        EXPECT_NE(g_puzzle.sentinel.next->pixels, nullptr);
    }
}

// Reading a file gives its fields and every record in PieceId order, and changes nothing: not
// the board, not the picture size, not the seed.
TEST_F(ProgressTest, ReadingAFileGivesItsRecordsAndChangesNothing)
{
    PlaceBeside(1, 0);
    g_puzzle.ReverseDepth();
    std::vector<uint8_t> bytes = Store();
    std::fill(bytes.begin() + 20, bytes.begin() + 28, 0);  // width 0: read as 800 x 600
    std::vector<PieceState> board = TakeBoardState();

    ProgressFile file;
    ASSERT_TRUE(ReadProgressFile(bytes.data(), bytes.size(), file));
    EXPECT_EQ(file.columns, 4);
    EXPECT_EQ(file.rows, 3);
    EXPECT_EQ(file.seed, 777u);
    EXPECT_EQ(file.elapsed, 300);
    EXPECT_EQ(file.pictureWidth, 800);
    EXPECT_EQ(file.pictureHeight, 600);
    EXPECT_EQ(file.picturePath, picturePath);
    ASSERT_EQ(file.records.size(), 12u);
    for (int32_t index = 0; index < 12; ++index) {
        const CPiece* piece = g_puzzle.PieceById(index / 4 * 256 + index % 4);
        const PieceRecord& record = file.records[static_cast<size_t>(index)];
        EXPECT_EQ(record.x, piece->x);
        EXPECT_EQ(record.y, piece->y);
        EXPECT_EQ(record.rotation, piece->rotation);
        EXPECT_EQ(record.depth, piece->depth);
    }
    EXPECT_EQ(TakeBoardState(), board);
    EXPECT_EQ(g_pictureWidth, 512);
    EXPECT_EQ(g_pictureHeight, 384);
    EXPECT_EQ(g_puzzle.seed, 777u);
}

// Saving while a group is held writes every piece, the held ones where they are and on top, and
// the drag goes on; the file loads as the board the drop then leaves.
TEST_F(ProgressTest, SavingDuringADragWritesEveryPieceAndKeepsTheGroupHeld)
{
    int32_t x = 0;
    int32_t y = 0;
    CPiece* held = g_puzzle.sentinel.next->next;
    ASSERT_TRUE(FindOpaquePixel(*held, x, y));
    ASSERT_TRUE(g_puzzle.PickUp(x, y));
    ASSERT_EQ(g_puzzle.dragGroup, held);
    DragTo(7, 5);
    const std::vector<PieceId> board = BoardOrder();
    std::vector<uint8_t> bytes = Store();
    EXPECT_EQ(g_puzzle.dragGroup, held);
    EXPECT_EQ(DragOrder(), std::vector<PieceId>{held->id});
    EXPECT_EQ(BoardOrder(), board);
    EXPECT_EQ(held->x, 7);
    EXPECT_EQ(held->y, 5);

    g_puzzle.Drop();
    std::vector<PieceState> dropped = TakeBoardState();
    EXPECT_EQ(dropped.size(), 12u);
    ASSERT_EQ(LoadProgress(bytes.data(), bytes.size(), shell.document), nullptr);
    EXPECT_EQ(TakeBoardState(), dropped);
}

// A document without a picture stores an empty file; a path too long for its block stores nothing
// and says so.
TEST_F(ProgressTest, EmptyDocumentAndOverlongPath)
{
    std::vector<uint8_t> bytes = {1, 2, 3};
    DocumentFields empty;
    EXPECT_TRUE(StoreProgress(empty, bytes));
    EXPECT_TRUE(bytes.empty());

    DocumentFields longPath = shell.document;
    longPath.picturePath = "/" + std::string(kPicturePathSize - 1, 'a');
    bytes = {1};
    EXPECT_FALSE(StoreProgress(longPath, bytes));
    EXPECT_TRUE(bytes.empty());
}

// A header with picture width 0 loads with the picture size 800 x 600.
TEST_F(ProgressTest, WidthZeroLoadsAs800By600)
{
    std::vector<uint8_t> bytes = Store();
    std::fill(bytes.begin() + 20, bytes.begin() + 28, 0);
    ASSERT_EQ(LoadProgress(bytes.data(), bytes.size(), shell.document), nullptr);
    EXPECT_EQ(g_pictureWidth, 800);
    EXPECT_EQ(g_pictureHeight, 600);
    EXPECT_EQ(TakeBoardState().size(), 12u);
}

// A picture that moved from its stored folder into the program's directory is found there, for
// stored paths with either separator; a picture found nowhere gives an empty path.
TEST_F(ProgressTest, PictureMovedBesideTheProgramIsFound)
{
    std::string name = "play_moved_picture.bmp";
    std::string besideProgram = ProgramDirectory() + name;
    {
        std::vector<uint8_t> bytes = GradientBmp(512, 384);
        ASSERT_TRUE(WriteFileReplacing(besideProgram, bytes.data(), bytes.size()));
    }
    EXPECT_EQ(ResolvePicturePath(picturePath), picturePath);
    EXPECT_EQ(ResolvePicturePath("/gone/folder/" + name), besideProgram);
    EXPECT_EQ(ResolvePicturePath("C:\\Pictures\\" + name), besideProgram);
    EXPECT_EQ(ResolvePicturePath("/gone/folder/other.bmp"), "");
    EXPECT_EQ(ResolvePicturePath(name + "x"), "");

    std::vector<uint8_t> bytes = Store();
    std::string stored = "/gone/folder/" + name;
    std::fill(bytes.begin() + kProgressHeaderSize, bytes.begin() + kProgressHeaderSize + kPicturePathSize, 0);
    std::memcpy(bytes.data() + kProgressHeaderSize, stored.data(), stored.size());
    ASSERT_EQ(LoadProgress(bytes.data(), bytes.size(), shell.document), nullptr);
    EXPECT_EQ(shell.document.picturePath, besideProgram);
    EXPECT_EQ(shell.document.pictureName, name);
}

// Every kind of damaged or truncated file is refused with the message, and the board, the seed,
// the picture size and the document stay exactly as they were.
TEST_F(ProgressTest, DamagedFilesAreRefusedWithNothingChanged)
{
    PlaceBeside(1, 0);
    const std::vector<uint8_t> good = Store();
    const size_t records = kProgressHeaderSize + kPicturePathSize;
    auto put16 = [](std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
        bytes[offset] = static_cast<uint8_t>(value);
        bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
    };
    auto put32 = [&](std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
        put16(bytes, offset, value & 0xFFFF);
        put16(bytes, offset + 2, value >> 16);
    };
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    const Case cases[] = {
        {"empty file", [](auto& b) { b.clear(); }},
        {"header cut short", [](auto& b) { b.resize(kProgressHeaderSize - 1); }},
        {"path block cut short", [](auto& b) { b.resize(kProgressHeaderSize + kPicturePathSize - 1); }},
        {"one record missing", [](auto& b) { b.resize(b.size() - kPieceRecordSize); }},
        {"last byte missing", [](auto& b) { b.pop_back(); }},
        {"grid 5 x 3", [&](auto& b) { put32(b, 4, 5); }},
        {"grid 4 x 4", [&](auto& b) { put32(b, 8, 4); }},
        {"grid 84 x 63", [&](auto& b) { put32(b, 4, 84), put32(b, 8, 63); }},
        {"grid 0 x 0", [&](auto& b) { put32(b, 4, 0), put32(b, 8, 0); }},
        {"negative grid", [&](auto& b) { put32(b, 4, -4), put32(b, 8, -3); }},
        {"width 513", [&](auto& b) { put32(b, 20, 513); }},
        {"height 385", [&](auto& b) { put32(b, 24, 385); }},
        {"size 512 x 512", [&](auto& b) { put32(b, 24, 512); }},
        {"size 160 x 120", [&](auto& b) { put32(b, 20, 160), put32(b, 24, 120); }},
        {"negative width", [&](auto& b) { put32(b, 20, -512); }},
        {"path without end", [&](auto& b) { std::fill(&b[kProgressHeaderSize], &b[records], 'a'); }},
        {"empty path", [](auto& b) { b[kProgressHeaderSize] = 0; }},
        {"picture missing", [](auto& b) { b[kProgressHeaderSize + 1] = 'Q'; }},
        {"rotation 4", [&](auto& b) { put16(b, records + 4, 4); }},
        {"rotation -1", [&](auto& b) { put16(b, records + 8 + 4, -1); }},
        {"depth 0", [&](auto& b) { put16(b, records + 6, 0); }},
        {"depth N + 1", [&](auto& b) { put16(b, records + 6, 13); }},
        {"depth negative", [&](auto& b) { put16(b, records + 6, -1); }},
        {"depth twice", [&](auto& b) { put16(b, records + 6, b[records + 8 + 6]); }},
        {"turned piece of an upright game", [&](auto& b) { put32(b, 28, 1), put16(b, records + 4, 1); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        std::vector<uint8_t> bytes = good;
        test.damage(bytes);
        std::vector<PieceState> before = TakeBoardState();
        DocumentFields document = shell.document;
        document.completed = 1;
        g_puzzle.seed = 4242;
        g_pictureWidth = 512;
        g_pictureHeight = 384;
        const char* failure = LoadProgress(bytes.data(), bytes.size(), document);
        ASSERT_NE(failure, nullptr);
        EXPECT_STREQ(failure, "ドキュメントのオープンに失敗しました。");
        EXPECT_EQ(TakeBoardState(), before);
        EXPECT_EQ(g_puzzle.seed, 4242u);
        EXPECT_EQ(g_pictureWidth, 512);
        EXPECT_EQ(g_pictureHeight, 384);
        EXPECT_EQ(document.startTime, shell.document.startTime);
        EXPECT_EQ(document.completed, 1u);
        EXPECT_EQ(document.picturePath, shell.document.picturePath);
        EXPECT_EQ(document.pictureName, shell.document.pictureName);
    }
}

// A picture that cannot be loaded is never cut: Start reports it and leaves an empty, consistent
// board; a progress file naming such a picture is refused with the puzzle on the board, the seed,
// the picture size and the document as they were.
TEST_F(ProgressTest, UnloadablePictureIsNeverCut)
{
    std::vector<uint8_t> bytes = Store();
    std::string broken = folder.Write("play_broken.bmp", {'n', 'o', 't', ' ', 'B', 'M', 'P'});

    EXPECT_FALSE(g_puzzle.Start(broken.c_str(), 4, 3));
    EXPECT_EQ(g_puzzle.sentinel.next, nullptr);
    EXPECT_EQ(g_puzzle.bottom, &g_puzzle.sentinel);
    EXPECT_EQ(g_puzzle.columns * g_puzzle.rows, 0);
    EXPECT_EQ(g_puzzle.PieceById(0), nullptr);
    EXPECT_FALSE(g_puzzle.PickUp(g_display.width * 3 / 4, g_display.height / 2));

    ASSERT_TRUE(g_puzzle.Start(picturePath.c_str(), 4, 3));
    std::vector<PieceState> before = TakeBoardState();
    DocumentFields document = shell.document;
    std::fill(bytes.begin() + kProgressHeaderSize, bytes.begin() + kProgressHeaderSize + kPicturePathSize, 0);
    std::memcpy(bytes.data() + kProgressHeaderSize, broken.data(), broken.size());
    bytes[20] = 0;  // stored as 800 x 600: the size of before must come back too
    bytes[21] = 0;
    g_puzzle.seed = 4242;
    EXPECT_STREQ(LoadProgress(bytes.data(), bytes.size(), document), "ドキュメントのオープンに失敗しました。");
    EXPECT_EQ(TakeBoardState(), before);
    EXPECT_EQ(g_puzzle.seed, 4242u);
    EXPECT_EQ(g_pictureWidth, 512);
    EXPECT_EQ(g_pictureHeight, 384);
    EXPECT_EQ(document.pictureName, shell.document.pictureName);
    EXPECT_EQ(document.picturePath, shell.document.picturePath);
    EXPECT_EQ(document.startTime, shell.document.startTime);
}

// A shell whose preview cannot get memory for the picture it is handed.
class COutOfMemoryShell : public CFakeShell {
public:
    void ShowPreviewPicture(const std::string&) override { throw std::bad_alloc(); }
};

// Memory that runs out while a puzzle is built leaves an empty board, with nothing kept of the cut
// or the picture, ready for the next puzzle: a new puzzle passes the allocator's exception on to
// the shell, a progress file gives the out-of-memory message and a document without a picture.
TEST_F(ProgressTest, OutOfMemoryWhileBuildingLeavesAnEmptyBoard)
{
    const std::vector<uint8_t> bytes = Store();
    struct Case {
        const char* name;
        std::function<void(DocumentFields&)> build;
    };
    const Case cases[] = {
        {"new puzzle",
         [this](DocumentFields&) { EXPECT_THROW(g_puzzle.Start(picturePath.c_str(), 4, 3), std::bad_alloc); }},
        {"progress file",
         [&bytes](DocumentFields& document) {
             EXPECT_STREQ(LoadProgress(bytes.data(), bytes.size(), document), kOutOfMemory);
             EXPECT_TRUE(document.pictureName.empty());
             EXPECT_TRUE(document.picturePath.empty());
         }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(g_puzzle.Start(picturePath.c_str(), 4, 3)) << c.name;
        DocumentFields document = shell.document;
        COutOfMemoryShell outOfMemory;
        InstallShell(&outOfMemory);
        c.build(document);
        InstallShell(&shell);
        EXPECT_EQ(g_puzzle.sentinel.next, nullptr) << c.name;
        EXPECT_EQ(g_puzzle.bottom, &g_puzzle.sentinel) << c.name;
        EXPECT_EQ(g_puzzle.PieceById(0), nullptr) << c.name;
        EXPECT_EQ(g_puzzle.pieceMap, nullptr) << c.name;
        EXPECT_EQ(g_puzzle.picturePixels, nullptr) << c.name;
        EXPECT_EQ(g_puzzle.image.section, nullptr) << c.name;
        EXPECT_FALSE(g_puzzle.PickUp(g_display.width * 3 / 4, g_display.height / 2)) << c.name;
    }
    ASSERT_TRUE(g_puzzle.Start(picturePath.c_str(), 4, 3));
    EXPECT_NE(g_puzzle.PieceById(0x203), nullptr);
}

// Starting a new puzzle while a group is held ends the drag: the held pieces go with the old
// puzzle, no completion is shown, and the new puzzle has every piece on the board.
TEST_F(ProgressTest, StartDuringADragEndsIt)
{
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(FindOpaquePixel(*g_puzzle.sentinel.next, x, y));
    ASSERT_TRUE(g_puzzle.PickUp(x, y));
    g_puzzle.seed = 99;
    ASSERT_TRUE(g_puzzle.Start(picturePath.c_str(), 3, 4));
    EXPECT_EQ(g_puzzle.dragGroup, nullptr);
    EXPECT_EQ(TakeBoardState().size(), 12u);
    EXPECT_TRUE(shell.completions.empty());
    EXPECT_EQ(shell.previews.back(), picturePath);
}

using SaveTest = PlayTest;

// A save while the last piece is held in place beside the rest neither joins nor completes the
// puzzle: the held piece is written in place and on top, and the drop afterwards completes it.
TEST_F(SaveTest, SavingWithTheLastPieceHeldDoesNotComplete)
{
    shell.document.pictureName = "sea.bmp";
    shell.document.picturePath = "/pictures/sea.bmp";
    CPiece* board = AddPiece(0, 100, 100);
    CPiece* held = AddPiece(1, 300, 300);
    SetGrid(2, 1);
    ASSERT_TRUE(g_puzzle.PickUp(310, 310));
    DragTo(100 + kCell + 2, 101);
    ASSERT_EQ(held->x, 100 + kCell);

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(StoreProgress(shell.document, bytes));
    EXPECT_TRUE(shell.completions.empty());
    EXPECT_EQ(g_puzzle.dragGroup, held);
    EXPECT_EQ(board->joined[Right], nullptr);
    ASSERT_EQ(bytes.size(), kProgressHeaderSize + kPicturePathSize + 2 * kPieceRecordSize);
    const uint8_t* records = bytes.data() + kProgressHeaderSize + kPicturePathSize;
    auto field = [&](int piece, int index) {
        const uint8_t* at = records + piece * kPieceRecordSize + index * 2;
        return static_cast<int16_t>(at[0] | at[1] << 8);
    };
    EXPECT_EQ(field(0, 0), 100);  // x
    EXPECT_EQ(field(0, 3), 2);    // depth: below the held piece
    EXPECT_EQ(field(1, 0), 100 + kCell);
    EXPECT_EQ(field(1, 1), 100);
    EXPECT_EQ(field(1, 3), 1);

    g_puzzle.Drop();
    EXPECT_EQ(shell.completions.size(), 1u);
}

// Completing a cipher puzzle writes its picture beside the cipher file, where the picture it was
// made from already lies: that one is kept, and the dialog names the file actually written.
TEST_F(ProgressTest, CompletingACipherPuzzleWritesThePicture)
{
    std::string cipher = folder.path + "play_gift.kld";
    ASSERT_EQ(KldWrite(picturePath, cipher, 4, 3), KldWriteResult::Written);
    ClearBoard();
    AddPiece(0, 100, 100);
    SetGrid(1, 1);
    shell.document.pictureName = "play_gift.kld";
    shell.document.picturePath = cipher;
    ASSERT_TRUE(g_puzzle.PickUp(110, 110));
    g_puzzle.Drop();
    ASSERT_EQ(shell.completions.size(), 1u);
    std::string restored = folder.path + "play_picture (2).bmp";
    EXPECT_EQ(shell.completions[0].savedPicture, restored);
    std::vector<uint8_t> original;
    std::vector<uint8_t> written;
    ASSERT_TRUE(ReadWholeFile(picturePath, original, SIZE_MAX));
    ASSERT_TRUE(ReadWholeFile(restored, written, SIZE_MAX));
    EXPECT_EQ(written, original);
}

// A progress file naming a file larger than any picture the program loads (here a cipher file of a
// gigabyte, which would otherwise be read whole) or no regular file is refused at once, with
// nothing read and nothing changed; a file of exactly the largest size is still followed.
TEST_F(ProgressTest, PicturePathOnlyLeadsToLoadableFiles)
{
    auto sparseFile = [&](const std::string& name, off_t size) {
        std::string path = folder.path + name;
        int file = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        EXPECT_GE(file, 0);
        EXPECT_EQ(ftruncate(file, size), 0);
        close(file);
        return path;
    };
    std::string huge = sparseFile("huge.kld", off_t{1} << 30);
    std::string largest = sparseFile("largest.kld", static_cast<off_t>(kKldLargestFile));
    std::string beyond = sparseFile("beyond.kld", static_cast<off_t>(kKldLargestFile) + 1);
    std::string pipe = folder.path + "pipe.kld";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(ResolvePicturePath(huge), "");
    EXPECT_EQ(ResolvePicturePath(beyond), "");
    EXPECT_EQ(ResolvePicturePath(pipe), "");
    EXPECT_EQ(ResolvePicturePath(folder.path), "");
    EXPECT_EQ(ResolvePicturePath(largest), largest);

    std::vector<PieceState> before = TakeBoardState();
    DocumentFields document = shell.document;
    for (const std::string& path : {huge, pipe}) {
        SCOPED_TRACE(path);
        std::vector<uint8_t> bytes = Store();
        std::fill(bytes.begin() + kProgressHeaderSize, bytes.begin() + kProgressHeaderSize + kPicturePathSize, 0);
        std::memcpy(bytes.data() + kProgressHeaderSize, path.data(), path.size());
        EXPECT_STREQ(LoadProgress(bytes.data(), bytes.size(), document), kProgressOpenFailed);
        EXPECT_EQ(TakeBoardState(), before);
        EXPECT_EQ(document.picturePath, shell.document.picturePath);
    }
}

// A puzzle dealt upright is stored with the flag in the header's first reserved word and loads as
// it was: upright, never turning. A game that turns keeps that word zero, as every file had it.
TEST_F(ProgressTest, AnUprightGameLoadsUpright)
{
    EXPECT_EQ(Store()[kProgressFlagsOffset], 0);
    g_puzzle.uprightOnly = true;
    ASSERT_TRUE(g_puzzle.Start(picturePath.c_str(), 4, 3));
    for (CPiece* piece = g_puzzle.sentinel.next; piece; piece = piece->next)
        EXPECT_EQ(piece->rotation, 0);
    PlaceBeside(1, 0);
    std::vector<PieceState> saved = TakeBoardState();
    std::vector<uint8_t> bytes = Store();
    EXPECT_EQ(bytes[kProgressFlagsOffset], 1);

    g_puzzle.uprightOnly = false;
    ASSERT_TRUE(g_puzzle.Start(picturePath.c_str(), 4, 3));
    ASSERT_EQ(LoadProgress(bytes.data(), bytes.size(), shell.document), nullptr);
    EXPECT_TRUE(g_puzzle.uprightOnly);
    EXPECT_EQ(TakeBoardState(), saved);
    EXPECT_EQ(Store(), bytes);
    g_puzzle.uprightOnly = false;
}

// The faint picture lies under every piece at its own place: drawn, it changes the board there;
// a piece over it still shows its own pixels; switched off, the board is plain again.
TEST_F(ProgressTest, TheGhostPictureLiesUnderThePieces)
{
    SetUpTableForPuzzle();
    ASSERT_TRUE(g_puzzle.Start(picturePath.c_str(), 4, 3));
    int32_t originX = 0;
    int32_t originY = 0;
    g_puzzle.GhostOrigin(originX, originY);
    CPiece* piece = g_puzzle.sentinel.next;
    piece->x = originX + 100;
    piece->y = originY + 100;
    std::unique_ptr<CSurface> plain = CSurface::Create(g_display.width, g_display.height);
    g_puzzle.DrawBoard(plain.get());
    g_settings.ghostPicture = 1;
    std::unique_ptr<CSurface> ghosted = CSurface::Create(g_display.width, g_display.height);
    g_puzzle.DrawBoard(ghosted.get());
    g_settings.ghostPicture = 0;
    const int32_t width = g_display.width;
    size_t changed = 0;
    for (int32_t y = originY; y < originY + 384; ++y)
        for (int32_t x = originX; x < originX + 512; ++x) {
            size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            bool underPiece = piece->Covers(x - piece->x, y - piece->y);
            if (underPiece)
                EXPECT_EQ(ghosted->Pixels()[at], plain->Pixels()[at]);
            else if (ghosted->Pixels()[at] != plain->Pixels()[at])
                ++changed;
        }
    EXPECT_GT(changed, 512u * 384u * 9 / 10);
    // Beyond the picture's place the board is its plain colour.
    EXPECT_EQ(ghosted->Pixels()[static_cast<size_t>(originY + 384) * static_cast<size_t>(width) + 600],
              g_puzzle.boardColour);
    std::unique_ptr<CSurface> again = CSurface::Create(g_display.width, g_display.height);
    g_puzzle.DrawBoard(again.get());
    EXPECT_TRUE(std::equal(plain->Pixels(), plain->Pixels() + width * g_display.height, again->Pixels()));
}

}  // namespace
