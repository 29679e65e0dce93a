// The window the display draws into, as the display sees it. The shell implements it on its view.
#pragma once

#include <cstdint>

class CSurface;

class CWindowTarget {
public:
    virtual ~CWindowTarget() = default;
    // Size of the client area in pixels.
    virtual void ClientSize(int32_t& width, int32_t& height) = 0;
    // Position of the client area's top-left corner on the screen.
    virtual void ClientOrigin(int32_t& x, int32_t& y) = 0;
    // Copies the back buffer into the client area at 1:1; false when nothing could be shown.
    virtual bool Show(const CSurface& backBuffer) = 0;
};
