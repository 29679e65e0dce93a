// The display device: its states, the back buffer's size and position, presenting and resizing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "../support/FakeWindow.h"
#include "game/Display.h"

namespace {

// Calls a hook whenever the device asks for the client size, to act in the middle of a resize.
class CHookedWindow : public CFakeWindow {
public:
    using CFakeWindow::CFakeWindow;
    void ClientSize(int32_t& w, int32_t& h) override
    {
        if (onClientSize)
            onClientSize();
        CFakeWindow::ClientSize(w, h);
    }
    std::function<void()> onClientSize;
};

}  // namespace

// Before initialisation the board is 640 x 480, and nothing can be presented or resized.
TEST(Display, BeforeInitialisation)
{
    CDisplay display;
    EXPECT_EQ(display.width, 640);
    EXPECT_EQ(display.height, 480);
    EXPECT_FALSE(display.active);
    EXPECT_FALSE(display.windowed);
    EXPECT_FALSE(display.Present());
    EXPECT_FALSE(display.Resize());
    EXPECT_EQ(display.backBuffer, nullptr);
}

// Initialisation takes the client size and screen position and makes a back buffer of that size.
TEST(Display, InitialisationFollowsTheClientArea)
{
    CFakeWindow window(300, 200);
    window.originX = 50;
    window.originY = 60;
    CDisplay display;
    ASSERT_TRUE(display.InitWindowed(&window));
    EXPECT_TRUE(display.active);
    EXPECT_TRUE(display.windowed);
    EXPECT_FALSE(display.busy);
    EXPECT_EQ(display.width, 300);
    EXPECT_EQ(display.height, 200);
    EXPECT_EQ(display.windowRect.left, 50);
    EXPECT_EQ(display.windowRect.top, 60);
    EXPECT_EQ(display.windowRect.right, 350);
    EXPECT_EQ(display.windowRect.bottom, 260);
    ASSERT_NE(display.backBuffer, nullptr);
    EXPECT_EQ(display.backBuffer->Width(), 300);
    EXPECT_EQ(display.backBuffer->Height(), 200);
}

// A window without a client area gives no back buffer, and the device stays inactive.
TEST(Display, InitialisationWithoutBackBufferFails)
{
    CFakeWindow window(0, 0);
    CDisplay display;
    EXPECT_FALSE(display.InitWindowed(&window));
    EXPECT_FALSE(display.active);
    EXPECT_EQ(display.backBuffer, nullptr);
    EXPECT_FALSE(display.Present());
    EXPECT_EQ(window.shows, 0);
}

// Present hands the whole back buffer to the window.
TEST(Display, PresentShowsTheBackBuffer)
{
    CFakeWindow window(4, 3);
    CDisplay display;
    ASSERT_TRUE(display.InitWindowed(&window));
    display.SetActive(true);
    display.backBuffer->Fill(0x7F00);
    EXPECT_TRUE(display.Present());
    EXPECT_EQ(window.shows, 1);
    EXPECT_EQ(window.shown, std::vector<uint32_t>(12, 0x7F00));
}

// Resize rebuilds at the new client size, but only on a windowed, active device.
TEST(Display, ResizeOnlyWhenWindowedAndActive)
{
    CFakeWindow window(40, 30);
    CDisplay display;
    EXPECT_FALSE(display.Resize());  // not windowed
    ASSERT_TRUE(display.InitWindowed(&window));
    display.SetActive(false);
    window.width = 60;
    EXPECT_FALSE(display.Resize());  // inactive
    EXPECT_EQ(display.width, 40);
    EXPECT_EQ(display.backBuffer->Width(), 40);
    display.SetActive(true);
    EXPECT_TRUE(display.Resize());
    EXPECT_FALSE(display.busy);
    EXPECT_TRUE(display.active);
    EXPECT_EQ(display.width, 60);
    EXPECT_EQ(display.backBuffer->Width(), 60);
}

// A minimised window (no client area) keeps the device and its board for the restore.
TEST(Display, ResizeToNothingKeepsTheDevice)
{
    CFakeWindow window(40, 30);
    CDisplay display;
    ASSERT_TRUE(display.InitWindowed(&window));
    CSurface* board = display.backBuffer.get();
    window.width = 0;
    window.height = 0;
    EXPECT_FALSE(display.Resize());
    EXPECT_TRUE(display.active);
    EXPECT_EQ(display.backBuffer.get(), board);
    EXPECT_EQ(display.width, 40);
    window.width = 70;
    window.height = 50;
    EXPECT_TRUE(display.Resize());
    EXPECT_EQ(display.backBuffer->Width(), 70);
}

// A Present asked for while Resize rebuilds the device is refused without showing anything.
TEST(Display, PresentRefusedWhileResizing)
{
    CHookedWindow window(40, 30);
    CDisplay display;
    ASSERT_TRUE(display.InitWindowed(&window));
    bool presented = true;
    window.onClientSize = [&] { presented = display.Present(); };
    EXPECT_TRUE(display.Resize());
    EXPECT_FALSE(presented);
    EXPECT_EQ(window.shows, 0);
    window.onClientSize = nullptr;
    EXPECT_TRUE(display.Present());
}

// SetActive(false) makes the device busy and inactive, so nothing is presented.
TEST(Display, SetActiveFalseStopsPresenting)
{
    CFakeWindow window(4, 4);
    CDisplay display;
    ASSERT_TRUE(display.InitWindowed(&window));
    display.SetActive(false);
    EXPECT_TRUE(display.busy);
    EXPECT_FALSE(display.Present());
    display.SetActive(true);
    EXPECT_FALSE(display.busy);
    EXPECT_TRUE(display.Present());
}

// A move changes the window rectangle and leaves the back buffer alone.
TEST(Display, MoveOnlyChangesTheWindowRectangle)
{
    CFakeWindow window(40, 30);
    CDisplay display;
    ASSERT_TRUE(display.InitWindowed(&window));
    CSurface* board = display.backBuffer.get();
    window.originX = 100;
    window.originY = 7;
    EXPECT_TRUE(display.UpdateWindowRect());
    EXPECT_EQ(display.windowRect.left, 100);
    EXPECT_EQ(display.windowRect.top, 7);
    EXPECT_EQ(display.windowRect.right, 140);
    EXPECT_EQ(display.windowRect.bottom, 37);
    EXPECT_EQ(display.backBuffer.get(), board);
}

// Surfaces made before a Resize still copy onto the new back buffer.
TEST(Display, SurfacesOutliveAResize)
{
    CFakeWindow window(10, 10);
    CDisplay display;
    ASSERT_TRUE(display.InitWindowed(&window));
    std::unique_ptr<CSurface> piece(display.CreateOffscreenSurface(2, 2));
    ASSERT_NE(piece, nullptr);
    piece->Fill(0xABCDEF);
    window.width = 20;
    ASSERT_TRUE(display.Resize());
    EXPECT_TRUE(display.backBuffer->Copy({18, 8, 20, 10}, *piece, {0, 0, 2, 2}, false));
    EXPECT_EQ(display.backBuffer->Pixels()[9 * 20 + 19], 0xABCDEFu);
}
