// CKaleidraApp: the application. Measures the screen, starts the program in its fixed order
// (settings, screen checks, document, window, display, board, then the game: the file named on the
// command line, else the game the player left, else a puzzle on the game's first own picture) and
// stores the settings at the end.
#pragma once

#include <QString>
#include <memory>

#include "framework/Application.h"
#include "shell/KaleidraDoc.h"

class CAppShell;
class CMainFrame;
class CRecoveryCopy;
class CKaleidraView;

class CKaleidraApp : public CWinApp {
public:
    // Takes the screen's size and depth from the primary screen and, from the command line
    // (arguments without the program), the option "--empty" and the file named, made absolute
    // against the folder the program was started in.
    explicit CKaleidraApp(const QStringList& arguments);
    ~CKaleidraApp() override;

    bool InitInstance() override;
    int ExitInstance() override;

    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t screenBits = 0;
    CKaleidraView* viewWindow = nullptr;
    QString commandLineFile;
    // "--empty": start with the empty board instead of continuing the last game.
    bool emptyBoard = false;
    // The game's own pictures, ending in '/': where a first start finds its puzzle's picture and
    // the picture dialogs first open. Empty when the program has none.
    QString ownPictures;
    // "logo.dat" in the folder the program was started in, shown before anything else.
    int32_t showLogo = 0;
    QString logoPath;

    CDocTemplate documentTemplate;
    CKaleidraDoc kaleidraDocument;
    std::unique_ptr<CMainFrame> frame;
    // The copy of the game's unsaved changes, made once the window is.
    std::unique_ptr<CRecoveryCopy> recovery;

protected:
    void OnDocumentChanged() override;

private:
    // The most recent file of the recent-file list, opened when it is still there; false when
    // there is none or it was refused.
    bool ContinueRecentGame();
    // The game of a run that did not end, when its copy is there and the player wants it back;
    // false when there is none, the player declines (the copy then goes) or it no longer loads.
    bool RestoreRecoveryCopy();
    // A puzzle for a newcomer: the first own picture by name, 800 x 600, 48 pieces.
    void StartFirstPuzzle();

    std::unique_ptr<CAppShell> shell;
};
