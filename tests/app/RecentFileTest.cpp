// The recent-file menu of the main window while the game in play has changes.
#include <QMenu>
#include <QMenuBar>

#include "AppFixture.h"
#include "shell/KaleidraApp.h"
#include "shell/MainFrame.h"
#include "framework/Resources.h"
#include "game/Progress.h"

namespace {

// The recent-file item numbered number (from 1) of the File menu, as it shows when opened.
QAction* RecentItem(CMainFrame& frame, int number, const QString& path)
{
    QMenu* file = frame.menuBar()->actions().first()->menu();
    emit file->aboutToShow();
    QString text = ResourceString(QStringLiteral("RecentFile")).arg(number).arg(path);
    for (QAction* action : file->actions())
        if (action->isVisible() && action->text() == text)
            return action;
    return nullptr;
}

}  // namespace

// Choosing the second recent file with the game changed: Yes saves the game first, which moves
// its file to the top of the list while the choice is being opened, and then the chosen file
// opens; No with a file that no longer opens drops that file from the list; Cancel changes
// nothing.
TEST_F(AppTest, RecentFileChosenWhileTheGameHasChanges)
{
    struct Case {
        const char* what;
        QMessageBox::StandardButton answer;
        bool chosenBroken;
        bool opensChosen;
        bool keepsChosen;
    };
    const Case cases[] = {{"yes", QMessageBox::Yes, false, true, true},
                          {"no", QMessageBox::No, true, false, false},
                          {"cancel", QMessageBox::Cancel, true, false, true}};
    for (const Case& c : cases) {
        CKaleidraApp app({});
        app.screenWidth = 1280;
        app.screenHeight = 1024;
        app.screenBits = 32;
        app.ownPictures.clear();
        ASSERT_TRUE(app.InitInstance());
        CKaleidraDoc& document = app.kaleidraDocument;
        // The chosen file first, then the game in play: the list reads game, chosen.
        QString chosen = SaveNewGame(document, document.fields, "chosen.djs");
        QString game = SaveNewGame(document, document.fields, "game.djs");
        ASSERT_EQ(app.RecentFiles(), (QStringList{game, chosen}));
        if (c.chosenBroken)
            scratch.Write("chosen.djs", {'b', 'a', 'd'});
        document.SetModifiedFlag(true);

        QAction* item = RecentItem(*app.frame, 2, chosen);
        ASSERT_NE(item, nullptr);
        {
            ModalAnswerer answerer(c.answer);
            item->trigger();
            EXPECT_EQ(answerer.shown.size(), c.answer == QMessageBox::No ? 2 : 1) << c.what;
        }
        EXPECT_EQ(document.GetPathName().toStdString(), (c.opensChosen ? chosen : game).toStdString()) << c.what;
        EXPECT_EQ(document.IsModified(), c.answer != QMessageBox::Yes) << c.what;
        QStringList expected = c.opensChosen ? QStringList{chosen, game} : QStringList{game, chosen};
        if (!c.keepsChosen)
            expected.removeAll(chosen);
        EXPECT_EQ(app.RecentFiles().join(QLatin1Char('|')).toStdString(), expected.join(QLatin1Char('|')).toStdString())
            << c.what;
        app.ExitInstance();
        g_puzzle.CutLoadedPicture(0, 0);
    }
}
