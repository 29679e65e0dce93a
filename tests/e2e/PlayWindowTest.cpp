// The real program in a real window: started by the play command with a progress file on a virtual
// X screen of its own, played with the mouse and the keyboard through xdotool, and checked on
// screenshots and in the progress file it saves. The screenshots stay in the build tree.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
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
#include "puzzle/Progress.h"
#include "puzzle/Puzzle.h"

namespace {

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

PieceId Id(int32_t row, int32_t column)
{
    return row * 256 + column;
}

CPiece& Piece(PieceId id)
{
    return *g_puzzle.PieceById(id);
}

// Twelve cells of twelve colours, lighter towards each cell's lower right and striped diagonally,
// so that every piece, and every turn of it, looks different.
std::vector<uint8_t> ColourfulPicture()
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

std::map<PieceId, SavedPiece> ReadRecords(const std::vector<uint8_t>& file)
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

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ArtefactFolder()
{
    return KALEIDRA_BUILD_DIR "/e2e-artifacts/";
}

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
        ASSERT_TRUE(program.Start({KALEIDRA_SOURCE_DIR "/scripts/play.sh", "game.djs"}, environment, folder.path,
                                  artefacts + "program.log"));

        window = screen->WaitForWindow("^picture\\.bmp - Kaleidra$", 180s, &program);
        ASSERT_FALSE(window.empty()) << "no window with the puzzle's title; the program "
                                     << (program.Running() ? "still runs" : "ended") << ", its output:\n"
                                     << ReadText(artefacts + "program.log");
        std::string geometry;
        ASSERT_EQ(screen->Run({"xdotool", "getwindowgeometry", "--shell", window}, 10s, &geometry), 0);
        EXPECT_NE(geometry.find("X=0\nY=0\nWIDTH=1036\nHEIGHT=818\n"), std::string::npos) << geometry;
        // Without a window manager nobody gives the window the keyboard.
        ASSERT_EQ(screen->Run({"xdotool", "windowfocus", "--sync", window}, 10s), 0);
        ASSERT_EQ(
            screen->Run({"xdotool", "mousemove", "--sync", std::to_string(kParkX), std::to_string(kParkY)}, 10s), 0);

        latest = WaitForScreen("01-loaded", [this](const QImage& image) {
            if (!FindBoardOrigin(image))
                return false;
            for (const auto& [id, piece] : expected)
                if (Mismatches(image, Piece(id), piece.place) != 0)
                    return false;
            return true;
        });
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
                if (piece.rotated[(static_cast<size_t>(v) * piece.width + u) * 3] != 0 &&
                    ScreenPixel(image, at + QPoint(u, v)) != kBoardColour)
                    ++count;
        return count;
    }

    // A point of the piece to take it by: the opaque pixel nearest its box's centre whose
    // surroundings are opaque too.
    static QPoint GrabPoint(const CPiece& piece)
    {
        auto opaque = [&](int32_t u, int32_t v) {
            return u >= 0 && v >= 0 && u < piece.width && v < piece.height &&
                   piece.rotated[(static_cast<size_t>(v) * piece.width + u) * 3] != 0;
        };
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
        for (int step = 1; step <= 4; ++step)
            AddMove(command, origin + from + QPoint((to.x() - from.x()) * step / 4, (to.y() - from.y()) * step / 4));
        command.insert(command.end(), {"mouseup", "1"});
        AddMove(command, QPoint(kParkX, kParkY));
        Xdotool(command);
    }

    // The File menu by its mnemonic, checked over the board, then its exit item by its mnemonic:
    // the program must end by itself, without asking anything, having stored its settings in the
    // fresh profile.
    void LeaveThroughFileMenu(const std::string& name)
    {
        // A strip along the board's left edge, left of every piece and under the menu once it opens.
        auto stripBoardPixels = [this](const QImage& image) {
            int count = 0;
            for (int y = 4; y < 100; ++y)
                for (int x = 10; x < 18; ++x)
                    count += ScreenPixel(image, QPoint(x, y)) == kBoardColour;
            return count;
        };
        EXPECT_EQ(stripBoardPixels(latest), 96 * 8) << "the board's left edge is not bare before the menu opens";
        Xdotool({"key", "alt+f"});
        latest = WaitForScreen(name, [&](const QImage& image) {
            int light = 0;
            for (int y = 4; y < 100; ++y)
                for (int x = 10; x < 18; ++x) {
                    QRgb pixel = ScreenPixel(image, QPoint(x, y));
                    light += qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) > 200;
                }
            // The menu's light face over the board, its first item highlighted.
            return stripBoardPixels(image) == 0 && light > 96 * 8 / 2;
        });
        Xdotool({"key", "x"});
        bool ended = program.WaitForExit(15s);
        if (!ended)
            screen->Screenshot(artefacts + name + "-still-running.png");
        ASSERT_TRUE(ended) << "the program did not end by itself; see " << artefacts << name << "-still-running.png";
        EXPECT_EQ(program.exitCode, 0);
        EXPECT_TRUE(FileExists(home + "config/Morvanta/Kaleidra.conf"));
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

    static ScratchFolder* suiteFolder;
    static CVirtualScreen* screen;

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

ScratchFolder* PlayWindowTest::suiteFolder = nullptr;
CVirtualScreen* PlayWindowTest::screen = nullptr;

// A player's session: the pieces lie where the file put them; a drag moves a piece; a drop near
// its place beside its neighbour snaps and joins the two, so that dragging the neighbour moves
// both; a right click during a drag turns the piece; Ctrl+S writes all of it into the file; and
// leaving after the save asks nothing.
TEST_F(PlayWindowTest, PlaysSavesAndLeaves)
{
    StartProgram();
    if (HasFatalFailure() || HasFailure())
        return;
    CPiece& first = Piece(Id(0, 0));
    CPiece& second = Piece(Id(0, 1));
    CPiece& turned = Piece(Id(2, 3));

    // The drag: the piece's pixels leave its place and show where it was dropped.
    QPoint grab = GrabPoint(first);
    QPoint start = expected[first.id].place;
    QPoint away(kBoardWidth - 20 - first.width, 40);
    ASSERT_EQ(Mismatches(latest, first, start), 0);
    ASSERT_EQ(Covered(latest, first, away), 0) << "the place the piece is dragged to is not bare board";
    Drag(start + grab, away + grab);
    latest = WaitForScreen("02-dragged", [&](const QImage& image) {
        return Mismatches(image, first, away) == 0 && Covered(image, first, start) == 0;
    });
    expected[first.id].place = away;

    // The join: dropped 3 pixels off its place beside its neighbour, the piece snaps into place.
    QPoint beside = PlaceBeside(first, second, expected[second.id].place);
    ASSERT_GT(DistanceToNeighbourPlaces(first.id, beside + QPoint(3, -2), {second.id}), 12.0);
    Drag(away + grab, beside + grab + QPoint(3, -2));
    // The puzzle in play: the board's colour where the piece was, its colours where it was dropped.
    latest = WaitForScreen("03-in-play", [&](const QImage& image) {
        return Mismatches(image, first, beside) == 0 && Mismatches(image, second, expected[second.id].place) == 0 &&
               Covered(image, first, away) == 0;
    });
    expected[first.id].place = beside;

    // Dragging the neighbour takes the joined piece along.
    QPoint shift(second.width + 40, 70);
    for (PieceId id : {first.id, second.id})
        ASSERT_GT(DistanceToNeighbourPlaces(id, expected[id].place + shift, {first.id, second.id}), 12.0);
    QPoint secondGrab = expected[second.id].place + GrabPoint(second);
    Drag(secondGrab, secondGrab + shift);
    expected[first.id].place += shift;
    expected[second.id].place += shift;
    latest = WaitForScreen("04-pair-moved", [&](const QImage& image) {
        return Mismatches(image, first, expected[first.id].place) == 0 &&
               Mismatches(image, second, expected[second.id].place) == 0;
    });

    // The turn: held by one point, the piece turns a quarter clockwise, that point staying under
    // the pointer.
    QPoint turnGrab = GrabPoint(turned);
    QPoint press = expected[turned.id].place + turnGrab;
    QPoint turnedPlace = press - QPoint(turned.height - turnGrab.y(), turnGrab.x());
    std::vector<std::string> turn;
    AddMove(turn, origin + press);
    turn.insert(turn.end(), {"mousedown", "1", "click", "3", "mouseup", "1"});
    AddMove(turn, QPoint(kParkX, kParkY));
    Xdotool(turn);
    turned.rotation = 1;
    turned.BuildSurface(true);
    latest = WaitForScreen("05-turned", [&](const QImage& image) {
        return Mismatches(image, turned, turnedPlace) == 0;
    });
    expected[turned.id] = {turnedPlace, 1};

    // Ctrl+S writes every piece's place and rotation into the file.
    Xdotool({"key", "ctrl+s"});
    std::vector<uint8_t> saved = WaitForFileChange(progress);
    ASSERT_FALSE(saved.empty()) << "the progress file did not change";
    std::map<PieceId, SavedPiece> records = ReadRecords(saved);
    ASSERT_EQ(records.size(), expected.size());
    for (const auto& [id, piece] : expected) {
        EXPECT_EQ(records[id].place, piece.place) << "piece " << id;
        EXPECT_EQ(records[id].rotation, piece.rotation) << "piece " << id;
    }

    LeaveThroughFileMenu("06-file-menu");

    // Read back by the core, the file joins exactly the pair that was joined on the board.
    DocumentFields document;
    ASSERT_EQ(LoadProgress(saved.data(), saved.size(), document), nullptr);
    int links = 0;
    for (CPiece* piece = g_puzzle.sentinel.next; piece; piece = piece->next)
        for (CPiece* link : piece->joined)
            links += link != nullptr;
    EXPECT_EQ(links, 2);
    EXPECT_EQ(Piece(Id(0, 0)).joined[Right], &Piece(Id(0, 1)));
}

// Leaving a puzzle that was not touched asks nothing: the File menu opens over the board with its
// mnemonic, its exit item ends the program, and the file stays as it was.
TEST_F(PlayWindowTest, LeavesAnUntouchedPuzzleWithoutAsking)
{
    StartProgram();
    if (HasFatalFailure() || HasFailure())
        return;
    LeaveThroughFileMenu("02-file-menu");
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(progressPath, bytes, 1 << 20));
    EXPECT_EQ(bytes, progress);
}

}  // namespace
