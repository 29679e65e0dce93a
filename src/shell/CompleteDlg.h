// CCompleteDlg: congratulates the player, with the time taken and the picture written out of a
// cipher puzzle. The pointer is shown while it is open.
#pragma once

#include <string>

#include "framework/Dialog.h"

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
