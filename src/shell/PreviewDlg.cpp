// The preview window's picture, size and dragging.
#include "shell/PreviewDlg.h"

#include <QMouseEvent>
#include <QPainter>

#include "framework/PaintSection.h"
#include "framework/Placement.h"

#include "game/Puzzle.h"

CPreviewDlg::CPreviewDlg(QWidget* frame, const QWidget& board) : CDialog(137, frame), board(board)
{
    // A tool window that stays above the frame, with a title bar to move and close it by.
    setWindowFlags(Qt::Tool);
    // Shown beside the board without taking the keyboard from it, so that Ctrl+P and every other
    // key of the main window keep working while the preview is up.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(240, 180);
}

void CPreviewDlg::SetPicture(const char* path)
{
    picture.Load(path);
    QSize client(240, 180);
    if (g_pictureWidth / g_pictureHeight > 0) {
        if (picture.fromCipher)
            picture.Scale(48, 36);
        picture.Scale(240, 180);
    } else {
        if (picture.fromCipher)
            picture.Scale(36, 48);
        picture.Scale(180, 240);
        client = QSize(180, 240);
    }
    setFixedSize(client);
    PlaceOverBoard();
    if (isVisible())
        repaint();
}

void CPreviewDlg::PlaceOverBoard()
{
    move(FitOnScreen(QRect(board.mapToGlobal(QPoint(0, 0)), frameGeometry().size())).topLeft());
}

void CPreviewDlg::paintEvent(QPaintEvent* event)
{
    CDialog::paintEvent(event);
    QPainter painter(this);
    PaintSection(painter, picture.section.get());
}

void CPreviewDlg::mousePressEvent(QMouseEvent* event)
{
    grab = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CPreviewDlg::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - grab);
}
