// The options dialog: the slider's mapping, the boxes, Cancel and the rebuilt look.
#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <cstring>

#include "AppFixture.h"
#include "shell/OptionsDlg.h"
#include "platform/Surface.h"

namespace {

struct Values {
    int32_t snapRadius;
    uint32_t drawCursor, fixation;
    int32_t pieceMode, soundEffects;
    bool operator==(const Values&) const = default;
};

Values Current()
{
    return {g_puzzle.snapRadius, g_puzzle.drawCursor, g_puzzle.fixation, g_settings.pieceMode, g_settings.soundEffects};
}

// Opens the dialog on the current values, lets change() act on it, then presses the button.
void RunOptions(const std::function<void(COptionsDlg&)>& change, int button)
{
    COptionsDlg dialog;
    dialog.InitDialog();
    change(dialog);
    dialog.Item<QPushButton>(button)->click();
}

std::vector<uint32_t> SurfacePixels(const CPiece& piece)
{
    const CSurface* surface = piece.surface.get();
    return {surface->Pixels(), surface->Pixels() + static_cast<size_t>(surface->Width()) * surface->Height()};
}

}  // namespace

// The defaults open at position 9 with thick pieces and sound ticked and the hidden boxes clear;
// the right end is distance 2; Cancel changes nothing even after the slider moved.
TEST_F(AppTest, OptionsMapTheSliderAndCancelChangesNothing)
{
    g_puzzle.snapRadius = 8;
    g_puzzle.drawCursor = 0;
    g_puzzle.fixation = 0;
    COptionsDlg dialog;
    dialog.InitDialog();
    EXPECT_EQ(dialog.Item<QSlider>(1007)->value(), 9);
    EXPECT_TRUE(dialog.Item<QCheckBox>(1008)->isChecked());
    EXPECT_TRUE(dialog.Item<QCheckBox>(1011)->isChecked());
    EXPECT_FALSE(dialog.Item<QCheckBox>(1009)->isChecked());
    EXPECT_FALSE(dialog.Item<QCheckBox>(1010)->isChecked());
    EXPECT_TRUE(dialog.Item<QCheckBox>(1009)->isHidden());
    EXPECT_TRUE(dialog.Item<QCheckBox>(1010)->isHidden());

    Values before = Current();
    RunOptions([](COptionsDlg& d) {
        d.Item<QSlider>(1007)->setValue(0);
        d.Item<QCheckBox>(1011)->setChecked(false);
    }, IDCANCEL);
    EXPECT_EQ(Current(), before);

    RunOptions([](COptionsDlg& d) { d.Item<QSlider>(1007)->setValue(15); }, IDOK);
    EXPECT_EQ(g_puzzle.snapRadius, 2);
    RunOptions([](COptionsDlg& d) { d.Item<QCheckBox>(1011)->setChecked(false); }, IDOK);
    EXPECT_EQ(g_settings.soundEffects, 0);
}

// The hidden flags go back as they came; a distance edited outside 2 to 17 is clamped.
TEST_F(AppTest, OptionsKeepHiddenFlagsAndClampTheDistance)
{
    const int32_t distances[][2] = {{30, 17}, {-4, 2}, {2, 2}, {17, 17}};
    for (auto [stored, kept] : distances) {
        g_puzzle.snapRadius = stored;
        g_puzzle.drawCursor = 1;
        g_puzzle.fixation = 1;
        RunOptions([](COptionsDlg&) {}, IDOK);
        EXPECT_EQ(g_puzzle.snapRadius, kept) << stored;
        EXPECT_EQ(g_puzzle.drawCursor, 1u);
        EXPECT_EQ(g_puzzle.fixation, 1u);
    }
}

// Clearing the thick-piece box rebuilds every piece flat, as the menu's thick-piece switch does.
TEST_F(AppTest, OptionsRebuildThePiecesInTheNewLook)
{
    std::string picture = WritePicture("pic.bmp");
    ASSERT_TRUE(g_puzzle.Start(picture.c_str(), 4, 3));
    CPiece& piece = *g_puzzle.sentinel.next;
    std::vector<uint32_t> thick = SurfacePixels(piece);
    RunOptions([](COptionsDlg& d) { d.Item<QCheckBox>(1008)->setChecked(false); }, IDOK);
    EXPECT_EQ(g_settings.pieceMode, 0);
    std::vector<uint32_t> flat = SurfacePixels(piece);
    EXPECT_NE(flat, thick);
    g_puzzle.RebuildSurfaces(g_settings.pieceMode != 0);  // what the switch does after setting the same value
    EXPECT_EQ(SurfacePixels(piece), flat);
}
