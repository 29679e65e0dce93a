// CDisplay: the one drawing device. Owns the back buffer in which the board (the table) is
// composed, presents it into the view window and makes the off-screen surfaces of pieces and
// snapshot. The back buffer has the table's size, which the window's size no longer decides once a
// puzzle has chosen it; the view maps the table onto its window at its own zoom.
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
    // Called by the main frame on every size change; false when nothing was done. Before a table
    // was chosen the board follows the window; afterwards the table stays as it is.
    bool Resize();
    // Called when a puzzle starts or a game loads (see Table.h): a back buffer of the table's
    // size, kept through every later size change of the window. False, and the old table kept,
    // when no memory could be had for it.
    bool SizeTable(int32_t tableWidth, int32_t tableHeight);
    // Called by the main frame on every move; always true.
    bool UpdateWindowRect();
    // Shows the back buffer; false while busy or inactive, or when nothing could be shown.
    bool Present();
    void SetActive(bool flag);
    // A new off-screen surface, or null.
    std::unique_ptr<CSurface> CreateOffscreenSurface(int32_t width, int32_t height);

    // The part of the back buffer drawn since the view last took it, so that the view rescales and
    // repaints only that. Called by whatever draws into the back buffer.
    void MarkChanged(const SurfaceRect& area);
    void MarkAllChanged() { MarkChanged({0, 0, width, height}); }
    // Called by the view when it presents: the changed area (empty when nothing changed), cleared.
    SurfaceRect TakeChanged();

    std::unique_ptr<CSurface> backBuffer;
    SurfaceRect windowRect = {};
    int32_t width = 640;
    int32_t height = 480;
    bool active = false;
    bool windowed = false;
    bool busy = false;
    CWindowTarget* window = nullptr;
    bool tableFixed = false;
    uint32_t tablesChosen = 0;  // counts SizeTable's successes: the view opens each new table afresh  // a puzzle chose the table's size; the window's no longer counts
    SurfaceRect changed = {};
};

extern CDisplay g_display;
