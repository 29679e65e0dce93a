// The core's way to the program: the view's pointer, the main window's state, the snap click,
// the document and the completion dialog.
#pragma once

#include <QSoundEffect>

#include "game/Shell.h"

class CMainFrame;
class CKaleidraDoc;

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
    CMainFrame& frame;
    CKaleidraDoc& document;
    // Loaded once; plays without waiting and stays silent without an audio device.
    QSoundEffect snapSound;
};
