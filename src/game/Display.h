// CDisplay: the one drawing device. Owns the back buffer in which the board is composed, presents
// it into the view window and makes the off-screen surfaces of pieces and snapshot.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Surface.h"

class CWindowTarget;

class CDisplay {
public:
    CDisplay() = default;
    virtual ~CDisplay();
    CDisplay(const CDisplay&) = delete;
    CDisplay& operator=(const CDisplay&) = delete;

    // Called by start-up with the view window; true on success.
    bool InitWindowed(CWindowTarget* window);
    void ReleaseAll();
    // Called by the main frame on every size change; false when nothing was done.
    bool Resize();
    // Called by the main frame on every move; always true.
    bool UpdateWindowRect();
    // Shows the back buffer; false while busy or inactive, or when nothing could be shown.
    bool Present();
    void SetActive(bool flag);
    // A new off-screen surface, or null.
    std::unique_ptr<CSurface> CreateOffscreenSurface(int32_t width, int32_t height);

    std::unique_ptr<CSurface> backBuffer;
    SurfaceRect windowRect = {};
    int32_t width = 640;
    int32_t height = 480;
    bool active = false;
    bool windowed = false;
    bool busy = false;
    CWindowTarget* window = nullptr;
};

extern CDisplay g_display;
