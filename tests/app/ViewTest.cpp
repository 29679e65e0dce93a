// The view as the display's window: its client size and the 1:1 present of the back buffer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include "shell/KaleidraView.h"
#include "game/Display.h"
#include "game/Puzzle.h"
#include "game/Shell.h"

#include "AppFixture.h"

// The display comes up at the widget's size, and a presented back buffer is what the widget shows.
TEST(ViewTest, ShowsTheBackBuffer)
{
    TestApplication();
    CKaleidraView board;
    board.resize(64, 48);
    board.show();
    ASSERT_TRUE(g_display.InitWindowed(&board));
    g_display.SetActive(true);
    EXPECT_EQ(g_display.width, 64);
    EXPECT_EQ(g_display.height, 48);

    CSurface* backBuffer = g_display.backBuffer.get();
    ASSERT_NE(backBuffer, nullptr);
    std::fill(backBuffer->Pixels(), backBuffer->Pixels() + 64 * 48, 0x00123456u);
    backBuffer->Pixels()[5 * 64 + 60] = 0x00FF0000u;
    EXPECT_TRUE(g_display.Present());

    QImage shown = board.grab().toImage();
    EXPECT_EQ(shown.pixel(10, 10), qRgb(0x12, 0x34, 0x56));
    EXPECT_EQ(shown.pixel(60, 5), qRgb(0xFF, 0x00, 0x00));
    g_display.ReleaseAll();  // nothing presents into the widget once it is gone
}

namespace {

// The program's own answer to where the cursor is, the view's last mouse position, installed for
// the shell's lifetime.
class CViewShell : public CShell {
public:
    explicit CViewShell(const CKaleidraView& view) : view(view) { InstallShell(this); }
    ~CViewShell() override { InstallShell(nullptr); }
    void CursorPosition(int32_t& x, int32_t& y) override
    {
        x = view.CursorPosition().x();
        y = view.CursorPosition().y();
    }
    bool IsMainWindowMinimised() override { return false; }
    void PlaySnapSound() override {}
    void ShowPreviewPicture(const std::string&) override {}
    DocumentFields* ActiveDocument() override { return nullptr; }
    void ShowCompletion(const std::string&, int32_t) override {}

private:
    const CKaleidraView& view;
};

}  // namespace

// A release whose last move never came (Qt drops a move while a later one waits) drops the group
// where the button came up, not where the last move left it.
TEST_F(AppTest, ReleaseAwayFromTheLastMoveDropsWhereTheButtonCameUp)
{
    CKaleidraView board;
    board.resize(800, 600);
    board.show();
    CViewShell shell(board);
    ASSERT_TRUE(g_display.InitWindowed(&board));
    g_display.SetActive(true);
    std::string picture = WritePicture("pic.bmp");
    ASSERT_TRUE(g_puzzle.Start(picture.c_str(), 4, 3));
    g_puzzle.SetReady();
    g_puzzle.DrawBoard(nullptr);
    g_puzzle.SnapshotBoard();

    CPiece* piece = g_puzzle.sentinel.next;
    ASSERT_NE(piece, nullptr);
    QPoint grab;
    for (int32_t v = 0; v < piece->height && grab.isNull(); ++v)
        for (int32_t u = 0; u < piece->width && grab.isNull(); ++u)
            if (piece->Covers(u, v))
                grab = QPoint(piece->x + u, piece->y + v);
    ASSERT_FALSE(grab.isNull());
    // Towards the board's middle, so that the board's edges keep out of it.
    QPoint step(piece->x < 400 ? 37 : -37, piece->y < 300 ? 23 : -23);
    const int32_t x = piece->x;
    const int32_t y = piece->y;
    QTest::mousePress(&board, Qt::LeftButton, {}, grab);
    QTest::mouseRelease(&board, Qt::LeftButton, {}, grab + step);
    EXPECT_EQ(g_puzzle.dragGroup, nullptr);
    EXPECT_EQ(piece->x, x + step.x());
    EXPECT_EQ(piece->y, y + step.y());
    g_display.ReleaseAll();
}
