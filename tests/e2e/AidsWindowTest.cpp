// The View menu's play aids in the real window: only the edge pieces, the faint picture under the
// pieces and the spread of the loose pieces, each shown exactly as the core draws it.
#include "PlayWindow.h"

#include "game/Display.h"

class AidsWindowTest : public PlayWindowTest {
protected:
    void ChooseInViewMenu(const std::string& name, const std::string& key)
    {
        QImage closed = latest;
        KeysToWindow({"alt+v"});
        latest = WaitForScreen(name, [&](const QImage& image) {
            QRect strip(origin, QSize(300, 40));
            return image.copy(strip) != closed.copy(strip);
        });
        Xdotool({"key", key});
    }

    // Waits until the window shows the model puzzle exactly as the core draws it.
    void AwaitModelBoard(const std::string& name)
    {
        QImage board = RenderBoard(QSize(kBoardWidth, 818 - origin.y()));
        latest = WaitForScreen(name, [&](const QImage& image) { return BoardMismatches(image, board) == 0; });
        EXPECT_EQ(BoardMismatches(latest, board), 0) << name;
    }

    void TearDown() override
    {
        g_settings.edgesOnly = 0;
        g_settings.ghostPicture = 0;
        PlayWindowTest::TearDown();
    }
};

// 端のピースだけ hides the two inner pieces of the 4 x 3 puzzle and shows them again; 下絵 lays the
// faint picture under the pieces; 広げる lays the pieces out over the board in view.
TEST_F(AidsWindowTest, ShowsEdgesOnlyTheGhostPictureAndSpreads)
{
    StartProgram();
    ASSERT_FALSE(HasFailure());

    ChooseInViewMenu("view-menu-edges", "e");
    g_settings.edgesOnly = 1;
    g_puzzle.ApplyEdgeFilter();
    AwaitModelBoard("edges-only");
    EXPECT_EQ(Covered(latest, Piece(Id(1, 1)), expected[Id(1, 1)].place), 0);
    ChooseInViewMenu("view-menu-all", "e");
    g_settings.edgesOnly = 0;
    g_puzzle.ApplyEdgeFilter();
    AwaitModelBoard("all-pieces-again");

    ChooseInViewMenu("view-menu-ghost", "g");
    g_settings.ghostPicture = 1;
    AwaitModelBoard("ghost-picture");
    ChooseInViewMenu("view-menu-ghost-off", "g");
    g_settings.ghostPicture = 0;
    AwaitModelBoard("ghost-picture-off");

    // The board is as large as the view and shown at 100 %: the spread covers all of it.
    ChooseInViewMenu("view-menu-spread", "d");
    g_display.width = kBoardWidth;
    g_display.height = 818 - origin.y();
    g_puzzle.Spread({0, 0, g_display.width, g_display.height});
    AwaitModelBoard("spread");
}
