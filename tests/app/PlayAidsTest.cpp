// The play aids as the player reaches them: the new-puzzle dialog's upright pieces, and the View
// menu's switches, remembered for the next run.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "AppFixture.h"
#include "game/Puzzle.h"
#include "shell/KaleidraApp.h"
#include "shell/MainFrame.h"
#include "shell/NewPuzzleDlg.h"

namespace {

// Runs the document's New with the dialog answered by act once it is up.
bool RunNew(CKaleidraDoc& document, const std::function<void(CNewPuzzleDlg&)>& act)
{
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&act] {
        if (auto* dialog = qobject_cast<CNewPuzzleDlg*>(QApplication::activeModalWidget()))
            act(*dialog);
    });
    poll.start();
    return document.OnNewDocument();
}

bool OfferedUpright(CKaleidraDoc& document)
{
    bool checked = false;
    EXPECT_FALSE(RunNew(document, [&checked](CNewPuzzleDlg& dialog) {
        checked = dialog.Item<QCheckBox>(1019)->isChecked();
        static_cast<QDialog&>(dialog).reject();
    }));
    return checked;
}

}  // namespace

// With 回転なし checked the pieces are dealt upright and never turn; the choice is offered again,
// also after a restart, as are the View menu's switches.
TEST_F(AppTest, UprightPiecesAndTheViewSwitchesAreKept)
{
    const QString picture = QString::fromStdString(WritePicture("hill.bmp"));
    {
        StartedApp running;
        ASSERT_TRUE(running.started);
        CKaleidraDoc& document = running.app.kaleidraDocument;
        EXPECT_FALSE(OfferedUpright(document));
        ASSERT_TRUE(RunNew(document, [&picture](CNewPuzzleDlg& dialog) {
            dialog.Item<QLineEdit>(1017)->setText(picture);
            dialog.Item<QCheckBox>(1019)->setChecked(true);
            dialog.Item<QPushButton>(IDOK)->click();
        }));
        ASSERT_NE(g_puzzle.sentinel.next, nullptr);
        EXPECT_TRUE(g_puzzle.uprightOnly);
        for (CPiece* piece = g_puzzle.sentinel.next; piece; piece = piece->next)
            EXPECT_EQ(piece->rotation, 0);
        EXPECT_TRUE(OfferedUpright(document));

        running.app.frame->OnCommand(ID_EDGES_ONLY);
        running.app.frame->OnCommand(ID_GHOST_PICTURE);
        EXPECT_EQ(g_settings.edgesOnly, 1);
        EXPECT_EQ(g_settings.ghostPicture, 1);
        int hidden = 0;
        for (CPiece* piece = g_puzzle.sentinel.next; piece; piece = piece->next)
            hidden += piece->hidden ? 1 : 0;
        EXPECT_EQ(hidden, (12 - 2) * (9 - 2));
    }
    g_settings = Settings();
    StartedApp restarted;
    ASSERT_TRUE(restarted.started);
    EXPECT_EQ(g_settings.edgesOnly, 1);
    EXPECT_EQ(g_settings.ghostPicture, 1);
    EXPECT_TRUE(OfferedUpright(restarted.app.kaleidraDocument));
    g_settings.edgesOnly = 0;
    g_settings.ghostPicture = 0;
}
