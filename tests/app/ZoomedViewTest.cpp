// Play in a view that shows the table at half size: the press, the drag and the turn reach the
// table point under the pointer, the screen shows the table scaled, and the view's zoom commands.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QTest>
#include <memory>

#include "shell/KaleidraView.h"
#include "game/Display.h"
#include "game/Puzzle.h"
#include "game/Shell.h"
#include "game/Table.h"

#include "AppFixture.h"

namespace {

class CZoomShell : public CShell {
public:
    explicit CZoomShell(const CKaleidraView& view) : view(view) { InstallShell(this); }
    ~CZoomShell() override { InstallShell(nullptr); }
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

class ZoomedView : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        view = std::make_unique<CKaleidraView>();
        shell = std::make_unique<CZoomShell>(*view);
        view->resize(400, 300);
        view->show();
        ASSERT_TRUE(g_display.InitWindowed(view.get()));
        g_display.SetActive(true);
        g_puzzle.ComputeBoardColour();
        // The rule gives twice the 400 x 300 picture: the view shows it at 50 %.
        g_pictureWidth = 400;
        g_pictureHeight = 300;
        ASSERT_TRUE(SetUpTableForPuzzle());
        ASSERT_EQ(g_display.width, 800);
        ASSERT_EQ(g_display.height, 600);
        std::string picture = WritePicture("pic.bmp", 400, 300);
        ASSERT_TRUE(g_puzzle.Start(picture.c_str(), 4, 3));
        g_puzzle.SetReady();
        g_puzzle.DrawBoard(nullptr);
        g_puzzle.SnapshotBoard();
        g_display.Present();
        ASSERT_DOUBLE_EQ(view->Transform().Zoom(), 0.5);
    }
    void TearDown() override
    {
        g_display.ReleaseAll();
        g_display.window = nullptr;
        shell.reset();
        view.reset();
        AppTest::TearDown();
    }

    // A table point of the piece well inside its shape.
    static QPoint Inside(const CPiece& piece)
    {
        for (int32_t v = piece.height / 2 - 4; v < piece.height; ++v)
            for (int32_t u = piece.width / 2 - 4; u < piece.width; ++u)
                if (piece.Covers(u, v) && piece.Covers(u + 2, v + 2) && piece.Covers(u - 2, v - 2))
                    return QPoint(piece.x + u, piece.y + v);
        return {};
    }

    std::unique_ptr<CKaleidraView> view;
    std::unique_ptr<CZoomShell> shell;
};

}  // namespace

// A press at a view pixel picks up the piece under its table point, and a move of the pointer by
// 20 view pixels moves the group by 40 table pixels.
TEST_F(ZoomedView, DragMovesByTablePixels)
{
    CPiece* piece = g_puzzle.sentinel.next;
    QPoint grab = Inside(*piece);
    ASSERT_FALSE(grab.isNull());
    // An even table point, so that its view pixel maps back onto it exactly.
    QPoint at(grab.x() / 2, grab.y() / 2);
    const int32_t x = piece->x;
    const int32_t y = piece->y;
    QTest::mousePress(view.get(), Qt::LeftButton, {}, at);
    ASSERT_EQ(g_puzzle.dragGroup, piece);
    QTest::mouseMove(view.get(), at + QPoint(-20, 20));
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, at + QPoint(-20, 20));
    EXPECT_EQ(piece->x, x - 40);
    EXPECT_EQ(piece->y, y + 40);
}

// The right button sends the group under the pointer's table point to the back, and turns a
// group held there.
TEST_F(ZoomedView, RestackAndTurnAtTheTablePoint)
{
    CPiece* piece = g_puzzle.sentinel.next;
    QPoint inside = Inside(*piece);
    QPoint at(inside.x() / 2, inside.y() / 2);
    QTest::mousePress(view.get(), Qt::RightButton, {}, at);
    EXPECT_EQ(g_puzzle.bottom, piece);
    QTest::mouseRelease(view.get(), Qt::RightButton, {}, at);

    CPiece* top = g_puzzle.sentinel.next;
    inside = Inside(*top);
    at = QPoint(inside.x() / 2, inside.y() / 2);
    int32_t rotation = top->rotation;
    QTest::mousePress(view.get(), Qt::LeftButton, {}, at);
    ASSERT_EQ(g_puzzle.dragGroup, top);
    QTest::mousePress(view.get(), Qt::RightButton, {}, at);
    EXPECT_EQ(top->rotation, (rotation + 1) % 4);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, at);
    EXPECT_EQ(g_puzzle.dragGroup, nullptr);
}

// The screen shows the table made smaller: the bare table's colour where no piece lies, and
// each view pixel the average of its table box.
TEST_F(ZoomedView, ShowsTheTableScaled)
{
    QImage shown = view->grab().toImage();
    const uint32_t* table = g_display.backBuffer->Pixels();
    int exact = 0;
    for (int y = 0; y < 300; y += 7)
        for (int x = 0; x < 400; x += 7) {
            uint32_t box[4] = {table[2 * y * 800 + 2 * x], table[2 * y * 800 + 2 * x + 1],
                               table[(2 * y + 1) * 800 + 2 * x], table[(2 * y + 1) * 800 + 2 * x + 1]};
            int red = 0;
            for (uint32_t pixel : box)
                red += static_cast<int>(pixel >> 16 & 0xFF);
            exact += qRed(shown.pixel(x, y)) == (red + 2) / 4;
        }
    EXPECT_EQ(exact, ((300 + 6) / 7) * ((400 + 6) / 7));
}

// 100 % keeps the table point at the viewport's centre there; the whole table comes back with
// Show whole; zooming in and out step by step returns to the same zoom.
TEST_F(ZoomedView, ZoomCommands)
{
    view->OnActualSize();
    EXPECT_DOUBLE_EQ(view->Transform().Zoom(), 1.0);
    EXPECT_EQ(view->Transform().Scroll(), QPoint(200, 150));
    view->OnZoomIn();
    view->OnZoomOut();
    EXPECT_DOUBLE_EQ(view->Transform().Zoom(), 1.0);
    view->OnShowWhole();
    EXPECT_DOUBLE_EQ(view->Transform().Zoom(), 0.5);
    EXPECT_EQ(view->Transform().Scroll(), QPoint());
    view->resize(200, 150);
    QTest::qWait(0);
    EXPECT_DOUBLE_EQ(view->Transform().Zoom(), 0.25);
    EXPECT_EQ(g_display.width, 800);
}

// A group dragged to the viewport's edge scrolls the table under it, and goes on following the
// pointer's table point there.
TEST_F(ZoomedView, DragAtTheEdgeScrolls)
{
    view->OnActualSize();
    ASSERT_EQ(view->Transform().Scroll(), QPoint(200, 150));
    CPiece* piece = g_puzzle.sentinel.next;
    piece->x = 300;
    piece->y = 250;
    g_puzzle.DrawBoard(nullptr);
    g_puzzle.SnapshotBoard();
    QPoint grab = Inside(*piece);
    ASSERT_FALSE(grab.isNull());
    QPoint at = grab - view->Transform().Scroll();
    QTest::mousePress(view.get(), Qt::LeftButton, {}, at);
    ASSERT_EQ(g_puzzle.dragGroup, piece);
    QPoint edge(view->Transform().Viewport().width() - 5, at.y());
    QTest::mouseMove(view.get(), edge);
    QTest::qWait(100);
    const QPoint scroll = view->Transform().Scroll();
    EXPECT_GT(scroll.x(), 200);
    QPoint table = view->Transform().ToTable(edge);
    EXPECT_EQ(piece->x, 300 + table.x() - grab.x());
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, edge);
}
