// CMainFrame: the main window. Holds the view, the menu and the accelerator keys and the preview
// window; keeps the display in step with its size and position; runs the View commands; hands
// its placement and the play settings back when it closes.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QTimer>
#include <cstdint>
#include <optional>
#include <string>

#include "game/Standing.h"

class CKaleidraApp;
class CHelpWindow;
class CKaleidraView;
class CPreviewDlg;
class QAction;
class QLabel;
class QMenu;

// Entries of the recent-file list.
constexpr int kRecentFileCount = 4;

// Command ids of the menu and the accelerator table.
enum Command {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_MRU_FILE1 = 57616,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_VIEW_STATUS_BAR = 59393,
    ID_APP_ABOUT = 57664,
    ID_HELP = 57670,
    ID_APP_EXIT = 57665,
    ID_REVERSE_DEPTH = 32771,
    ID_PREVIEW = 32773,
    ID_CONVERTER = 32774,
    ID_THICK_PIECES = 32776,
    ID_FIXATION = 32777,
    ID_OPTIONS = 32778,
    ID_ZOOM_IN = 32780,
    ID_ZOOM_OUT = 32781,
    ID_SHOW_WHOLE = 32782,
    ID_ACTUAL_SIZE = 32783,
    ID_EDGES_ONLY = 32795,
    ID_GHOST_PICTURE = 32796,
    ID_SPREAD = 32797,
};

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(CKaleidraApp& application);
    ~CMainFrame() override;

    // Runs a command of the menu or the accelerator table; ids without a handler do nothing.
    void OnCommand(int id);
    // The window title: the picture's file name and " - Kaleidra".
    void OnUpdateFrameTitle();
    // Hands a new puzzle's picture to the preview window.
    void SetPreviewPicture(const std::string& path);
    // Called by start-up: shows the window with its outer rectangle (the window manager's frame
    // included, as StorePlacement stores it) at outer, fitted onto the screen, maximised over it
    // when maximised is set.
    void ShowPlaced(const QRect& outer, bool maximised);
    // The normal (restored) window rectangle, frame included, and the maximised flag into the
    // settings, and the three working copies of g_puzzle back into them.
    void StorePlacement();
    // Whether a command has a handler: menu items without one are greyed.
    static bool HasHandler(int id);
    // The status bar's time and progress, shown again now; called every second and after every
    // change of the board.
    void UpdateStatus();
    // The time of a game just completed, which the status bar then keeps showing.
    void NoteCompletion(int64_t elapsed);
    // Whether the menu item of the command is enabled now, as the menu would show it.
    bool IsCommandEnabled(int id);
    QLabel* statusText = nullptr;

    CKaleidraView* view = nullptr;
    CPreviewDlg* preview = nullptr;
    // Made when the help is first asked for.
    CHelpWindow* help = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenu();
    void BuildAccelerators();
    // Check marks and the recent files, each time a popup opens.
    void UpdateMenu();
    // The rest of ShowPlaced once the frame is known.
    void FinishPlacing();
    // Keeps the window manager's frame of the normal (not maximised) window.
    void NoteNormalFrame();
    // The display and the table follow the view's size (the window's, less the menu and status bars).
    void FollowViewSize();
    void ShowStatusBar(bool shown);

    CKaleidraApp& application;
    QHash<int, QAction*> menuItems;
    QAction* recentPlaceHolder = nullptr;
    QList<QAction*> recentItems;
    // The outer rectangle ShowPlaced was given, until the frame is known; and whether the window
    // is then maximised.
    std::optional<QRect> placing;
    bool maximiseWhenPlaced = false;
    QMargins normalFrame;
    QTimer statusTimer;
    std::optional<int64_t> completionTime;
};

// The status bar's text: the time played as the completion dialog reports it, then the pieces of
// the largest group of all pieces and the groups left ("1,234 / 4,800 · 312 組"). Empty for an
// empty board.
QString StatusText(int64_t elapsed, const Standing& standing);
