// The core's one way to reach the shell. The application installs its own at start-up; tests
// install a fake. Until then a silent one answers (no cursor movement, nothing shown or played).
#pragma once

#include <cstdint>
#include <string>

// The document's fields that the completion flow and the progress file read and write.
struct DocumentFields {
    std::string pictureName;  // file name without directory; empty before the first puzzle
    std::string picturePath;  // full path of the picture
    int32_t startTime = 0;    // seconds since 1970 when play began
    uint32_t completed = 0;   // the completion dialog has been shown for this puzzle
};

class CShell {
public:
    virtual ~CShell() = default;
    // The cursor in the view's client (board) coordinates. Called by Tick, every frame.
    virtual void CursorPosition(int32_t& x, int32_t& y) = 0;
    // Called by Tick: frames are skipped while the main window is minimised.
    virtual bool IsMainWindowMinimised() = 0;
    // Plays "pin.wav" without waiting; silent when it cannot. Called when a snap contact begins.
    virtual void PlaySnapSound() = 0;
    // Hands the picture of a puzzle being started to the preview window. Called by Start.
    virtual void ShowPreviewPicture(const std::string& path) = 0;
    // The active document's fields, or null when there is none. Called by Complete.
    virtual DocumentFields* ActiveDocument() = 0;
    // Shows the completion dialog modally. Called by Complete.
    virtual void ShowCompletion(const std::string& savedPicture, int32_t startTime) = 0;
};

CShell& Shell();
// Installs the shell the core calls from now on; null restores the silent one.
void InstallShell(CShell* shell);
