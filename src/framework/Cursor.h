// The pointer's display count: shown while the count is 0 or more, hidden over the main window
// while it is below 0.
#pragma once

class QWidget;

// The window over which a hidden pointer is hidden; null to forget it.
void SetCursorWindow(QWidget* window);
// Raises (show) or lowers the count by one and returns the new count.
int ShowCursor(bool show);
