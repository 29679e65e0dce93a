// CCompleteDlg: congratulates the player, with the time taken and the picture written out of a
// cipher puzzle. The pointer is shown while it is open.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "framework/Dialog.h"

// A time played, in seconds, as the dialog and the status bar show it: hours, minutes, seconds.
QString ElapsedText(int64_t elapsed);

class CCompleteDlg : public CDialog {
    Q_OBJECT
public:
    CCompleteDlg();
    ~CCompleteDlg() override;

    std::string savedPicture;  // empty when no picture was written
    int32_t startTime = 0;

protected:
    void OnInitDialog() override;
};
