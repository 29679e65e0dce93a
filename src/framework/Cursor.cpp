// The pointer's display count on the main window's cursor shape.
#include "framework/Cursor.h"

#include <QPointer>
#include <QWidget>

namespace {

int g_cursorCount = 0;
QPointer<QWidget> g_cursorWindow;

void Apply()
{
    if (!g_cursorWindow)
        return;
    if (g_cursorCount < 0)
        g_cursorWindow->setCursor(Qt::BlankCursor);
    else
        g_cursorWindow->unsetCursor();
}

}  // namespace

void SetCursorWindow(QWidget* window)
{
    g_cursorWindow = window;
    Apply();
}

int ShowCursor(bool show)
{
    g_cursorCount += show ? 1 : -1;
    Apply();
    return g_cursorCount;
}
