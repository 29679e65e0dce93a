// CLogoDlg: the start-up logo, a picture shown for three seconds before the main window, ended
// early by a click, Enter or Escape.
#pragma once

#include <QBasicTimer>

#include "framework/Dialog.h"
#include "image/DibImage.h"

class CLogoDlg : public CDialog {
    Q_OBJECT
public:
    CLogoDlg();

    // Loads the logo picture at 400 x 300; false when no plug-in decodes it, and then the logo is
    // not shown at all.
    bool LoadLogo(const QString& path);

    CDibImage logo;
    const CDibSection* logoSection = nullptr;

protected:
    void OnInitDialog() override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QBasicTimer timer;
};
