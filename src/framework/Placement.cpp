// Window placement over owners and within the screen.
#include "framework/Placement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>
#include <algorithm>

QWidget* DefaultOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(window) && window->isVisible())
            return window;
    return nullptr;
}

QMargins FrameMargins(const QWidget& window)
{
    QRect outer = window.frameGeometry();
    QRect inner = window.geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

QRect FitOnScreen(const QRect& outer)
{
    QScreen* screen = QGuiApplication::screenAt(outer.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return outer;
    QRect area = screen->availableGeometry();
    QSize size = outer.size().boundedTo(area.size());
    return QRect(QPoint(std::clamp(outer.left(), area.left(), area.left() + area.width() - size.width()),
                        std::clamp(outer.top(), area.top(), area.top() + area.height() - size.height())),
                 size);
}

void CentreOnOwner(QWidget& window)
{
    if (!window.parentWidget())
        return;
    const QWidget& owner = *window.parentWidget()->window();
    QRect around = owner.frameGeometry();
    QMargins frame = FrameMargins(owner);
    QSize size = window.size().grownBy(frame);
    QPoint corner(around.left() + (around.width() - size.width()) / 2, around.top() + (around.height() - size.height()) / 2);
    corner = FitOnScreen(QRect(corner, size)).topLeft();
    // Moved before it exists in the window system, a window has its frame's corner put there; one
    // that exists already but is not yet framed has its own corner put there.
    if (window.testAttribute(Qt::WA_WState_Created) && FrameMargins(window).isNull())
        corner += QPoint(frame.left(), frame.top());
    window.move(corner);
}
