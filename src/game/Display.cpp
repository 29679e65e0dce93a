// The display device: a back buffer of the view's client size, presented through the window.
#include "game/Display.h"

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
    if (!window)
        return false;
    UpdateWindowRect();
    // Without a back buffer the device stays inactive, so no caller draws into a missing board.
    backBuffer = CreateOffscreenSurface(width, height);
    if (!backBuffer)
        return false;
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

bool CDisplay::UpdateWindowRect()
{
    if (!window)
        return true;
    int32_t originX = 0;
    int32_t originY = 0;
    window->ClientOrigin(originX, originY);
    window->ClientSize(width, height);
    windowRect = {originX, originY, originX + width, originY + height};
    return true;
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
