// CAboutDlg: the program's name, version and icon.
#pragma once

#include "framework/Dialog.h"

class CAboutDlg : public CDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr) : CDialog(100, parent) {}
};
