// The real program in a real window: started by the play command with a progress file on a virtual
// X screen of its own, played with the mouse and the keyboard through xdotool, and checked on
// screenshots and in the progress file it saves. The screenshots stay in the build tree.
#include "PlayWindow.h"

namespace {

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
