// The window the display draws into: a plain widget that shows the display's back buffer at 1:1.
#pragma once

#include <QWidget>

#include "platform/Window.h"

class QPainter;

class CBoardWidget : public QWidget, public CWindowTarget {
    Q_OBJECT
public:
    explicit CBoardWidget(QWidget* parent = nullptr);

    void ClientSize(int32_t& width, int32_t& height) override;
    void ClientOrigin(int32_t& x, int32_t& y) override;
    // Inside a paint cycle the back buffer is painted at once; outside one a synchronous repaint
    // is asked for, whose paint presents the display again.
    bool Show(const CSurface& backBuffer) override;

protected:
    // A paint presents the display when it draws into this widget; the board itself is never
    // redrawn here.
    void paintEvent(QPaintEvent* event) override;
    // A new size rebuilds the display at that size, pulls pieces back onto the board and redraws
    // it; the paint that follows shows it.
    void resizeEvent(QResizeEvent* event) override;

private:
    QPainter* painter = nullptr;  // set while a paint cycle runs
};
