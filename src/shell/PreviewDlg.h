// CPreviewDlg: a small window beside the board with the whole picture of the puzzle; coarse for
// a picture from a cipher file. Owned by the main frame, hidden until the player shows it.
#pragma once

#include "framework/Dialog.h"
#include "image/DibImage.h"

class CPreviewDlg : public CDialog {
    Q_OBJECT
public:
    explicit CPreviewDlg(QWidget* frame);

    // Loads the picture of a puzzle being started, scales it for the puzzle's orientation and
    // moves the window to the top-left corner of the screen. The window stays shown or hidden.
    void SetPicture(const char* path);

    CDibImage picture;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The whole window is its title bar: a press anywhere drags it.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint grab;
};
