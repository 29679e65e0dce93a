// The options dialog's mapping of the settings onto its controls and back.
#include "shell/OptionsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>

#include "framework/Resources.h"

#include "game/Puzzle.h"
#include "game/Settings.h"

namespace {

constexpr int kDifficulty = 1007;
constexpr int kThickPieces = 1008;
constexpr int kDrawCursor = 1009;
constexpr int kFixation = 1010;
constexpr int kSoundEffects = 1011;
constexpr int kBoardColour = 1012;
// The slider's positions 0 to 15 stand for snapping distances 17 down to 2.
constexpr int32_t kEasiestSnap = 17;

}  // namespace

COptionsDlg::COptionsDlg() : CDialog(131) {}

void COptionsDlg::OnInitDialog()
{
    // Values come from two places, g_puzzle and g_settings, and OnOK has to write each one back to
    // the same place.
    auto* slider = Item<QSlider>(kDifficulty);
    slider->setRange(0, 15);
    // A distance edited outside 2 to 17 shows at the nearer end.
    slider->setValue(kEasiestSnap - g_puzzle.snapRadius);
    Item<QCheckBox>(kDrawCursor)->setChecked(g_puzzle.drawCursor == 1);
    Item<QCheckBox>(kFixation)->setChecked(g_puzzle.fixation == 1);
    Item<QCheckBox>(kThickPieces)->setChecked(g_settings.pieceMode == 1);
    Item<QCheckBox>(kSoundEffects)->setChecked(g_settings.soundEffects == 1);
    // Kept so that OnOK, which overwrites g_settings.pieceMode, can still tell whether the look
    // has changed.
    pieceModeAtOpen = g_settings.pieceMode;
    auto* colours = Item<QComboBox>(kBoardColour);
    // The list is cut to kBoardColours names, so a row's index can serve directly as the colour's
    // number.
    colours->addItems(ResourceString(QStringLiteral("BoardColourNames")).split(QLatin1Char('|')).mid(0, kBoardColours));
    colours->setCurrentIndex(g_settings.boardColour);
}

void COptionsDlg::OnOK()
{
    // Reverses the mapping in OnInitDialog: position 5 gives 17 - 5 = 12. A distance of 20 was
    // shown at position 0, so OK stores it as 17.
    g_puzzle.snapRadius = kEasiestSnap - Item<QSlider>(kDifficulty)->value();
    g_puzzle.drawCursor = Item<QCheckBox>(kDrawCursor)->isChecked() ? 1 : 0;
    g_puzzle.fixation = Item<QCheckBox>(kFixation)->isChecked() ? 1 : 0;
    g_settings.pieceMode = Item<QCheckBox>(kThickPieces)->isChecked() ? 1 : 0;
    g_settings.soundEffects = Item<QCheckBox>(kSoundEffects)->isChecked() ? 1 : 0;
    if (g_settings.pieceMode != pieceModeAtOpen)
        g_puzzle.RebuildSurfaces(g_settings.pieceMode != 0);
    int32_t colour = Item<QComboBox>(kBoardColour)->currentIndex();
    // A combo box without a selection reports -1, which leaves the colour as it was.
    bool recoloured = colour >= 0 && colour != g_settings.boardColour;
    if (recoloured) {
        g_settings.boardColour = colour;
        g_puzzle.ComputeBoardColour();
    }
    // One redraw serves both changes, after the surfaces and the colour are renewed; the snapshot
    // comes after the drawing so that it takes the new look.
    if (recoloured || g_settings.pieceMode != pieceModeAtOpen) {
        g_puzzle.DrawBoard(nullptr);
        g_puzzle.SnapshotBoard();
    }
    CDialog::OnOK();
}
