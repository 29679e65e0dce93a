// The table: its size rule, a size that window changes keep, and a loaded game's table.
#include <gtest/gtest.h>

#include "../support/FakeWindow.h"
#include "game/Display.h"
#include "game/Puzzle.h"
#include "game/Table.h"

namespace {

struct TableCase {
    const char* what;
    int32_t viewWidth, viewHeight, pictureWidth, pictureHeight, piecesRight, piecesBottom;
    int32_t width, height;
};

const TableCase kTableCases[] = {
    {"a small picture in a large view: the view", 1036, 790, 512, 384, 0, 0, 1036, 790},
    {"the largest picture: twice it", 1036, 790, 1600, 1200, 0, 0, 3200, 2400},
    {"upright picture: twice it across and down", 1920, 1050, 1200, 1600, 0, 0, 2400, 3200},
    {"mixed: the larger on each side", 1900, 500, 800, 600, 0, 0, 1900, 1200},
    {"pieces beyond both", 800, 600, 320, 240, 2000, 900, 2000, 900},
    {"pieces far outside: the largest table", 800, 600, 320, 240, 32767 + 40, 40000, kLargestTableSide,
     kLargestTableSide},
    {"a damaged picture size does not wrap", 800, 600, INT32_MAX, INT32_MAX, 0, 0, kLargestTableSide,
     kLargestTableSide},
    {"a view larger than the largest table", 5000, 5000, 320, 240, 0, 0, kLargestTableSide, kLargestTableSide},
    {"nothing at all: one pixel", 0, 0, 0, 0, 0, 0, 1, 1},
};

}  // namespace

// Each side is the largest of the view, twice the picture and the pieces' reach, at most the
// largest table.
TEST(Table, SizeRule)
{
    for (const TableCase& example : kTableCases) {
        TableSize table = ChooseTableSize(example.viewWidth, example.viewHeight, example.pictureWidth,
                                          example.pictureHeight, example.piecesRight, example.piecesBottom);
        EXPECT_EQ(table.width, example.width) << example.what;
        EXPECT_EQ(table.height, example.height) << example.what;
    }
}

// Once a table is chosen the back buffer keeps its size through every change of the window's size,
// while the window's position is still followed; a new window starts a board of its own size.
TEST(Table, WindowChangesKeepTheTable)
{
    CFakeWindow window(1036, 790);
    CDisplay display;
    ASSERT_TRUE(display.InitWindowed(&window));
    ASSERT_TRUE(display.SizeTable(1600, 1200));
    EXPECT_EQ(display.tablesChosen, 1u);
    for (auto [width, height] : {std::pair{400, 300}, std::pair{1900, 1400}, std::pair{1036, 790}}) {
        window.width = width;
        window.height = height;
        window.originX = width / 10;
        display.Resize();
        EXPECT_EQ(display.width, 1600);
        EXPECT_EQ(display.height, 1200);
        ASSERT_NE(display.backBuffer, nullptr);
        EXPECT_EQ(display.backBuffer->Width(), 1600);
        EXPECT_EQ(display.backBuffer->Height(), 1200);
        EXPECT_EQ(display.windowRect.left, width / 10);
        EXPECT_EQ(display.windowRect.right, width / 10 + width);
    }
    CFakeWindow other(300, 200);
    ASSERT_TRUE(display.InitWindowed(&other));
    EXPECT_EQ(display.width, 300);
    EXPECT_EQ(display.backBuffer->Width(), 300);
}

// What the core draws is handed to the view as one rectangle, clipped to the table, then cleared.
TEST(Table, ChangedAreaIsGatheredForTheView)
{
    CFakeWindow window(200, 100);
    CDisplay display;
    ASSERT_TRUE(display.InitWindowed(&window));
    display.TakeChanged();
    display.MarkChanged({10, 20, 30, 40});
    display.MarkChanged({-5, 50, 60, 500});
    display.MarkChanged({300, 0, 400, 10});  // wholly off the table
    SurfaceRect changed = display.TakeChanged();
    EXPECT_EQ(changed.left, 0);
    EXPECT_EQ(changed.top, 20);
    EXPECT_EQ(changed.right, 60);
    EXPECT_EQ(changed.bottom, 100);
    changed = display.TakeChanged();
    EXPECT_GE(changed.left, changed.right);
}

namespace {

class LoadedTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(g_display.InitWindowed(&window));
        g_display.SetActive(true);
        g_puzzle.SetReady();
        g_pictureWidth = 320;
        g_pictureHeight = 240;
    }
    void TearDown() override
    {
        g_puzzle.CutLoadedPicture(0, 0);
        g_puzzle.snapshot.reset();
        g_display.ReleaseAll();
        g_display.window = nullptr;
        g_pictureWidth = 800;
        g_pictureHeight = 600;
    }
    static CPiece* AddPiece(PieceId id, int32_t x, int32_t y)
    {
        CPiece* piece = AppendPiece(&g_puzzle.sentinel);
        piece->id = id;
        piece->x = x;
        piece->y = y;
        piece->width = 40;
        piece->height = 30;
        g_puzzle.bottom = piece;
        return piece;
    }

    CFakeWindow window{800, 600};
};

}  // namespace

// A saved game's pieces stay where they were, also far beyond the view: the table reaches them.
TEST_F(LoadedTable, PiecesStayWhereTheFilePutThem)
{
    CPiece* right = AddPiece(0, 1500, 100);
    CPiece* low = AddPiece(1, 100, 1200);
    CPiece* edge = AddPiece(2, -20, -15);  // centre on the top-left corner
    SetUpTableForLoadedGame();
    EXPECT_EQ(g_display.width, 1500 + 20 + 11);
    EXPECT_EQ(g_display.height, 1200 + 15 + 11);
    EXPECT_EQ(right->x, 1500);
    EXPECT_EQ(right->y, 100);
    EXPECT_EQ(low->x, 100);
    EXPECT_EQ(low->y, 1200);
    EXPECT_EQ(edge->x, -20);
    EXPECT_EQ(edge->y, -15);
    ASSERT_NE(g_puzzle.snapshot, nullptr);
    EXPECT_EQ(g_puzzle.snapshot->Width(), g_display.width);
}

// Pieces at the far ends of the file's range get the largest table, and are brought onto it by
// the rule that keeps pieces on the table.
TEST_F(LoadedTable, PiecesFarOutsideAreBroughtOntoTheLargestTable)
{
    CPiece* far = AddPiece(0, 32767, 32767);
    CPiece* before = AddPiece(1, -32768, -32768);
    SetUpTableForLoadedGame();
    EXPECT_EQ(g_display.width, kLargestTableSide);
    EXPECT_EQ(g_display.height, kLargestTableSide);
    EXPECT_EQ(far->x + far->width / 2, kLargestTableSide - 10);
    EXPECT_EQ(far->y + far->height / 2, kLargestTableSide - 10);
    EXPECT_EQ(before->x + before->width / 2, 0);
    EXPECT_EQ(before->y + before->height / 2, 0);
}
