// The display device: a back buffer of the view's client size, presented through the window.
#include "game/Display.h"

#include <algorithm>

#include "platform/Window.h"

CDisplay g_display;

CDisplay::~CDisplay()
{
    ReleaseAll();
}

bool CDisplay::InitWindowed(CWindowTarget* window)
{
    this->window = window;
    ReleaseAll();
    tableFixed = false;
    if (!window)
        return false;
    UpdateWindowRect();
    // Without a back buffer the device stays inactive, so no caller draws into a missing board.
    backBuffer = CreateOffscreenSurface(width, height);
    if (!backBuffer)
        return false;
    MarkAllChanged();
    windowed = true;
    active = true;
    return true;
}

void CDisplay::ReleaseAll()
{
    backBuffer.reset();
    active = false;
}

bool CDisplay::Resize()
{
    if (!windowed || !active)
        return false;
    if (tableFixed) {
        UpdateWindowRect();
        return false;
    }
    busy = true;
    // A minimised window has no client area; rebuilding at that size would lose the device for
    // good, since Resize refuses an inactive one. The board is kept until the window comes back.
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    window->ClientSize(clientWidth, clientHeight);
    bool rebuilt = clientWidth > 0 && clientHeight > 0;
    if (rebuilt)
        InitWindowed(window);
    busy = false;
    return rebuilt;
}

bool CDisplay::SizeTable(int32_t tableWidth, int32_t tableHeight)
{
    if (tableWidth <= 0 || tableHeight <= 0)
        return false;
    if (backBuffer && backBuffer->Width() == tableWidth && backBuffer->Height() == tableHeight) {
        tableFixed = true;
        ++tablesChosen;
        return true;
    }
    // The old buffer goes first, so that the two never need memory together.
    backBuffer.reset();
    backBuffer = CreateOffscreenSurface(tableWidth, tableHeight);
    if (!backBuffer)
        backBuffer = CreateOffscreenSurface(width, height);
    if (!backBuffer) {
        active = false;
        return false;
    }
    bool sized = backBuffer->Width() == tableWidth && backBuffer->Height() == tableHeight;
    if (sized) {
        width = tableWidth;
        height = tableHeight;
        tableFixed = true;
        ++tablesChosen;
    }
    MarkAllChanged();
    return sized;
}

bool CDisplay::UpdateWindowRect()
{
    if (!window)
        return true;
    int32_t originX = 0;
    int32_t originY = 0;
    window->ClientOrigin(originX, originY);
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    window->ClientSize(clientWidth, clientHeight);
    if (!tableFixed) {
        width = clientWidth;
        height = clientHeight;
    }
    windowRect = {originX, originY, originX + clientWidth, originY + clientHeight};
    return true;
}

void CDisplay::MarkChanged(const SurfaceRect& area)
{
    SurfaceRect clipped = {std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, width),
                           std::min(area.bottom, height)};
    if (clipped.left >= clipped.right || clipped.top >= clipped.bottom)
        return;
    if (changed.left >= changed.right || changed.top >= changed.bottom) {
        changed = clipped;
        return;
    }
    changed = {std::min(changed.left, clipped.left), std::min(changed.top, clipped.top),
               std::max(changed.right, clipped.right), std::max(changed.bottom, clipped.bottom)};
}

SurfaceRect CDisplay::TakeChanged()
{
    SurfaceRect taken = changed;
    changed = {};
    return taken;
}

bool CDisplay::Present()
{
    if (busy || !active || !backBuffer)
        return false;
    return window->Show(*backBuffer);
}

void CDisplay::SetActive(bool flag)
{
    active = flag;
    busy = !flag;
}

std::unique_ptr<CSurface> CDisplay::CreateOffscreenSurface(int32_t width, int32_t height)
{
    // Software surfaces do not depend on the device, so they outlive every re-creation of it.
    return CSurface::Create(width, height);
}
