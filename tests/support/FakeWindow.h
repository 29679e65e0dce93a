// A window target for tests: a settable client area that keeps a copy of what it was shown.
#pragma once

#include <vector>

#include "platform/Surface.h"
#include "platform/Window.h"

class CFakeWindow : public CWindowTarget {
public:
    CFakeWindow(int32_t width, int32_t height) : width(width), height(height) {}

    void ClientSize(int32_t& w, int32_t& h) override
    {
        w = width;
        h = height;
    }
    void ClientOrigin(int32_t& x, int32_t& y) override
    {
        x = originX;
        y = originY;
    }
    bool Show(const CSurface& backBuffer) override
    {
        ++shows;
        const uint32_t* pixels = backBuffer.Pixels();
        shown.assign(pixels, pixels + static_cast<size_t>(backBuffer.Width()) * backBuffer.Height());
        return true;
    }

    int32_t width;
    int32_t height;
    int32_t originX = 0;
    int32_t originY = 0;
    int shows = 0;
    std::vector<uint32_t> shown;
};
