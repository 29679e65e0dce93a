// The view as the display's window: its client size and the 1:1 present of the back buffer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include "app/KaleidraView.h"
#include "display/Display.h"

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
