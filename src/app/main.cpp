// Kaleidra: the program's entry point. Loads the settings, opens the main window with the board
// and brings up the display on it; stores the settings at exit.
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

#include "app/BoardWidget.h"
#include "display/Display.h"
#include "framework/Profile.h"
#include "puzzle/Puzzle.h"
#include "puzzle/Settings.h"

namespace {

// Brings up the display on the board and draws the empty board; false when the display fails.
bool StartBoard(CBoardWidget* board)
{
    if (!g_display.InitWindowed(board))
        return false;
    g_display.SetActive(true);
    g_puzzle.drawCursor = static_cast<uint32_t>(g_settings.drawCursor);
    g_puzzle.snapRadius = g_settings.gridSize;
    g_puzzle.fixation = static_cast<uint32_t>(g_settings.fixation);
    g_puzzle.ComputeBoardColour();
    g_puzzle.SetReady();
    g_puzzle.DrawBoard(nullptr);
    g_puzzle.SnapshotBoard();
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    LoadSettings(g_settings);

    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Kaleidra"));
    auto* board = new CBoardWidget;
    frame.setCentralWidget(board);
    if (g_settings.frameMaximised) {
        frame.showMaximized();
    } else {
        frame.move(g_settings.frameLeft, g_settings.frameTop);
        frame.resize(g_settings.frameRight - g_settings.frameLeft,
                     g_settings.frameBottom - g_settings.frameTop);
        frame.show();
    }

    int result = 1;
    if (StartBoard(board)) {
        board->update();
        result = application.exec();
    } else {
        QMessageBox failure(QMessageBox::NoIcon, QString(),
                            QStringLiteral("DirectXの初期化に失敗しました。\nDirectX7が正常に動作していません。"),
                            QMessageBox::Ok, board);
        failure.exec();
    }
    SaveSettings(g_settings);
    return result;
}
