// The core's way to the program: the view's pointer, the main window's state, the snap click,
// the document and the completion dialog.
#pragma once

#include <QUrl>
#include <memory>

#include "game/Shell.h"

class CMainFrame;
class CKaleidraDoc;
class QObject;
class QThread;

// The snap click. The first use of the audio devices waits, without a time limit, for a sound
// server that takes the connection and never answers; so the click is made ready on a thread of
// its own, and until that thread has it ready it plays nothing.
class CSnapSound {
public:
    explicit CSnapSound(const QUrl& source);
    ~CSnapSound();
    CSnapSound(const CSnapSound&) = delete;
    CSnapSound& operator=(const CSnapSound&) = delete;

    // Plays the click without waiting; silent until it is ready, and without an audio device.
    void Play();

private:
    // What the thread shares with the window's: the click once it is ready.
    struct Loaded;

    QThread* thread;
    QObject* owner;  // lives on the thread; owns the click
    std::shared_ptr<Loaded> loaded;
};

class CAppShell : public CShell {
public:
    CAppShell(CMainFrame& frame, CKaleidraDoc& document);

    void CursorPosition(int32_t& x, int32_t& y) override;
    bool IsMainWindowMinimised() override;
    void PlaySnapSound() override;
    void ShowPreviewPicture(const std::string& path) override;
    DocumentFields* ActiveDocument() override;
    void ShowCompletion(const std::string& savedPicture, int32_t startTime) override;

private:
    CSnapSound snapSound;
    CMainFrame& frame;
    CKaleidraDoc& document;
};
