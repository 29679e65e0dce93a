// Where the program's windows go on the screen: over their owner, within the screen's available
// area, the window manager's frame counted in.
#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

// The window that a dialog, message box or file dialog opened without an owner is centred on and
// kept above: the innermost modal dialog, else the program's main window; null before it exists
// (the window is then centred on the screen).
QWidget* DefaultOwner();

// The window manager's frame around a window: none without a window manager, or before it has
// framed the window.
QMargins FrameMargins(const QWidget& window);

// The window's rectangle, frame included, moved and shrunk where it is larger into the available
// area of the screen under its centre (else the primary screen): its title bar can always be
// reached, and no window grows past a screen.
QRect FitOnScreen(const QRect& outer);

// Moves a window not yet shown so that its frame is centred on its owner's (parentWidget's) and
// lies on the screen. Its frame is taken to be as wide as its owner's, the window manager's
// frame being known only once it is shown. Nothing happens to a window without an owner.
void CentreOnOwner(QWidget& window);
