// The shell interface on the main window.
#include "shell/AppShell.h"

#include <QUrl>

#include "shell/KaleidraView.h"
#include "shell/MainFrame.h"
#include "shell/CompleteDlg.h"
#include "framework/Resources.h"
#include "shell/KaleidraDoc.h"
#include "game/Settings.h"

CAppShell::CAppShell(CMainFrame& frame, CKaleidraDoc& document) : frame(frame), document(document)
{
    snapSound.setSource(QUrl(SoundResourceUrl()));
}

void CAppShell::CursorPosition(int32_t& x, int32_t& y)
{
    QPoint position = frame.view->CursorPosition();
    x = position.x();
    y = position.y();
}

bool CAppShell::IsMainWindowMinimised()
{
    return frame.isMinimized();
}

void CAppShell::PlaySnapSound()
{
    if (g_settings.soundEffects)
        snapSound.play();
}

void CAppShell::ShowPreviewPicture(const std::string& path)
{
    frame.SetPreviewPicture(path);
}

DocumentFields* CAppShell::ActiveDocument()
{
    return &document.fields;
}

void CAppShell::ShowCompletion(const std::string& savedPicture, int32_t startTime)
{
    CCompleteDlg dialog;
    dialog.savedPicture = savedPicture;
    dialog.startTime = startTime;
    dialog.DoModal();
}
