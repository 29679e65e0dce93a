// Start-up and shutdown of the program.
#include "app/KaleidraApp.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include "app/AppShell.h"
#include "app/KaleidraView.h"
#include "app/MainFrame.h"
#include "display/Display.h"
#include "framework/Cursor.h"
#include "framework/MessageBox.h"
#include "framework/Profile.h"
#include "framework/Resources.h"
#include "image/LogoDlg.h"
#include "puzzle/Puzzle.h"
#include "puzzle/Settings.h"

CKaleidraApp::CKaleidraApp(const QStringList& arguments)
    : documentTemplate(ResourceString(128)), kaleidraDocument(documentTemplate)
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        screenWidth = screen->geometry().width();
        screenHeight = screen->geometry().height();
        screenBits = screen->depth();
    }
    // Relative to where the program was started, before the stored working directory applies.
    if (!arguments.isEmpty() && !arguments.first().isEmpty())
        commandLineFile = QFileInfo(arguments.first()).absoluteFilePath();
    QFileInfo logo(QStringLiteral("logo.dat"));
    if (logo.isFile()) {
        showLogo = 1;
        logoPath = logo.absoluteFilePath();
    }
    document = &kaleidraDocument;
}

CKaleidraApp::~CKaleidraApp()
{
    InstallShell(nullptr);
    SetCursorWindow(nullptr);
}

bool CKaleidraApp::InitInstance()
{
    if (showLogo) {
        // A logo that no plug-in decodes is skipped rather than shown blank.
        CLogoDlg logo;
        if (logo.LoadLogo(logoPath))
            logo.DoModal();
    }
    LoadStdProfileSettings(kRecentFileCount);
    LoadSettings(g_settings);
    if (screenWidth < 800 || screenHeight < 600) {
        MessageBoxOk(nullptr, ResourceString(QStringLiteral("ScreenTooSmall")));
        return false;
    }
    if (screenBits < 15) {
        MessageBoxOk(nullptr, ResourceString(QStringLiteral("ScreenTooFewColours")));
        return false;
    }

    // The window, its view and the empty document; a file named on the command line is opened
    // once the board can show it.
    frame = std::make_unique<CMainFrame>(*this);
    mainWindow = frame.get();
    shell = std::make_unique<CAppShell>(*frame, kaleidraDocument);
    InstallShell(shell.get());
    SetCursorWindow(frame.get());
    kaleidraDocument.OnNewDocument();
    viewWindow = frame->view;

    if (!g_display.InitWindowed(viewWindow)) {
        MessageBoxOk(viewWindow, ResourceString(QStringLiteral("DisplayFailed")));
        return false;
    }
    g_display.SetActive(true);
    g_puzzle.drawCursor = static_cast<uint32_t>(g_settings.drawCursor);
    g_puzzle.snapRadius = g_settings.gridSize;
    g_puzzle.fixation = static_cast<uint32_t>(g_settings.fixation);
    g_puzzle.ComputeBoardColour();
    g_puzzle.SetReady();

    if (g_settings.frameMaximised) {
        frame->showMaximized();
    } else {
        frame->show();
        // The stored rectangle is the whole window, its frame included.
        QRect outer = frame->frameGeometry();
        QRect inner = frame->geometry();
        frame->move(g_settings.frameLeft, g_settings.frameTop);
        frame->resize(g_settings.frameRight - g_settings.frameLeft - (outer.width() - inner.width()),
                      g_settings.frameBottom - g_settings.frameTop - (outer.height() - inner.height()));
    }
    frame->setAcceptDrops(true);
    g_puzzle.DrawBoard(nullptr);
    g_puzzle.SnapshotBoard();
    frame->view->update();

    if (!commandLineFile.isEmpty())
        OpenDocumentFile(commandLineFile);
    return true;
}

int CKaleidraApp::ExitInstance()
{
    SaveSettings(g_settings);
    int result = CWinApp::ExitInstance();
    // The window goes first; the display then lets go of the view it drew into.
    InstallShell(nullptr);
    SetCursorWindow(nullptr);
    mainWindow = nullptr;
    viewWindow = nullptr;
    frame.reset();
    shell.reset();
    g_display.ReleaseAll();
    return result;
}

void CKaleidraApp::OnDocumentChanged()
{
    frame->OnUpdateFrameTitle();
    frame->view->update();
}
