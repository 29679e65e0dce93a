// Undo and redo: every kind of change goes back and comes again exactly, as the progress file
// and the groups show, many steps deep; a new board starts without steps.
#include <functional>
#include <string>
#include <tuple>

#include "../support/BmpWriter.h"
#include "../support/ScratchFolder.h"
#include "PlayFixture.h"
#include "game/History.h"
#include "game/Progress.h"
#include "platform/Clock.h"

namespace {

std::vector<uint8_t> Picture(int32_t width, int32_t height)
{
    BmpPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixel = [](int32_t x, int32_t y) { return static_cast<uint32_t>(x * 0x010203 + y * 0x030100) & 0xFFFFFF; };
    return WriteBmp(picture);
}

// Each piece's links by id, in index order: what the file does not hold of a board.
std::vector<std::tuple<PieceId, int32_t, int32_t, int32_t, int32_t>> Links()
{
    std::vector<std::tuple<PieceId, int32_t, int32_t, int32_t, int32_t>> links;
    for (int32_t row = 0; row < g_puzzle.rows; ++row)
        for (int32_t column = 0; column < g_puzzle.columns; ++column) {
            const CPiece* piece = g_puzzle.PieceById(row * 256 + column);
            int32_t id[4];
            for (int d = 0; d < 4; ++d)
                id[d] = piece->joined[d] ? piece->joined[d]->id : -1;
            links.emplace_back(piece->id, id[0], id[1], id[2], id[3]);
        }
    return links;
}

}  // namespace

class HistoryTest : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        ASSERT_TRUE(g_display.InitWindowed(&largeWindow));
        picturePath = folder.Write("history.bmp", Picture(512, 384));
        g_pictureWidth = 512;
        g_pictureHeight = 384;
        g_puzzle.seed = 4242;
        ASSERT_TRUE(g_puzzle.Start(picturePath.c_str(), 4, 3));
        // Apart from each other and from their places, so that a click finds the piece meant.
        for (CPiece* piece = g_puzzle.sentinel.next; piece; piece = piece->next) {
            piece->x = 40 + (piece->id & 0xFF) * 330;
            piece->y = 40 + (piece->id >> 8) * 330;
        }
        g_puzzle.DrawBoard(nullptr);
        g_puzzle.SnapshotBoard();
        g_history.Clear();
        shell.document.pictureName = "history.bmp";
        shell.document.picturePath = picturePath;
        shell.document.startTime = 1'000'000 - 90;
        FixClock(1'000'000);
    }
    void TearDown() override
    {
        ReleaseClock();
        g_pictureWidth = 800;
        g_pictureHeight = 600;
        PlayTest::TearDown();
        g_history.Clear();
    }

    // Picks up the piece at a pixel where a click finds it.
    void PickUp(PieceId id)
    {
        CPiece* piece = g_puzzle.PieceById(id);
        for (int32_t v = 0; v < piece->height; ++v)
            for (int32_t u = 0; u < piece->width; ++u)
                if (piece->Covers(u, v) && g_puzzle.HitTest(piece->x + u, piece->y + v) == piece) {
                    shell.cursorX = piece->x + u;
                    shell.cursorY = piece->y + v;
                    ASSERT_TRUE(g_puzzle.PickUp(shell.cursorX, shell.cursorY));
                    return;
                }
        FAIL() << "no pixel of piece " << id << " can be clicked";
    }
    void Move(PieceId id, int32_t x, int32_t y)
    {
        PickUp(id);
        DragTo(x, y);
        g_puzzle.Drop();
    }
    // Turns the held piece to the turn of its neighbour and drops it in place beside it.
    void JoinTo(PieceId id, PieceId neighbourId)
    {
        PickUp(id);
        CPiece* piece = g_puzzle.PieceById(id);
        CPiece* neighbour = g_puzzle.PieceById(neighbourId);
        while (piece->rotation != neighbour->rotation)
            g_puzzle.TurnOrRestack(shell.cursorX, shell.cursorY);
        int32_t dx = 0;
        int32_t dy = 0;
        piece->SnapOffset(*neighbour, 10000, dx, dy);
        DragTo(piece->x + dx, piece->y + dy);
        g_puzzle.Drop();
        ASSERT_NE(piece->joined[0] || piece->joined[1] || piece->joined[2] || piece->joined[3], false);
    }
    std::vector<uint8_t> Store()
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(StoreProgress(shell.document, bytes));
        return bytes;
    }

    struct Action {
        const char* name;
        std::function<void(HistoryTest&)> run;
    };
    static const std::vector<Action>& Actions()
    {
        static const std::vector<Action> actions = {
            {"drop", [](HistoryTest& test) { test.Move(0x102, 700, 420); }},
            {"join", [](HistoryTest& test) { test.JoinTo(1, 0); }},
            {"turn", [](HistoryTest& test) {
                 test.PickUp(0x203);
                 g_puzzle.TurnOrRestack(test.shell.cursorX, test.shell.cursorY);
                 g_puzzle.Drop();
             }},
            {"restack", [](HistoryTest&) { g_puzzle.SendGroupToBack(*g_puzzle.PieceById(0x201)); }},
            {"reverse", [](HistoryTest&) { g_puzzle.ReverseDepth(); }},
            {"join a group", [](HistoryTest& test) { test.JoinTo(0x100, 0); }},
        };
        return actions;
    }

    CFakeWindow largeWindow{1600, 1200};
    ScratchFolder folder;
    std::string picturePath;
};

// Each kind of change, undone, gives the very progress file of before, and the groups of before;
// redone, the file and groups of after.
TEST_F(HistoryTest, EachChangeGoesBackAndComesAgainExactly)
{
    for (const Action& action : Actions()) {
        SCOPED_TRACE(action.name);
        std::vector<uint8_t> before = Store();
        auto linksBefore = Links();
        g_history.Clear();
        action.run(*this);
        if (HasFatalFailure())
            return;
        std::vector<uint8_t> after = Store();
        auto linksAfter = Links();
        ASSERT_NE(before, after);
        ASSERT_TRUE(g_history.CanUndo());
        EXPECT_FALSE(g_history.CanRedo());

        ASSERT_TRUE(g_history.Undo());
        EXPECT_EQ(Store(), before);
        EXPECT_EQ(Links(), linksBefore);
        EXPECT_FALSE(g_history.CanUndo());
        ASSERT_TRUE(g_history.Redo());
        EXPECT_EQ(Store(), after);
        EXPECT_EQ(Links(), linksAfter);
        EXPECT_FALSE(g_history.CanRedo());
    }
}

// Every step of a game is kept: undone one by one back to the start, each file is the one of that
// moment, and redone one by one to the end again; the board drawn shows the pieces' places.
TEST_F(HistoryTest, ManyStepsGoBackAndForthInOrder)
{
    std::vector<std::vector<uint8_t>> files = {Store()};
    for (const Action& action : Actions()) {
        action.run(*this);
        if (HasFatalFailure())
            return;
        files.push_back(Store());
    }
    for (size_t step = files.size() - 1; step > 0; --step) {
        ASSERT_TRUE(g_history.Undo());
        EXPECT_EQ(Store(), files[step - 1]) << "undo to step " << step - 1;
    }
    EXPECT_FALSE(g_history.Undo());
    std::vector<uint32_t> drawn(g_display.backBuffer->Pixels(),
                                g_display.backBuffer->Pixels() + 1600 * 1200);
    for (size_t step = 1; step < files.size(); ++step) {
        ASSERT_TRUE(g_history.Redo());
        EXPECT_EQ(Store(), files[step]) << "redo to step " << step;
    }
    EXPECT_FALSE(g_history.Redo());
    // The board is drawn at once: back at the start it looks as the start's board drawn afresh.
    while (g_history.Undo()) {
    }
    std::vector<uint32_t> again(g_display.backBuffer->Pixels(), g_display.backBuffer->Pixels() + 1600 * 1200);
    EXPECT_EQ(again, drawn);
    g_puzzle.DrawBoard(nullptr);
    std::vector<uint32_t> fresh(g_display.backBuffer->Pixels(), g_display.backBuffer->Pixels() + 1600 * 1200);
    EXPECT_EQ(again, fresh);
}

// A click that changes nothing is no step, and nothing can be undone while a group is held;
// a change after an undo forgets what could be redone.
TEST_F(HistoryTest, OnlyChangesAreStepsAndANewChangeForgetsTheRedo)
{
    // The top piece picked up and put down where it was: the same file, no step.
    PieceId top = g_puzzle.sentinel.next->id;
    std::vector<uint8_t> start = Store();
    PickUp(top);
    g_puzzle.Drop();
    EXPECT_EQ(Store(), start);
    EXPECT_FALSE(g_history.CanUndo());

    Move(0x102, 700, 420);
    PickUp(0);
    EXPECT_FALSE(g_history.CanUndo());
    EXPECT_FALSE(g_history.Undo());
    g_puzzle.Drop();
    ASSERT_TRUE(g_history.Undo());
    ASSERT_TRUE(g_history.CanRedo());
    g_puzzle.ReverseDepth();
    EXPECT_FALSE(g_history.CanRedo());
}

// A new puzzle and a loaded game start without steps.
TEST_F(HistoryTest, ANewOrLoadedBoardStartsAFreshHistory)
{
    Move(0x102, 700, 420);
    std::vector<uint8_t> saved = Store();
    Move(0x102, 900, 420);
    ASSERT_TRUE(g_history.CanUndo());
    ASSERT_EQ(LoadProgress(saved.data(), saved.size(), shell.document), nullptr);
    EXPECT_FALSE(g_history.CanUndo());
    EXPECT_FALSE(g_history.Undo());

    Move(0x102, 500, 420);
    ASSERT_TRUE(g_history.CanUndo());
    ASSERT_TRUE(g_history.Undo());
    ASSERT_TRUE(g_history.CanRedo());
    ASSERT_TRUE(g_puzzle.Start(picturePath.c_str(), 4, 3));
    EXPECT_FALSE(g_history.CanUndo());
    EXPECT_FALSE(g_history.CanRedo());
}

// The steps kept are bounded by their memory: the oldest go first.
TEST_F(HistoryTest, TheOldestStepsGoWhenTooMany)
{
#ifdef KALEIDRA_SANITIZED
    GTEST_SKIP() << "a thousand undos, each drawing the board, take half a minute under the sanitizers";
#endif
    // Recorded straight away rather than dragged: the drop's own recording is tested above.
    CPiece* piece = g_puzzle.PieceById(0x102);
    for (size_t step = 0; step <= kMostHistorySteps + 5; ++step) {
        g_history.Record();
        piece->x = (step % 2 == 0) ? 800 : 700;
    }
    size_t undone = 0;
    while (g_history.Undo())
        ++undone;
    EXPECT_EQ(undone, kMostHistorySteps);
}

// A drop that pulls neighbouring groups in is one step with them, and spreading the pile is one
// step: each undone gives the file and groups of before, and redone those of after.
TEST_F(HistoryTest, PullInAndSpreadAreEachOneStep)
{
    // Piece 0x100 turned as piece 0 and lying a pixel off its place below it, not joined.
    PickUp(0x100);
    CPiece* below = g_puzzle.PieceById(0x100);
    CPiece* anchor = g_puzzle.PieceById(0);
    while (below->rotation != anchor->rotation)
        g_puzzle.TurnOrRestack(shell.cursorX, shell.cursorY);
    g_puzzle.Drop();
    int32_t dx = 0;
    int32_t dy = 0;
    below->SnapOffset(*anchor, 10000, dx, dy);
    below->x += dx + 1;
    below->y += dy;
    g_puzzle.DrawBoard(nullptr);
    g_puzzle.SnapshotBoard();

    const Action steps[] = {
        {"pull in", [this](HistoryTest&) { JoinTo(1, 0); }},
        {"spread", [](HistoryTest&) { g_puzzle.Spread({0, 0, 1600, 1200}); }},
    };
    for (const Action& step : steps) {
        SCOPED_TRACE(step.name);
        std::vector<uint8_t> before = Store();
        auto linksBefore = Links();
        g_history.Clear();
        step.run(*this);
        if (HasFatalFailure())
            return;
        if (step.name == std::string("pull in")) {
            ASSERT_NE(below->joined[0] || below->joined[1] || below->joined[2] || below->joined[3], false);
        }
        std::vector<uint8_t> after = Store();
        auto linksAfter = Links();
        ASSERT_NE(before, after);
        ASSERT_TRUE(g_history.Undo());
        EXPECT_FALSE(g_history.CanUndo());
        EXPECT_EQ(Store(), before);
        EXPECT_EQ(Links(), linksBefore);
        ASSERT_TRUE(g_history.Redo());
        EXPECT_EQ(Store(), after);
        EXPECT_EQ(Links(), linksAfter);
    }
}
