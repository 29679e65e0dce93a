// COptionsDlg: the difficulty (snapping distance) on a slider, the thick-piece look, the sound
// effects and the table's colour; two further flags are carried through unchanged in hidden boxes. Changes take
// effect at once in memory.
#pragma once

#include "framework/Dialog.h"

class COptionsDlg : public CDialog {
    Q_OBJECT
public:
    COptionsDlg();

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    int32_t pieceModeAtOpen = 0;
};
