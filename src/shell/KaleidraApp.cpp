// Start-up and shutdown of the program.
#include "shell/KaleidraApp.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include "shell/AppShell.h"
#include "shell/KaleidraView.h"
#include "shell/MainFrame.h"
#include "shell/RecoveryCopy.h"
#include "game/Display.h"
#include "framework/Cursor.h"
#include "framework/FileDialog.h"
#include "framework/MessageBox.h"
#include "shell/SettingsFile.h"
#include "framework/Resources.h"
#include "image/DibImage.h"
#include "shell/LogoDlg.h"
#include "platform/Files.h"
#include "game/Puzzle.h"
#include "game/Settings.h"

namespace {

// The first start's puzzle: a picture size and a grid that a newcomer finishes in minutes, with
// pieces large enough to take in at a glance.
constexpr int32_t kFirstPictureWidth = 800;
constexpr int32_t kFirstPictureHeight = 600;
constexpr int32_t kFirstColumns = 8;
constexpr int32_t kFirstRows = 6;

// "pictures" beside the program in a build; the data folder of an installation, found from the
// program's own folder, so an installation works under any prefix.
QString FindOwnPictures()
{
    const QString program = QString::fromStdString(ProgramDirectory());
    for (const QString& folder : {program + QStringLiteral("pictures/"), program + QStringLiteral(KALEIDRA_INSTALLED_PICTURES "/")})
        if (QFileInfo(folder).isDir())
            return QDir::cleanPath(folder) + QLatin1Char('/');
    return {};
}

// The first file of the folder, by name, that a plug-in or the cipher format reads; empty when
// there is none.
QString FirstPicture(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        if (IsPictureFile((folder + name).toUtf8().constData()))
            return folder + name;
    return {};
}

}  // namespace

CKaleidraApp::CKaleidraApp(const QStringList& arguments)
    : documentTemplate(ResourceString(128)), kaleidraDocument(documentTemplate)
{
    DropSilentSessionBus();
    // Missing, the toolkit's dialogs are in English: a flaw, not a reason to stop.
    LoadToolkitTranslation();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        screenWidth = screen->geometry().width();
        screenHeight = screen->geometry().height();
        screenBits = screen->depth();
    }
    // Relative to where the program was started, before the stored working directory applies.
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--empty"))
            emptyBoard = true;
        else if (commandLineFile.isEmpty() && !argument.isEmpty())
            commandLineFile = AbsoluteFileName(argument);
    }
    ownPictures = FindOwnPictures();
    QFileInfo logo(QStringLiteral("logo.dat"));
    if (logo.isFile()) {
        showLogo = 1;
        logoPath = logo.absoluteFilePath();
    }
    document = &kaleidraDocument;
    kaleidraDocument.application = this;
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
    LoadSettings(g_settings, ownPictures);
    g_saveFolder = QString::fromStdString(g_settings.saveDirectory);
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
    recovery = CRecoveryCopy::Claim(kaleidraDocument);
    kaleidraDocument.recovery = recovery.get();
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

    frame->ShowPlaced(QRect(g_settings.frameLeft, g_settings.frameTop, g_settings.frameRight - g_settings.frameLeft,
                            g_settings.frameBottom - g_settings.frameTop),
                      g_settings.frameMaximised != 0);
    frame->setAcceptDrops(true);
    g_puzzle.DrawBoard(nullptr);
    g_puzzle.SnapshotBoard();
    frame->view->update();

    // The game: the one a killed run left when the player wants it back, else the file asked
    // for, else the one the player left, else a ready puzzle, so that a newcomer plays at once.
    if (RestoreRecoveryCopy())
        return true;
    if (!commandLineFile.isEmpty())
        OpenDocumentFile(commandLineFile);
    else if (!emptyBoard && !ContinueRecentGame())
        StartFirstPuzzle();
    return true;
}

bool CKaleidraApp::ContinueRecentGame()
{
    // A game moved or deleted since is passed over without a message; one that no longer opens
    // says so once and leaves the list.
    return !RecentFiles().isEmpty() && FileExists(EncodeFileName(RecentFiles().first())) &&
           OpenRecentFile(RecentFiles().first());
}

bool CKaleidraApp::RestoreRecoveryCopy()
{
    std::vector<uint8_t> bytes;
    QString originalPath;
    // A second run leaves the copy to the run that keeps it.
    if (!recovery || !CRecoveryCopy::Find(bytes, originalPath))
        return false;
    if (!AskYesNo(frame.get(), ResourceString(QStringLiteral("RestoreGame")))) {
        recovery->Remove();
        return false;
    }
    QString failure = kaleidraDocument.Restore(bytes, originalPath);
    if (!failure.isEmpty()) {
        MessageBoxOk(frame.get(), failure);
        recovery->Remove();
        return false;
    }
    OnDocumentChanged();
    return true;
}

void CKaleidraApp::StartFirstPuzzle()
{
    QString picture = FirstPicture(ownPictures);
    if (picture.isEmpty())
        return;
    // A picture that does not decode (a plug-in missing) leaves the empty board, as before; memory
    // running out is said, since the player would otherwise see an empty board without a reason.
    QString failure = kaleidraDocument.StartPuzzle(picture, QFileInfo(picture).fileName(), kFirstColumns,
                                                   kFirstRows, kFirstPictureWidth, kFirstPictureHeight);
    OnDocumentChanged();
    if (failure == CoreText(kOutOfMemory))
        MessageBoxOk(nullptr, failure);
}

int CKaleidraApp::ExitInstance()
{
    g_settings.saveDirectory = g_saveFolder.toStdString();
    SaveSettings(g_settings);
    int result = CWinApp::ExitInstance();
    kaleidraDocument.recovery = nullptr;
    recovery.reset();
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
    frame->UpdateStatus();
    frame->view->update();
}
