// CPreviewDlg: a small tool window over the board with the whole picture of the puzzle; coarse for
// a picture from a cipher file. Owned by the main frame, hidden until the player shows it; moved
// by its title bar or by a drag anywhere in it, and closed by its title bar.
#pragma once

#include "framework/Dialog.h"
#include "image/DibImage.h"

class CPreviewDlg : public CDialog {
    Q_OBJECT
public:
    CPreviewDlg(QWidget* frame, const QWidget& board);

    // Loads the picture of a puzzle being started, scales it for the puzzle's orientation and
    // moves the window to the board's top-left corner, where it never covers the main window's
    // title or menu bar. The window stays shown or hidden.
    void SetPicture(const char* path);
    // Moves the window to the board's top-left corner, kept on the screen; the main window calls
    // it again once the window manager has framed it.
    void PlaceOverBoard();

    CDibImage picture;

protected:
    void paintEvent(QPaintEvent* event) override;
    // A press anywhere drags the window, also where no window manager gives it a title bar.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    const QWidget& board;
    QPoint grab;
};
