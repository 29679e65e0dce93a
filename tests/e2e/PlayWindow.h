// The fixture of the tests that drive the real program: a virtual X screen for the suite, the
// program started by the play command with a fresh profile, xdotool for the mouse and the keys,
// screenshots checked against the core's own drawing, and the artefacts kept in the build tree.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QImage>
#include <QMargins>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../support/BmpWriter.h"
#include "../support/ChildProcess.h"
#include "../support/PieceOnScreen.h"
#include "../support/ScratchFolder.h"
#include "../support/VirtualScreen.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Surface.h"
#include "game/Progress.h"
#include "game/Puzzle.h"
#include "game/Settings.h"

using namespace std::chrono_literals;

constexpr int32_t kColumns = 4;
constexpr int32_t kRows = 3;
// A first start opens the window at 0, 0 with 1036 x 818 pixels; without a window manager all of
// it is the program's, and the board is as wide as the window.
constexpr int32_t kBoardWidth = 1036;
const QRgb kBoardColour = qRgb(0, 127, 0);
// Where the pointer waits between actions: on the screen, outside the window.
constexpr int kParkX = 1270;
constexpr int kParkY = 1010;

inline PieceId Id(int32_t row, int32_t column)
{
    return row * 256 + column;
}

inline CPiece& Piece(PieceId id)
{
    return *g_puzzle.PieceById(id);
}

// Twelve cells of twelve colours, lighter towards each cell's lower right and striped diagonally,
// so that every piece, and every turn of it, looks different.
inline std::vector<uint8_t> ColourfulPicture()
{
    BmpPicture picture;
    picture.width = 512;
    picture.height = 384;
    picture.pixel = [](int32_t x, int32_t y) {
        static const uint32_t kCellColours[12] = {0xE04040, 0x40A0E0, 0xE0C040, 0x9040D0, 0x40D080, 0xF08030,
                                                  0x3050C0, 0xD04090, 0x80C030, 0x30C0C0, 0xC07050, 0x6060F0};
        uint32_t base = kCellColours[y / 128 * 4 + x / 128];
        int lift = (x % 128 + y % 128) / 8;
        bool stripe = (x + 2 * y) / 12 % 2 == 0;
        uint32_t value = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            int channel = static_cast<int>(base >> shift & 0xFF) * (stripe ? 10 : 7) / 10 + lift;
            value |= static_cast<uint32_t>(std::min(channel, 255)) << shift;
        }
        return value;
    };
    return WriteBmp(picture);
}

// The records of a progress file, by piece: board position and rotation.
struct SavedPiece {
    QPoint place;
    int rotation;
};

inline std::map<PieceId, SavedPiece> ReadRecords(const std::vector<uint8_t>& file)
{
    std::map<PieceId, SavedPiece> pieces;
    if (file.size() != kProgressHeaderSize + kPicturePathSize + kPieceRecordSize * kColumns * kRows)
        return pieces;
    auto value = [&](size_t offset) { return static_cast<int16_t>(file[offset] | file[offset + 1] << 8); };
    size_t offset = kProgressHeaderSize + kPicturePathSize;
    for (int32_t row = 0; row < kRows; ++row)
        for (int32_t column = 0; column < kColumns; ++column, offset += kPieceRecordSize)
            pieces[Id(row, column)] = {QPoint(value(offset), value(offset + 2)), value(offset + 4)};
    return pieces;
}

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string ArtefactFolder()
{
    return KALEIDRA_BUILD_DIR "/e2e-artifacts/";
}

// A dialog on the screen: its client area and the dialog units of its template's font, found
// from its size in pixels and in units (each side is units * base / 4 or / 8 pixels).
struct DialogOnScreen {
    std::string id;
    QRect area;
    int baseX = 0;
    int baseY = 0;

    QPoint At(int x, int y) const { return area.topLeft() + QPoint(x * baseX / 4, y * baseY / 8); }
    // The centre of a control given in units.
    QPoint Centre(int x, int y, int width, int height) const { return At(x + width / 2, y + height / 2); }
    QRect Control(int x, int y, int width, int height) const
    {
        return QRect(At(x, y), At(x + width, y + height) - QPoint(1, 1));
    }
};

class PlayWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::filesystem::create_directories(ArtefactFolder());
        suiteFolder = new ScratchFolder;
        screen = new CVirtualScreen;
        if (!screen->Start(1280, 1024, ArtefactFolder() + "xvfb.log", suiteFolder->path))
            screen->display.clear();
    }
    static void TearDownTestSuite()
    {
        delete screen;
        screen = nullptr;
        delete suiteFolder;
        suiteFolder = nullptr;
    }

    // The picture, and a progress file of its 4 x 3 puzzle with every piece upright in a grid with
    // room between them and free board to the right and below. The same puzzle stays in this
    // process as the model of what the window must show.
    void SetUp() override
    {
        ASSERT_FALSE(screen->display.empty()) << "no virtual X screen; see " << ArtefactFolder() << "xvfb.log";
        ASSERT_FALSE(folder.path.empty());
        artefacts = ArtefactFolder() + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        std::filesystem::remove_all(artefacts);
        std::filesystem::create_directories(artefacts);

        std::string picturePath = folder.Write("picture.bmp", ColourfulPicture());
        g_pictureWidth = 512;
        g_pictureHeight = 384;
        g_puzzle.seed = 20261216;
        ASSERT_TRUE(g_puzzle.Start(picturePath.c_str(), kColumns, kRows));
        int32_t largestWidth = 0;
        int32_t largestHeight = 0;
        for (CPiece* piece = g_puzzle.sentinel.next; piece; piece = piece->next) {
            piece->rotation = 0;
            piece->BuildSurface(true);
            largestWidth = std::max(largestWidth, piece->width);
            largestHeight = std::max(largestHeight, piece->height);
        }
        for (CPiece* piece = g_puzzle.sentinel.next; piece; piece = piece->next) {
            piece->x = 20 + (piece->id & 0xFF) * (largestWidth + 12);
            piece->y = 20 + (piece->id >> 8) * (largestHeight + 12);
            expected[piece->id] = {QPoint(piece->x, piece->y), 0};
        }
        DocumentFields document;
        document.pictureName = "picture.bmp";
        document.picturePath = picturePath;
        document.startTime = static_cast<int32_t>(CurrentTime() - 90);
        ASSERT_TRUE(StoreProgress(document, progress));
        progressPath = folder.Write("game.djs", progress);
    }

    void TearDown() override
    {
        program.Kill();  // only when a failure left it running
        g_pictureWidth = 800;
        g_pictureHeight = 600;
    }

    // Starts the program with the README's play command and the progress file's name relative to
    // the folder it is started in, with a fresh profile in the scratch folder. Returns once the
    // window shows every piece where the file put it.
    void StartProgram()
    {
        LaunchProgram({"game.djs"}, "^picture\\.bmp - Kaleidra$");
        if (HasFatalFailure())
            return;
        latest = WaitForScreen("01-loaded", [this](const QImage& image) { return ShowsEveryPiece(image); });
    }

    // Whether the screen shows the board with every piece exactly where the file put it.
    bool ShowsEveryPiece(const QImage& image)
    {
        if (!FindBoardOrigin(image))
            return false;
        for (const auto& [id, piece] : expected)
            if (Mismatches(image, Piece(id), piece.place) != 0)
                return false;
        return true;
    }

    // Starts the play command with the arguments in the scratch folder and waits for the main
    // window with the title; the profile is the scratch folder's, kept from an earlier start.
    // extra changes the program's environment further.
    void LaunchProgram(const std::vector<std::string>& arguments, const std::string& title,
                       const EnvironmentChanges& extra = {})
    {
        home = folder.path + "home/";
        std::filesystem::create_directories(home + "runtime");
        chmod((home + "runtime").c_str(), 0700);
        EnvironmentChanges environment = screen->Environment();
        environment["HOME"] = home;
        environment["XDG_CONFIG_HOME"] = home + "config";
        environment["XDG_CACHE_HOME"] = home + "cache";
        environment["XDG_DATA_HOME"] = home + "data";
        environment["XDG_STATE_HOME"] = home + "state";
        environment["XDG_RUNTIME_DIR"] = home + "runtime";
        environment["QT_QPA_PLATFORM"] = std::nullopt;  // the other Qt tests' offscreen platform
        environment["KALEIDRA_BUILD_DIR"] = KALEIDRA_BUILD_DIR;
        // The program speaks the locale's language: the checks read the Japanese screens of the C
        // locale, whatever the machine's, unless a test asks for another.
        environment["LANGUAGE"] = std::nullopt;
        environment["LC_ALL"] = std::nullopt;
        environment["LC_MESSAGES"] = std::nullopt;
        environment["LANG"] = "C.UTF-8";
        for (const auto& [name, value] : extra)
            environment[name] = value;
        std::vector<std::string> command = {KALEIDRA_SOURCE_DIR "/scripts/play.sh"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        ASSERT_TRUE(program.Start(command, environment, folder.path, artefacts + "program.log"));

        window = screen->WaitForWindow(title, 180s, &program);
        ASSERT_FALSE(window.empty()) << "no window with the title " << title << "; the program "
                                     << (program.Running() ? "still runs" : "ended") << ", its output:\n"
                                     << ReadText(artefacts + "program.log");
        // A window manager frames, sizes and maximises the window in steps once it is shown.
        QRect placed;
        for (auto deadline = std::chrono::steady_clock::now() + 5s;
             (placed = OuterGeometry(window)) != startPlacement && std::chrono::steady_clock::now() < deadline;)
            std::this_thread::sleep_for(50ms);
        EXPECT_EQ(placed, startPlacement);
        // Without a window manager nobody gives the window the keyboard.
        ASSERT_EQ(screen->Run({"xdotool", "windowfocus", "--sync", window}, 10s), 0);
        // Not synchronous: the pointer may be parked there from the program before.
        ASSERT_EQ(screen->Run({"xdotool", "mousemove", std::to_string(kParkX), std::to_string(kParkY)}, 10s), 0);
    }

    // Takes screenshots until one shows what is asked for; that one, or the last one after a
    // failure. Each is kept as name.png among the artefacts.
    QImage WaitForScreen(const std::string& name, const std::function<bool(const QImage&)>& shows)
    {
        std::string path = artefacts + name + ".png";
        auto deadline = std::chrono::steady_clock::now() + 20s;
        QImage image;
        do {
            image = screen->Screenshot(path);
            if (!image.isNull() && shows(image))
                return image;
        } while (std::chrono::steady_clock::now() < deadline);
        ADD_FAILURE() << "the screen never showed " << name << "; the last screenshot is " << path;
        return image;
    }

    // The view's top-left corner: the first pixel, reading from the top, that starts a block of
    // board colour. Pieces lie at least 20 pixels inside the board, so this is the board's corner,
    // below the menu bar.
    bool FindBoardOrigin(const QImage& image)
    {
        return CVirtualScreen::FindBlock(image, kBoardColour, origin);
    }

    QRgb ScreenPixel(const QImage& image, QPoint board) const
    {
        QPoint at = origin + board;
        return image.rect().contains(at) ? image.pixel(at) : 0;
    }

    int Mismatches(const QImage& image, const CPiece& piece, QPoint at) const
    {
        return PieceMismatches(image, origin, piece, at);
    }

    // How many pixels of the piece's shape, with its box at the board point at, show anything but
    // the bare board.
    int Covered(const QImage& image, const CPiece& piece, QPoint at) const
    {
        int count = 0;
        for (int32_t v = 0; v < piece.height; ++v)
            for (int32_t u = 0; u < piece.width; ++u)
                if (piece.Covers(u, v) &&
                    ScreenPixel(image, at + QPoint(u, v)) != kBoardColour)
                    ++count;
        return count;
    }

    // A point of the piece to take it by: the opaque pixel nearest its box's centre whose
    // surroundings are opaque too.
    static QPoint GrabPoint(const CPiece& piece)
    {
        auto opaque = [&](int32_t u, int32_t v) { return piece.Covers(u, v); };
        QPoint best;
        int bestDistance = -1;
        for (int32_t v = 0; v < piece.height; ++v)
            for (int32_t u = 0; u < piece.width; ++u) {
                if (!opaque(u - 3, v - 3) || !opaque(u + 3, v - 3) || !opaque(u - 3, v + 3) || !opaque(u + 3, v + 3) ||
                    !opaque(u, v))
                    continue;
                int across = u - piece.width / 2;
                int down = v - piece.height / 2;
                int distance = across * across + down * down;
                if (bestDistance < 0 || distance < bestDistance) {
                    bestDistance = distance;
                    best = QPoint(u, v);
                }
            }
        return best;
    }

    // Where mover's box lies when mover is exactly in place beside anchor, with anchor's box at
    // anchorPlace and both upright.
    static QPoint PlaceBeside(CPiece& mover, CPiece& anchor, QPoint anchorPlace)
    {
        mover.x = 0;
        mover.y = 0;
        anchor.x = anchorPlace.x();
        anchor.y = anchorPlace.y();
        int32_t dx = 0;
        int32_t dy = 0;
        mover.SnapOffset(anchor, g_puzzle.snapRadius, dx, dy);
        return QPoint(dx, dy);
    }

    // The smallest distance between a piece at place and its exact place beside one of its grid
    // neighbours that are not in the group, as expected now; a snap needs less than 8 pixels.
    double DistanceToNeighbourPlaces(PieceId id, QPoint place, const std::vector<PieceId>& group)
    {
        double nearest = 1e9;
        for (int32_t delta : kDirectionDelta) {
            PieceId other = id + delta;
            if (!g_puzzle.PieceById(other) || std::count(group.begin(), group.end(), other) ||
                expected[other].rotation != expected[id].rotation)
                continue;
            QPoint offset = place - PlaceBeside(Piece(id), Piece(other), expected[other].place);
            nearest = std::min(nearest, std::hypot(offset.x(), offset.y()));
        }
        return nearest;
    }

    void Xdotool(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "xdotool");
        ASSERT_EQ(screen->Run(arguments, 20s), 0);
    }

    static void AddMove(std::vector<std::string>& command, QPoint at)
    {
        command.insert(command.end(), {"mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y())});
    }

    // Presses the left button at the board point from, moves in steps to the board point to,
    // releases it there and parks the pointer.
    void Drag(QPoint from, QPoint to)
    {
        std::vector<std::string> command;
        AddMove(command, origin + from);
        command.insert(command.end(), {"mousedown", "1"});
        QPoint last = from;
        for (int step = 1; step <= 4; ++step) {
            QPoint next = from + QPoint((to.x() - from.x()) * step / 4, (to.y() - from.y()) * step / 4);
            // A synchronous move to where the pointer is waits for a motion that never comes.
            if (next != last)
                AddMove(command, origin + next);
            last = next;
        }
        command.insert(command.end(), {"mouseup", "1"});
        AddMove(command, QPoint(kParkX, kParkY));
        Xdotool(command);
    }

    // The File menu by its mnemonic, checked over the board, then its item by its mnemonic key.
    // Alt keys never turn or restack pieces, so the menu changes nothing on the board. A board
    // with pieces all over it skips the check that the edge was bare before.
    void ChooseInFileMenu(const std::string& name, const std::string& key, bool bareEdge = true)
    {
        // A strip along the board's left edge, left of every piece and under the menu once it opens.
        auto stripBoardPixels = [this](const QImage& image) {
            int count = 0;
            for (int y = 4; y < 100; ++y)
                for (int x = 10; x < 18; ++x)
                    count += ScreenPixel(image, QPoint(x, y)) == kBoardColour;
            return count;
        };
        if (bareEdge) {
            EXPECT_EQ(stripBoardPixels(latest), 96 * 8) << "the board's left edge is not bare before the menu opens";
        }
        KeysToWindow({"alt+f"});
        latest = WaitForScreen(name, [&](const QImage& image) {
            int light = 0;
            for (int y = 4; y < 100; ++y)
                for (int x = 10; x < 18; ++x) {
                    QRgb pixel = ScreenPixel(image, QPoint(x, y));
                    light += qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) > 200;
                }
            // The menu's light face over the board, its first item highlighted.
            return (!bareEdge || stripBoardPixels(image) == 0) && light > 96 * 8 / 2;
        });
        Xdotool({"key", key});
    }

    // The File menu's exit item: the program must end by itself, without asking anything, having
    // stored its settings in the fresh profile.
    void LeaveThroughFileMenu(const std::string& name, bool bareEdge = true)
    {
        ChooseInFileMenu(name, "x", bareEdge);
        bool ended = program.WaitForExit(15s);
        if (!ended)
            screen->Screenshot(artefacts + name + "-still-running.png");
        ASSERT_TRUE(ended) << "the program did not end by itself; see " << artefacts << name << "-still-running.png";
        EXPECT_EQ(program.exitCode, 0);
        EXPECT_TRUE(FileExists(home + "config/Morvanta/Kaleidra.conf"));
    }

    // A new 4 x 3 puzzle of the smallest picture size through File > New and the new-puzzle dialog,
    // whose picture choosePicture sets; returns once the main window has the title and the
    // dialog showed the picture's top-left cell (red) in its preview.
    void StartNewPuzzle(const std::function<void(const DialogOnScreen&)>& choosePicture, const std::string& title)
    {
        // Through the menu: Ctrl, like any key, would restack the pieces and so ask to save them.
        ChooseInFileMenu("file-menu-new", "n");
        DialogOnScreen dialog = AwaitDialog("^Kaleidra$", 292, 211, "new-puzzle");
        ASSERT_FALSE(dialog.id.empty());
        choosePicture(dialog);
        ASSERT_FALSE(HasFatalFailure());
        Xdotool({"windowfocus", "--sync", dialog.id});
        latest = WaitForScreen("new-puzzle-chosen", [&](const QImage& image) {
            return IsRed(image.pixel(dialog.area.topLeft() + QPoint(30, 30)));
        });
        // The wheel over the size list moves it up to its first entry, 512 x 384; the first row of
        // the grid list is 4 x 3.
        Click(dialog.Centre(209, 7, 76, 14), 4, 3);
        Click(dialog.At(163, 23) + QPoint(20, 6));
        Click(dialog.Centre(235, 190, 50, 14));
        ASSERT_TRUE(WaitForWindowGone("^Kaleidra$"));
        ASSERT_FALSE(screen->WaitForWindow(title, 20s, &program).empty()) << "the new puzzle is not " << title;
    }

    static bool IsRed(QRgb pixel) { return qRed(pixel) > 140 && qGreen(pixel) < 110 && qBlue(pixel) < 110; }

    // Saves the untitled game with File > Save through the file dialog at path; the model is then
    // the file's puzzle, and the screen shows it exactly as the core draws it.
    void SaveNewGame(const std::string& path, const std::string& name)
    {
        ChooseInFileMenu(name + "-menu", "s", false);
        ChooseInFileDialog("^名前を付けて保存$", path, name + "-dialog");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitForFile(path));
        LoadModel(path);
        ASSERT_FALSE(HasFailure());
        int count = 0;
        for (CPiece* piece = g_puzzle.sentinel.next; piece; piece = piece->next)
            ++count;
        ASSERT_EQ(count, kColumns * kRows);
        QImage board = RenderBoard(QSize(kBoardWidth, 818 - origin.y()));
        latest = WaitForScreen(name, [&](const QImage& image) { return BoardMismatches(image, board) == 0; });
    }

    // The window's client rectangle on the screen (xdotool counts a window manager's frame twice).
    QRect Geometry(const std::string& id)
    {
        std::string text;
        if (screen->Run({"xwininfo", "-id", id}, 10s, &text) != 0)
            return {};
        std::map<std::string, int> values;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            if (size_t colon = line.find(':'); colon != std::string::npos)
                values[line.substr(line.find_first_not_of(' '), colon - line.find_first_not_of(' '))] =
                    std::atoi(line.c_str() + colon + 1);
        return QRect(values["Absolute upper-left X"], values["Absolute upper-left Y"], values["Width"], values["Height"]);
    }

    // The window manager's frame around the window: left, right, top, bottom; none without one.
    QMargins FrameExtents(const std::string& id)
    {
        std::string text;
        int left = 0, right = 0, top = 0, bottom = 0;
        if (screen->Run({"xprop", "-id", id, "_NET_FRAME_EXTENTS"}, 10s, &text) == 0 && text.find('=') != std::string::npos)
            std::sscanf(text.c_str() + text.find('=') + 1, " %d , %d , %d , %d", &left, &right, &top, &bottom);
        return QMargins(left, top, right, bottom);
    }

    // The window's rectangle with the window manager's frame.
    QRect OuterGeometry(const std::string& id) { return Geometry(id).marginsAdded(FrameExtents(id)); }

    // Waits for a window with the title, gives it the keyboard, and waits until the screen shows
    // it drawn: its corners in the light face of a dialog. Kept as name.png.
    DialogOnScreen AwaitDialog(const std::string& title, int widthUnits, int heightUnits, const std::string& name)
    {
        DialogOnScreen dialog;
        dialog.id = screen->WaitForWindow(title, 20s, &program);
        if (dialog.id.empty()) {
            screen->Screenshot(artefacts + name + ".png");
            ADD_FAILURE() << "no window " << title << "; see " << artefacts << name << ".png";
            return dialog;
        }
        dialog.area = Geometry(dialog.id);
        for (int base = 1; base < 64; ++base) {
            if (widthUnits * base / 4 == dialog.area.width())
                dialog.baseX = base;
            if (heightUnits * base / 8 == dialog.area.height())
                dialog.baseY = base;
        }
        EXPECT_NE(dialog.baseX * dialog.baseY, 0) << title << " is not " << widthUnits << " x " << heightUnits
                                                  << " units: " << dialog.area.width() << " x " << dialog.area.height();
        Xdotool({"windowfocus", "--sync", dialog.id});
        latest = WaitForScreen(name, [&](const QImage& image) { return ShowsFace(image, dialog.area); });
        return dialog;
    }

    // Whether the rectangle's corners show the light face of a window (but the lower right one,
    // where a size grip may lie).
    static bool ShowsFace(const QImage& image, QRect area)
    {
        for (QPoint corner : {area.topLeft() + QPoint(2, 2), area.topRight() + QPoint(-2, 2),
                              area.bottomLeft() + QPoint(2, -2)}) {
            QRgb pixel = image.rect().contains(corner) ? image.pixel(corner) : 0;
            if (qRed(pixel) < 200 || qGreen(pixel) < 200 || qBlue(pixel) < 200)
                return false;
        }
        return true;
    }

    // Waits until no visible window has the title.
    bool WaitForWindowGone(const std::string& title)
    {
        auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            std::string found;
            if (screen->Run({"xdotool", "search", "--onlyvisible", "--name", title}, 10s, &found) != 0 || found.empty())
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    // The visible windows but the main window.
    std::vector<std::string> OtherWindows()
    {
        std::vector<std::string> ids;
        std::string found;
        if (screen->Run({"xdotool", "search", "--onlyvisible", "--name", ""}, 10s, &found) == 0) {
            std::istringstream lines(found);
            for (std::string id; std::getline(lines, id);)
                if (!id.empty() && id != window)
                    ids.push_back(id);
        }
        return ids;
    }

    // A message box, which has no title of its own: the other window that shows a face. Its
    // screenshot is kept as name.png; Enter answers it.
    void AnswerMessage(const std::string& name)
    {
        std::string message;
        latest = WaitForScreen(name, [&](const QImage& image) {
            for (const std::string& id : OtherWindows())
                if (QRect area = Geometry(id); area.width() > 50 && ShowsFace(image, area))
                    message = id;
            return !message.empty();
        });
        ASSERT_FALSE(message.empty()) << "no message";
        Xdotool({"windowfocus", "--sync", message, "key", "Return"});
    }

    // Drags the file from a window of another program, as from a file manager, and drops it on
    // the board; the other program's output is kept as name.log.
    void DropOnWindow(const std::string& path, const std::string& name)
    {
        constexpr int kSourceX = 1080;
        constexpr int kSourceY = 860;
        EnvironmentChanges environment = screen->Environment();
        environment["QT_QPA_PLATFORM"] = std::nullopt;
        CChildProcess source;
        ASSERT_TRUE(source.Start({KALEIDRA_DRAG_SOURCE, std::to_string(kSourceX), std::to_string(kSourceY), path},
                                 environment, folder.path, artefacts + name + ".log"));
        ASSERT_FALSE(screen->WaitForWindow("^drag-source$", 60s, &source).empty()) << ReadText(artefacts + name + ".log");
        // The pointer crosses onto the board in steps, as a hand moves it, each a motion the drag
        // reports to the window under it. The button comes up once the window has said that it
        // takes the files: a release before its answer ends the drag without a drop.
        std::vector<std::string> command;
        AddMove(command, QPoint(kSourceX + 75, kSourceY + 50));
        command.insert(command.end(), {"mousedown", "1"});
        for (QPoint step : {QPoint(1000, 800), QPoint(800, 600), QPoint(600, 450), QPoint(500, 400), QPoint(480, 380)})
            AddMove(command, step);
        Xdotool(command);
        std::string log = AwaitLine(artefacts + name + ".log", "accepted");
        Xdotool({"mouseup", "1", "mousemove", "--sync", std::to_string(kParkX), std::to_string(kParkY)});
        log = AwaitLine(artefacts + name + ".log", "dropped");
        ASSERT_NE(log.find("\ndropped\n"), std::string::npos) << log;
    }

    // The text of the file once it has the line (or after 20 seconds without it).
    static std::string AwaitLine(const std::string& path, const std::string& line)
    {
        std::string text;
        for (auto deadline = std::chrono::steady_clock::now() + 20s;
             ("\n" + text).find("\n" + line + "\n") == std::string::npos && std::chrono::steady_clock::now() < deadline;
             std::this_thread::sleep_for(50ms))
            text = ReadText(path);
        return text;
    }

    // Keys to the main window, which needs the keyboard back after a dialog without a window
    // manager.
    void KeysToWindow(const std::vector<std::string>& keys)
    {
        std::vector<std::string> command = {"windowfocus", "--sync", window, "key"};
        command.insert(command.end(), keys.begin(), keys.end());
        Xdotool(command);
    }

    // Clicks with the button at a screen point (repeat times, as a double click when 2) and parks
    // the pointer.
    void Click(QPoint at, int button = 1, int repeat = 1)
    {
        std::vector<std::string> command;
        AddMove(command, at);
        command.insert(command.end(), {"click", "--repeat", std::to_string(repeat), "--delay", "60",
                                       std::to_string(button)});
        AddMove(command, QPoint(kParkX, kParkY));
        Xdotool(command);
    }

    // Types into the control with the keyboard: everything in it is replaced.
    void TypeInto(QPoint control, const std::string& text)
    {
        std::vector<std::string> command;
        AddMove(command, control);
        command.insert(command.end(), {"click", "1", "key", "ctrl+a", "BackSpace"});
        Xdotool(command);
        // Everything after "type" is text: it goes last, alone.
        Xdotool({"type", "--delay", "4", text});
        Xdotool({"mousemove", "--sync", std::to_string(kParkX), std::to_string(kParkY)});
    }

    // The file dialog of the open and save commands: the path typed into its name field and
    // taken with Enter.
    void ChooseInFileDialog(const std::string& title, const std::string& path, const std::string& name)
    {
        std::string id = screen->WaitForWindow(title, 20s, &program);
        ASSERT_FALSE(id.empty()) << "no file dialog " << title;
        Xdotool({"windowfocus", "--sync", id});
        QRect area = Geometry(id);
        latest = WaitForScreen(name, [&](const QImage& image) { return ShowsFace(image, area); });
        Xdotool({"key", "ctrl+a", "BackSpace", "type", "--delay", "4", path});
        Xdotool({"key", "Return"});
        ASSERT_TRUE(WaitForWindowGone(title)) << "the file dialog stayed open";
    }

    // The board as the core draws the model puzzle (g_puzzle) into a surface of the given size.
    static QImage RenderBoard(QSize size)
    {
        std::unique_ptr<CSurface> surface = CSurface::Create(size.width(), size.height());
        g_puzzle.boardColour = kBoardColour & 0xFFFFFF;
        g_puzzle.DrawBoard(surface.get());
        QImage image(reinterpret_cast<const uchar*>(surface->Pixels()), size.width(), size.height(),
                     size.width() * 4, QImage::Format_RGB32);
        return image.copy();
    }

    // How many pixels of the board, of the given size at the origin, differ from the picture.
    int BoardMismatches(const QImage& image, const QImage& board) const
    {
        int count = 0;
        for (int y = 0; y < board.height(); ++y)
            for (int x = 0; x < board.width(); ++x)
                count += ScreenPixel(image, QPoint(x, y)) != board.pixel(x, y);
        return count;
    }

    // The model puzzle rebuilt by the core from a progress file; its document fields.
    DocumentFields LoadModel(const std::string& path)
    {
        std::vector<uint8_t> bytes;
        DocumentFields document;
        EXPECT_TRUE(ReadWholeFile(path, bytes, 1 << 20)) << path;
        const char* failure = LoadProgress(bytes.data(), bytes.size(), document);
        EXPECT_EQ(failure, nullptr) << path;
        return document;
    }

    // A point of the piece, with its box at place, to take it by: an opaque pixel whose 7 x 7
    // surroundings the screen shows in the piece's own colours, nearest the centre.
    std::optional<QPoint> VisibleGrab(const QImage& image, const CPiece& piece, QPoint place) const
    {
        auto shows = [&](int32_t u, int32_t v) {
            if (u < 0 || v < 0 || u >= piece.width || v >= piece.height)
                return false;
            const uint32_t colour = piece.surface->Pixels()[static_cast<size_t>(v) * piece.width + u];
            return piece.Covers(u, v) && ScreenPixel(image, place + QPoint(u, v)) == (0xFF000000 | colour);
        };
        std::optional<QPoint> best;
        int bestDistance = 0;
        for (int32_t v = 3; v < piece.height - 3; v += 2)
            for (int32_t u = 3; u < piece.width - 3; u += 2) {
                int across = u - piece.width / 2;
                int down = v - piece.height / 2;
                int distance = across * across + down * down;
                if (best && distance >= bestDistance)
                    continue;
                bool all = true;
                for (int dv = -3; dv <= 3 && all; ++dv)
                    for (int du = -3; du <= 3 && all; ++du)
                        all = shows(u + du, v + dv);
                if (all) {
                    best = QPoint(u, v);
                    bestDistance = distance;
                }
            }
        return best;
    }

    // Takes the piece of the model at grab, carries it to the middle of the board, turns it
    // upright with right clicks while it is held, and drops it with its box at target. The model
    // follows: a quarter turn clockwise keeps the held point under the pointer.
    void CarryUpright(CPiece& piece, QPoint grab, QPoint target)
    {
        std::vector<std::string> command;
        QPoint held = QPoint(piece.x, piece.y) + grab;
        QPoint middle(kBoardWidth / 2 + 1, 360 + 1);
        AddMove(command, origin + held);
        command.insert(command.end(), {"mousedown", "1"});
        if (held != middle)
            AddMove(command, origin + middle);
        while (piece.rotation != 0) {
            command.insert(command.end(), {"click", "3"});
            grab = QPoint(piece.height - grab.y(), grab.x());
            piece.rotation = (piece.rotation + 1) % 4;
            piece.BuildSurface(g_settings.pieceMode != 0);
        }
        if (target + grab != middle)
            AddMove(command, origin + target + grab);
        command.insert(command.end(), {"mouseup", "1"});
        AddMove(command, QPoint(kParkX, kParkY));
        Xdotool(command);
        piece.x = target.x();
        piece.y = target.y();
    }

    // Plays the model puzzle, as loaded from the program's progress file and shown on the board,
    // to its end: a first piece upright where its cell puts it with the picture's corner at
    // corner, then each piece beside a placed neighbour, whichever of them the screen shows
    // enough of to take.
    void PlayToTheEnd(QPoint corner)
    {
        std::vector<CPiece*> placed;
        std::vector<CPiece*> loose;
        for (CPiece* piece = g_puzzle.sentinel.next; piece; piece = piece->next)
            loose.push_back(piece);
        std::sort(loose.begin(), loose.end(), [](CPiece* a, CPiece* b) { return a->id < b->id; });
        int step = 0;
        while (!loose.empty()) {
            std::string name = "play-" + std::to_string(++step);
            CPiece* chosen = nullptr;
            QPoint grab;
            QPoint target;
            auto choose = [&](const QImage& image) {
                for (CPiece* piece : loose) {
                    CPiece* neighbour = nullptr;
                    for (CPiece* other : placed)
                        for (int32_t delta : kDirectionDelta)
                            if (other->id == piece->id + delta)
                                neighbour = other;
                    if (!placed.empty() && !neighbour)
                        continue;
                    std::optional<QPoint> visible = VisibleGrab(image, *piece, QPoint(piece->x, piece->y));
                    if (!visible)
                        continue;
                    chosen = piece;
                    grab = *visible;
                    if (neighbour) {
                        int32_t rotation = piece->rotation;
                        QPoint at(piece->x, piece->y);
                        piece->rotation = 0;
                        piece->BuildSurface(g_settings.pieceMode != 0);
                        target = PlaceBeside(*piece, *neighbour, QPoint(neighbour->x, neighbour->y));
                        piece->rotation = rotation;
                        piece->BuildSurface(g_settings.pieceMode != 0);
                        piece->x = at.x();
                        piece->y = at.y();
                    } else {
                        target = corner + QPoint((piece->id & 0xFF) * g_pictureWidth / kColumns,
                                                 (piece->id >> 8) * g_pictureHeight / kRows);
                    }
                    return true;
                }
                return false;
            };
            if (!choose(latest)) {
                // Every piece that fits lies under the placed ones: a right click sends those to
                // the back.
                std::optional<QPoint> visible;
                for (CPiece* piece : placed)
                    if (!visible && (visible = VisibleGrab(latest, *piece, QPoint(piece->x, piece->y))))
                        visible = *visible + QPoint(piece->x, piece->y);
                ASSERT_TRUE(visible.has_value()) << "nothing to take on the screen";
                Click(origin + *visible, 3);
                latest = WaitForScreen(name + "-to-the-back", choose);
                ASSERT_NE(chosen, nullptr) << "no piece left to take on the screen";
            }
            CarryUpright(*chosen, grab, target);
            placed.push_back(chosen);
            loose.erase(std::find(loose.begin(), loose.end(), chosen));
            if (loose.empty())
                break;  // the completion dialog may cover the last piece
            CPiece& piece = *chosen;
            latest = WaitForScreen(name, [&](const QImage& image) {
                return Mismatches(image, piece, QPoint(piece.x, piece.y)) == 0;
            });
            ASSERT_FALSE(HasFailure()) << "piece " << piece.id << " not upright at its place";
        }
    }

    // The completion dialog: its title, and the play time (and the note of a written picture
    // when written) as text on its face, a line of dark letters; OK ends it.
    void CheckCompletion(bool pictureWritten)
    {
        DialogOnScreen dialog = AwaitDialog("^完成！$", 247, 87, "complete");
        ASSERT_FALSE(dialog.id.empty());
        auto letters = [&](QRect area) {
            int count = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    count += qGray(latest.pixel(x, y)) < 100;
            return count;
        };
        EXPECT_GT(letters(dialog.Control(7, 69, 130, 8)), 40) << "no play time";
        int note = letters(dialog.Control(7, 41, 233, 20));
        if (pictureWritten) {
            EXPECT_GT(note, 40) << "no note of the written picture";
        } else {
            EXPECT_EQ(note, 0);
        }
        Xdotool({"key", "Return"});
        EXPECT_TRUE(WaitForWindowGone("^完成！$"));
    }


    // Waits until a file is at path.
    static bool WaitForFile(const std::string& path)
    {
        auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!FileExists(path) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        return FileExists(path);
    }

    // The progress file once its content differs from before; empty when it never changed.
    std::vector<uint8_t> WaitForFileChange(const std::vector<uint8_t>& before)
    {
        auto deadline = std::chrono::steady_clock::now() + 20s;
        std::vector<uint8_t> bytes;
        while (std::chrono::steady_clock::now() < deadline) {
            if (ReadWholeFile(progressPath, bytes, 1 << 20) && bytes != before)
                return bytes;
            std::this_thread::sleep_for(20ms);
        }
        return {};
    }

    inline static ScratchFolder* suiteFolder = nullptr;
    inline static CVirtualScreen* screen = nullptr;

    // Where LaunchProgram expects the window, frame included: a first start's placement.
    QRect startPlacement = QRect(0, 0, 1036, 818);
    ScratchFolder folder;
    std::string artefacts;
    std::string home;
    std::string progressPath;
    std::vector<uint8_t> progress;
    CChildProcess program;
    std::string window;
    QPoint origin;
    QImage latest;  // the last screenshot taken
    std::map<PieceId, SavedPiece> expected;  // where each piece must be by now
};
