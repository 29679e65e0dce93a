// The user's settings, as the application holds them between start-up and exit. Loaded and saved
// by the shell; the core reads "PieceMode" and "SE" from here.
#pragma once

#include <cstdint>
#include <string>

struct Settings {
    int32_t frameLeft = 0;         // "WindowRectL"
    int32_t frameTop = 0;          // "WindowRectT"
    int32_t frameRight = 1036;     // "WindowRectR"
    int32_t frameBottom = 818;     // "WindowRectB"
    int32_t frameMaximised = 0;    // "WindowMaxFlag"
    int32_t drawCursor = 0;        // "DrawCursorFlag"
    int32_t pieceMode = 1;         // "PieceMode": thick pieces
    int32_t gridSize = 8;          // "GridSize": the snapping distance
    int32_t soundEffects = 1;      // "SE"
    int32_t fixation = 0;          // "Fixation"
    std::string directory;         // "Dir": the working directory
};

extern Settings g_settings;
