// The real program on a desktop: the same virtual X screen with a window manager (Openbox) that
// frames, places and focuses the windows, as a player's desktop does. The window comes back where
// it was left, every dialog and message opens on the screen over the main window, and the preview
// keeps off the menus and moves and closes by its title bar.
#include "PlayWindow.h"

namespace {

const QRect kScreen(0, 0, 1280, 1024);

// The distance between the centres of two rectangles, along the axis that differs most.
int CentreDistance(const QRect& a, const QRect& b)
{
    QPoint offset = a.center() - b.center();
    return std::max(std::abs(offset.x()), std::abs(offset.y()));
}

class DesktopWindowTest : public PlayWindowTest {
protected:
    static void SetUpTestSuite()
    {
        PlayWindowTest::SetUpTestSuite();
        managed = !screen->display.empty() && screen->StartWindowManager(ArtefactFolder() + "openbox.log");
    }

    void SetUp() override
    {
        ASSERT_TRUE(managed) << "no window manager; see " << ArtefactFolder() << "openbox.log";
        PlayWindowTest::SetUp();
    }

    // Closes the main window as a player does on a desktop, with the window manager's Alt+F4, and
    // waits for the program's end.
    void CloseWithTheWindowManager()
    {
        Xdotool({"windowactivate", "--sync", window, "key", "alt+F4"});
        ASSERT_TRUE(program.WaitForExit(15s)) << "the program did not end";
        EXPECT_EQ(program.exitCode, 0);
    }

    // The dialog, frame included, lies on the screen with its centre on the main window's.
    void ExpectOverTheWindow(const std::string& id, const std::string& name)
    {
        QRect dialog = OuterGeometry(id);
        QRect main = OuterGeometry(window);
        EXPECT_TRUE(kScreen.contains(dialog)) << name << " is not all on the screen";
        EXPECT_LE(CentreDistance(dialog, main), 8) << name << " is not centred on the window: its centre is at "
                                                   << dialog.center().x() << ", " << dialog.center().y() << ", the window's at "
                                                   << main.center().x() << ", " << main.center().y();
    }

    // Waits until the window of that id no longer shows among those with the title.
    bool WaitForWindowGone(const std::string& title, const std::string& id)
    {
        auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            std::string found;
            if (screen->Run({"xdotool", "search", "--onlyvisible", "--name", title}, 10s, &found) != 0 ||
                ("\n" + found).find("\n" + id + "\n") == std::string::npos)
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    using PlayWindowTest::WaitForWindowGone;

    inline static bool managed = false;
};

// Closed and started five times, the window comes back exactly where the player left it, its
// title bar on the screen: it neither grows nor climbs by its frame.
TEST_F(DesktopWindowTest, ComesBackWhereItWasLeft)
{
    LaunchProgram({"--empty"}, "^ - Kaleidra$");
    ASSERT_FALSE(HasFatalFailure());
    // The window manager's frame around the first start's rectangle.
    QMargins frame = FrameExtents(window);
    EXPECT_GT(frame.top(), 10) << "the window has no title bar";
    EXPECT_EQ(Geometry(window), startPlacement.marginsRemoved(frame));

    // Moved to the top of the screen and made smaller by the player.
    Xdotool({"windowsize", "--sync", window, "900", "640"});
    Xdotool({"windowmove", "--sync", window, "37", std::to_string(frame.top())});
    QRect left = Geometry(window);
    ASSERT_EQ(left.size(), QSize(900, 640));
    startPlacement = OuterGeometry(window);
    ASSERT_EQ(startPlacement.top(), 0) << "the title bar is not at the top of the screen";
    screen->Screenshot(artefacts + "left.png");
    CloseWithTheWindowManager();
    ASSERT_FALSE(HasFatalFailure());

    for (int start = 1; start <= 5; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        LaunchProgram({"--empty"}, "^ - Kaleidra$");
        ASSERT_FALSE(HasFatalFailure());
        QRect placed = Geometry(window);
        EXPECT_EQ(placed, left);
        screen->Screenshot(artefacts + "start-" + std::to_string(start) + ".png");
        CloseWithTheWindowManager();
        ASSERT_FALSE(HasFatalFailure());
    }
}

// Left maximised, the window starts maximised, and returns to the place it had before, to the pixel.
TEST_F(DesktopWindowTest, ComesBackMaximisedAndReturnsToItsPlace)
{
    LaunchProgram({"--empty"}, "^ - Kaleidra$");
    ASSERT_FALSE(HasFatalFailure());
    Xdotool({"windowsize", "--sync", window, "800", "600"});
    Xdotool({"windowmove", "--sync", window, "100", "120"});
    QRect left = Geometry(window);
    QMargins frame = FrameExtents(window);
    // A double click on the title bar maximises the window, and another returns it.
    auto doubleClickTitle = [&] {
        QRect outer = OuterGeometry(window);
        Xdotool({"mousemove", "--sync", std::to_string(outer.center().x()), std::to_string(outer.top() + frame.top() / 2),
                 "sleep", "0.2", "click", "--repeat", "2", "--delay", "100", "1"});
    };
    auto maximised = [&] {
        std::string state;
        screen->Run({"xprop", "-id", window, "_NET_WM_STATE"}, 10s, &state);
        return state.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
    };
    doubleClickTitle();
    latest = WaitForScreen("maximised", [&](const QImage&) { return maximised(); });
    CloseWithTheWindowManager();
    ASSERT_FALSE(HasFatalFailure());

    startPlacement = kScreen;
    LaunchProgram({"--empty"}, "^ - Kaleidra$");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(maximised());
    doubleClickTitle();
    QRect restored;
    latest = WaitForScreen("restored", [&](const QImage&) { return !maximised() && (restored = Geometry(window)) == left; });
    EXPECT_EQ(restored, left);
    CloseWithTheWindowManager();
}

// Every dialog and message opens all on the screen, centred on the main window, which lies away
// from the screen's centre; each is kept as a screenshot among the artefacts.
TEST_F(DesktopWindowTest, DialogsOpenOverTheWindow)
{
    std::filesystem::create_directories(folder.path + "pictures");
    QImage lake(320, 240, QImage::Format_RGB32);
    lake.fill(qRgb(40, 90, 160));
    ASSERT_TRUE(lake.save(QString::fromStdString(folder.path + "pictures/lake.png")));
    folder.Write("pictures/field.bmp", ColourfulPicture());
    folder.Write("noise.djs", std::vector<uint8_t>(500, 0x5A));
    std::filesystem::create_directories(folder.path + "home/config/Morvanta");
    std::ofstream(folder.path + "home/config/Morvanta/Kaleidra.conf") << "[General]\nDir=" << folder.path << "pictures/\n";
    StartProgram();
    ASSERT_FALSE(HasFailure());
    ASSERT_GT(CentreDistance(OuterGeometry(window), kScreen), 80);

    KeysToWindow({"alt+v"});
    Xdotool({"key", "Down", "Down", "Down", "Return"});
    DialogOnScreen options = AwaitDialog("^設定$", 163, 136, "options");
    ASSERT_FALSE(options.id.empty());
    ExpectOverTheWindow(options.id, "the options");
    Xdotool({"key", "Escape"});
    ASSERT_TRUE(WaitForWindowGone("^設定$"));

    KeysToWindow({"alt+o"});
    Xdotool({"key", "Return"});
    DialogOnScreen converter = AwaitDialog("^KLDフォーマットコンバーター$", 191, 191, "converter");
    ASSERT_FALSE(converter.id.empty());
    ExpectOverTheWindow(converter.id, "the converter");
    Xdotool({"key", "Escape"});
    ASSERT_TRUE(WaitForWindowGone("^KLDフォーマットコンバーター$"));

    KeysToWindow({"alt+h"});
    Xdotool({"key", "a"});
    DialogOnScreen about = AwaitDialog("^Kaleidra$", 235, 69, "about");
    ASSERT_FALSE(about.id.empty());
    ExpectOverTheWindow(about.id, "the about box");
    Xdotool({"key", "Return"});
    ASSERT_TRUE(WaitForWindowGone("^Kaleidra$"));

    ChooseInFileMenu("file-menu-new", "n");
    DialogOnScreen newPuzzle = AwaitDialog("^Kaleidra$", 292, 211, "new-puzzle");
    ASSERT_FALSE(newPuzzle.id.empty());
    ExpectOverTheWindow(newPuzzle.id, "the new-puzzle dialog");
    // Its picture dialog, the other window of the program's name; it opens on every picture.
    Click(newPuzzle.Centre(235, 174, 49, 14));
    std::string pictures;
    latest = WaitForScreen("picture-dialog", [&](const QImage& image) {
        std::string found;
        screen->Run({"xdotool", "search", "--onlyvisible", "--name", "^Kaleidra$"}, 10s, &found);
        std::istringstream ids(found);
        for (std::string id; std::getline(ids, id);)
            if (!id.empty() && id != newPuzzle.id && ShowsFace(image, Geometry(id)))
                pictures = id;
        return !pictures.empty();
    });
    ASSERT_FALSE(pictures.empty()) << "no picture dialog";
    ExpectOverTheWindow(pictures, "the picture dialog");
    Xdotool({"windowfocus", "--sync", pictures, "key", "Escape"});
    ASSERT_TRUE(WaitForWindowGone("^Kaleidra$", pictures));
    Xdotool({"windowfocus", "--sync", newPuzzle.id});
    // The image browser over it.
    Click(newPuzzle.Centre(123, 190, 50, 14));
    DialogOnScreen browser = AwaitDialog("^Image List$", 454, 336, "image-list");
    ASSERT_FALSE(browser.id.empty());
    ExpectOverTheWindow(browser.id, "the image browser");
    Xdotool({"key", "Escape"});
    ASSERT_TRUE(WaitForWindowGone("^Image List$"));
    Xdotool({"windowfocus", "--sync", newPuzzle.id, "key", "Escape"});
    ASSERT_TRUE(WaitForWindowGone("^Kaleidra$"));

    // A message, captioned with the program's name.
    ChooseInFileMenu("file-menu-open", "o");
    ChooseInFileDialog("^開く$", folder.path + "noise.djs", "open-dialog");
    ASSERT_FALSE(HasFatalFailure());
    std::string message = screen->WaitForWindow("^Kaleidra$", 20s, &program);
    ASSERT_FALSE(message.empty()) << "no message captioned Kaleidra";
    QRect area = Geometry(message);
    latest = WaitForScreen("message", [&](const QImage& image) { return ShowsFace(image, area); });
    ExpectOverTheWindow(message, "the message");
    Xdotool({"windowfocus", "--sync", message, "key", "Return"});
    ASSERT_TRUE(WaitForWindowGone("^Kaleidra$"));
}

// The preview lies below the main window's title and menu bar, also with the window at the top of
// the screen; its title bar moves it with the mouse, and its close box closes it.
TEST_F(DesktopWindowTest, PreviewKeepsOffTheMenusAndMovesByItsTitleBar)
{
    StartProgram();
    ASSERT_FALSE(HasFailure());
    KeysToWindow({"ctrl+p"});
    std::string preview = screen->WaitForWindow("^プレビュー画面$", 20s, &program);
    ASSERT_FALSE(preview.empty());
    QRect shown = OuterGeometry(preview);
    latest = WaitForScreen("preview", [&](const QImage& image) { return image.pixel(Geometry(preview).center()) != kBoardColour; });
    QRect main = OuterGeometry(window);
    QRect menus(main.left(), main.top(), main.width(), origin.y() - main.top());
    EXPECT_FALSE(shown.intersects(menus)) << "the preview at " << shown.top() << " covers the menu bar, which ends at "
                                          << origin.y();
    QMargins frame = FrameExtents(preview);
    ASSERT_GT(frame.top(), 10) << "the preview has no title bar";

    // Dragged by its title bar.
    QPoint title(shown.left() + 40, shown.top() + frame.top() / 2);
    QPoint shift(400, 300);
    std::vector<std::string> drag;
    AddMove(drag, title);
    // The window manager takes the pointer at the press: the moves wait for it.
    drag.insert(drag.end(), {"mousedown", "1", "sleep", "0.2"});
    AddMove(drag, title + QPoint(8, 8));
    for (int step = 1; step <= 4; ++step)
        AddMove(drag, title + shift * step / 4);
    drag.insert(drag.end(), {"mouseup", "1"});
    AddMove(drag, QPoint(kParkX, kParkY));
    Xdotool(drag);
    QRect moved;
    latest = WaitForScreen("preview-moved", [&](const QImage&) { return (moved = OuterGeometry(preview)) == shown.translated(shift); });
    EXPECT_EQ(moved, shown.translated(shift));

    // Closed by the close box at the right end of its title bar.
    Click(QPoint(moved.right() - 10, moved.top() + frame.top() / 2));
    EXPECT_TRUE(WaitForWindowGone("^プレビュー画面$")) << "the close box left the preview open";
    screen->Screenshot(artefacts + "preview-closed.png");
}

}  // namespace
