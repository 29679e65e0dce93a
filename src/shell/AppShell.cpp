// The shell interface on the main window.
#include "shell/AppShell.h"

#include <QSoundEffect>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "shell/KaleidraView.h"
#include "shell/MainFrame.h"
#include "shell/CompleteDlg.h"
#include "framework/Resources.h"
#include "shell/KaleidraDoc.h"
#include "game/Settings.h"
#include "platform/Clock.h"

struct CSnapSound::Loaded {
    std::atomic<QSoundEffect*> effect{nullptr};
};

CSnapSound::CSnapSound(const QUrl& source) : thread(new QThread), owner(new QObject), loaded(std::make_shared<Loaded>())
{
    thread->setObjectName(QStringLiteral("snap sound"));
    owner->moveToThread(thread);
    thread->start();
    // Shared, not this: a thread that stays blocked may wake after the window's side is gone.
    QMetaObject::invokeMethod(owner, [owner = owner, loaded = loaded, source] {
        auto* effect = new QSoundEffect(owner);
        QObject::connect(effect, &QSoundEffect::statusChanged, owner, [effect, loaded] {
            if (effect->status() == QSoundEffect::Ready)
                loaded->effect = effect;
        });
        effect->setSource(source);
    });
}

CSnapSound::~CSnapSound()
{
    owner->deleteLater();
    thread->quit();
    if (thread->wait(QDeadlineTimer(1000))) {
        delete thread;
        return;
    }
    // The thread still waits for its sound server, holding a lock of Qt Multimedia that the
    // library's own clean-up at the end of the process takes too: it is left running, and the
    // process ends with its exit status before the libraries' clean-up, everything saved by then.
    on_exit(
        [](int status, void*) {
            std::fflush(nullptr);
            _exit(status);
        },
        nullptr);
}

void CSnapSound::Play()
{
    if (QSoundEffect* effect = loaded->effect)
        QMetaObject::invokeMethod(effect, &QSoundEffect::play);
}

CAppShell::CAppShell(CMainFrame& frame, CKaleidraDoc& document)
    : snapSound(QUrl(SoundResourceUrl())), frame(frame), document(document)
{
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
        snapSound.Play();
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
    // The status bar's clock stops at the time the dialog reports.
    frame.NoteCompletion(CurrentTime() - startTime);
    CCompleteDlg dialog;
    dialog.savedPicture = savedPicture;
    dialog.startTime = startTime;
    dialog.DoModal();
}
