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
    std::string directory;         // "Dir": the working directory, where pictures are looked for
    std::string saveDirectory;     // "SaveDir": where saved games are looked for; empty before the first
    // The new-puzzle dialog's last choices, offered again by the next one.
    std::string lastPicture;       // "LastPicture": the picture's path; empty before the first
    int32_t lastSize = 2;          // "LastSize": the picture-size list's entry (800 x 600)
    int32_t lastGrid = 2;          // "LastGrid": the grid list's entry (12 : 9)
    int32_t lastUpright = 0;       // "LastUpright": pieces dealt upright, never turned
    int32_t edgesOnly = 0;         // "EdgesOnly": only the groups with an edge piece are shown
    int32_t ghostPicture = 0;      // "GhostPicture": a faint picture under the pieces
    int32_t boardColour = 0;       // "BoardColour": the table's colour, 0 (green) to kBoardColours - 1
    // "StatusBar": the status bar is shown. Off until the player turns it on: the board keeps the
    // whole window below the menu, as in every earlier version.
    int32_t statusBar = 0;
};

// The table colours the options dialog offers: green, then blue, brown and grey.
constexpr int32_t kBoardColours = 4;

extern Settings g_settings;
