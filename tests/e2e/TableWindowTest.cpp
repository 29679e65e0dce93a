// The table in the real window: a large picture seen whole, the wheel's zoom around the pointer,
// a window made smaller and larger again that moves no piece, and play at half size.
#include "PlayWindow.h"

#include "game/Table.h"
#include "shell/TableScaler.h"
#include "shell/ViewTransform.h"

namespace {

// Large soft cells of colour with a fine diagonal stripe: a scaled copy still tells them apart.
std::vector<uint8_t> LargePicture()
{
    BmpPicture picture;
    picture.width = 1600;
    picture.height = 1200;
    picture.pixel = [](int32_t x, int32_t y) {
        uint32_t red = static_cast<uint32_t>(60 + x * 180 / 1600);
        uint32_t green = static_cast<uint32_t>(60 + y * 180 / 1200);
        uint32_t blue = (x / 200 + y / 200) % 2 ? 200u : 60u;
        if ((x + y) / 16 % 2)
            red = red * 3 / 4;
        return red << 16 | green << 8 | blue;
    };
    return WriteBmp(picture);
}

// The model's table at the zoom, as the view shows it below 100 %.
QImage ScaledBoard(QSize table, double zoom)
{
    std::unique_ptr<CSurface> surface = CSurface::Create(table.width(), table.height());
    g_puzzle.boardColour = kBoardColour & 0xFFFFFF;
    g_puzzle.DrawBoard(surface.get());
    CTableScaler scaler;
    scaler.Reset(zoom, table);
    scaler.Update(*surface, scaler.Image().rect());
    return scaler.Image();
}

// The table the program chooses for the model's pieces in a view of the size.
QSize LoadedTable(QSize view)
{
    int32_t right = 0;
    int32_t bottom = 0;
    for (CPiece* piece = g_puzzle.sentinel.next; piece; piece = piece->next) {
        right = std::max(right, piece->x + piece->width / 2 + 11);
        bottom = std::max(bottom, piece->y + piece->height / 2 + 11);
    }
    TableSize table = ChooseTableSize(view.width(), view.height(), g_pictureWidth, g_pictureHeight, right, bottom);
    return QSize(table.width, table.height);
}

CViewTransform Transform(QSize table, QSize view)
{
    CViewTransform transform;
    transform.SetViewport(view);
    transform.SetTable(table);
    return transform;
}

}  // namespace

class TableWindowTest : public PlayWindowTest {
protected:
    // The view's size below the menu bar in the first start's window.
    QSize View() const { return QSize(kBoardWidth, 818 - origin.y()); }

    // Pixels of the screen's view, from its top-left corner, that differ from the image.
    int ViewMismatches(const QImage& image, const QImage& view, QRect area = {}) const
    {
        if (area.isNull())
            area = view.rect();
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += ScreenPixel(image, QPoint(x, y)) != view.pixel(x, y);
        return count;
    }

    // Pixels of the view's area that do not show the model's table pixel the transform maps them to.
    int MappedMismatches(const QImage& image, const QImage& table, const CViewTransform& transform, QRect area) const
    {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                QPoint point = transform.ToTable(QPoint(x, y));
                count += !table.rect().contains(point) || ScreenPixel(image, QPoint(x, y)) != table.pixel(point);
            }
        return count;
    }
};

// A completed 1600 x 1200 picture fills a table far larger than the window: it opens whole, 100 %
// shows the table's own pixels around the middle, and Ctrl+0 brings the whole table back.
TEST_F(TableWindowTest, LargePictureIsSeenWholeAfterShowWhole)
{
    std::string picturePath = folder.Write("large.bmp", LargePicture());
    UsePictureSize(1600, 1200);
    g_puzzle.seed = 7;
    ASSERT_TRUE(g_puzzle.LoadPicture(picturePath.c_str(), 1600, 1200));
    g_puzzle.CutLoadedPicture(kColumns, kRows);
    g_puzzle.ExtractPieces();
    g_puzzle.ReleaseCut();
    // In place, the picture's corner 40 pixels inside the table's.
    for (CPiece* piece = g_puzzle.sentinel.next; piece; piece = piece->next) {
        piece->rotation = 0;
        piece->BuildSurface(g_settings.pieceMode != 0);
        piece->x += 40;
        piece->y += 40;
    }
    DocumentFields document;
    document.pictureName = "large.bmp";
    document.picturePath = picturePath;
    document.startTime = static_cast<int32_t>(CurrentTime() - 90);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(StoreProgress(document, bytes));
    folder.Write("large.djs", bytes);

    LaunchProgram({"large.djs"}, "^large\\.bmp - Kaleidra$");
    ASSERT_FALSE(HasFatalFailure());
    latest = WaitForScreen("01-opened", [&](const QImage& image) { return FindBoardOrigin(image); });
    QSize table = LoadedTable(View());
    EXPECT_EQ(table, QSize(3200, 2400));
    CViewTransform whole = Transform(table, View());
    QImage fit = ScaledBoard(table, whole.Zoom());
    EXPECT_LE(fit.width(), View().width());
    EXPECT_LE(fit.height(), View().height());
    fit.save(QString::fromStdString(artefacts + "whole-expected.png"));
    latest = WaitForScreen("02-whole", [&](const QImage& image) { return ViewMismatches(image, fit) == 0; });

    KeysToWindow({"ctrl+1"});
    CViewTransform actual = whole;
    actual.ShowActualSize();
    QImage board = RenderBoard(table);
    QRect middle(View().width() / 2 - 100, View().height() / 2 - 100, 200, 200);
    latest = WaitForScreen("03-actual-size", [&](const QImage& image) {
        return MappedMismatches(image, board, actual, middle) == 0;
    });

    KeysToWindow({"ctrl+0"});
    latest = WaitForScreen("04-whole-again", [&](const QImage& image) { return ViewMismatches(image, fit) == 0; });
}

// A wheel step up zooms in by a step with the table point under the pointer still under it; a
// step down brings back the table's own pixels exactly as they were. Ctrl++ and Ctrl+- do the
// same around the view's middle.
TEST_F(TableWindowTest, WheelStepKeepsThePointUnderThePointer)
{
    StartProgram();
    ASSERT_FALSE(HasFailure());
    const QImage start = latest;
    QImage board = RenderBoard(View());
    CPiece& piece = Piece(Id(1, 1));
    QPoint pointer = expected[piece.id].place + GrabPoint(piece);
    Xdotool({"mousemove", "--sync", std::to_string(origin.x() + pointer.x()), std::to_string(origin.y() + pointer.y()),
             "click", "4"});
    CViewTransform zoomed = Transform(View(), View());
    zoomed.ZoomAt(pointer, 1);
    ASSERT_DOUBLE_EQ(zoomed.Zoom(), CViewTransform::kStep);
    EXPECT_LE((zoomed.ToTable(pointer) - pointer).manhattanLength(), 1);
    QRect around(pointer - QPoint(50, 50), QSize(101, 101));
    latest = WaitForScreen("01-zoomed-in", [&](const QImage& image) {
        return MappedMismatches(image, board, zoomed, around) == 0;
    });

    Xdotool({"click", "5"});
    latest = WaitForScreen("02-zoomed-out", [&](const QImage& image) {
        return ViewMismatches(image, start.copy(QRect(origin, View())), QRect(QPoint(), View())) == 0;
    });
    Xdotool({"mousemove", std::to_string(kParkX), std::to_string(kParkY)});

    // The same from the keyboard, around the view's middle: the keys zoom and never turn or
    // restack, so the untouched game is left without the question to save it.
    KeysToWindow({"ctrl+plus"});
    CViewTransform keyed = Transform(View(), View());
    keyed.ZoomAt(QPoint(View().width() / 2, View().height() / 2), 1);
    QRect middle(View().width() / 2 - 150, View().height() / 2 - 150, 300, 300);
    latest = WaitForScreen("03-ctrl-plus", [&](const QImage& image) {
        return MappedMismatches(image, board, keyed, middle) == 0;
    });
    KeysToWindow({"ctrl+minus"});
    latest = WaitForScreen("04-ctrl-minus", [&](const QImage& image) {
        return ViewMismatches(image, start.copy(QRect(origin, View())), QRect(QPoint(), View())) == 0;
    });
    LeaveThroughFileMenu("leave");
}

// Made smaller, the window shows the whole table scaled down (the table follows the view only as
// far as the picture and every piece allow); made as large as before, it shows it as before; no
// piece moved, so the progress file saved then holds the same records.
TEST_F(TableWindowTest, ShrinkingAndGrowingMovesNoPiece)
{
    StartProgram();
    ASSERT_FALSE(HasFailure());
    const QImage start = latest;
    const QSize view = View();
    const QPoint firstOrigin = origin;

    Xdotool({"windowsize", "--sync", window, "640", "480"});
    ASSERT_EQ(Geometry(window).size(), QSize(640, 480));
    const QSize smallView(640, 480 - origin.y());
    const QSize table = LoadedTable(smallView);
    CViewTransform small = Transform(table, smallView);
    QImage fit = ScaledBoard(table, small.Zoom());
    latest = WaitForScreen("01-smaller", [&](const QImage& image) {
        return FindBoardOrigin(image) && ViewMismatches(image, fit) == 0;
    });

    Xdotool({"windowsize", "--sync", window, "1036", "818"});
    latest = WaitForScreen("02-as-before", [&](const QImage& image) {
        return FindBoardOrigin(image) && origin == firstOrigin &&
               ViewMismatches(image, start.copy(QRect(origin, view)), QRect(QPoint(), view)) == 0;
    });

    ChooseInFileMenu("file-menu-save", "s", false);
    std::vector<uint8_t> saved = WaitForFileChange(progress);
    ASSERT_EQ(saved.size(), progress.size());
    const size_t records = kProgressHeaderSize + kPicturePathSize;
    EXPECT_TRUE(std::equal(saved.begin() + records, saved.end(), progress.begin() + records))
        << "a piece moved with the window's size";
    EXPECT_TRUE(std::equal(saved.begin(), saved.begin() + 16, progress.begin()));
}

// On a table twice the window's width the view opens at 50 %: a drag moves a piece by twice the
// pointer's way, a piece dropped a few table pixels off its place beside another snaps into it,
// and a right click while a piece is held turns it.
TEST_F(TableWindowTest, PlaysAtHalfSize)
{
    // A piece far to the right makes the table twice the view's width, 2 * 1036.
    CPiece& far = Piece(Id(2, 3));
    far.x = 2 * kBoardWidth - 11 - far.width / 2;
    expected[far.id].place = QPoint(far.x, far.y);
    DocumentFields document;
    document.pictureName = "picture.bmp";
    document.picturePath = folder.path + "picture.bmp";
    document.startTime = static_cast<int32_t>(CurrentTime() - 90);
    ASSERT_TRUE(StoreProgress(document, progress));
    folder.Write("game.djs", progress);

    LaunchProgram({"game.djs"}, "^picture\\.bmp - Kaleidra$");
    ASSERT_FALSE(HasFatalFailure());
    latest = WaitForScreen("01-opened", [&](const QImage& image) { return FindBoardOrigin(image); });
    QSize table = LoadedTable(View());
    ASSERT_EQ(table.width(), 2 * kBoardWidth);
    CViewTransform half = Transform(table, View());
    ASSERT_DOUBLE_EQ(half.Zoom(), 0.5);
    QImage scaled = ScaledBoard(table, 0.5);
    latest = WaitForScreen("02-half", [&](const QImage& image) { return ViewMismatches(image, scaled) == 0; });

    // A grab point at even table coordinates: the view pixel half-way there maps back onto it.
    auto even = [](QPoint point) { return QPoint(point.x() & ~1, point.y() & ~1); };
    auto drag = [&](QPoint fromTable, QPoint toTable, bool turn) {
        std::vector<std::string> command;
        AddMove(command, origin + fromTable / 2);
        command.insert(command.end(), {"mousedown", "1"});
        // Through a point off the way, so that every synchronous move goes somewhere new.
        AddMove(command, origin + (fromTable + toTable) / 4 + QPoint(15, 9));
        if (turn)
            command.insert(command.end(), {"click", "3"});
        AddMove(command, origin + toTable / 2);
        command.insert(command.end(), {"mouseup", "1"});
        AddMove(command, QPoint(kParkX, kParkY));
        Xdotool(command);
    };

    // The drag: (0, 0) goes 600 table pixels right and 300 down, into free table.
    CPiece& first = Piece(Id(0, 0));
    QPoint grab = even(expected[first.id].place + GrabPoint(first)) - expected[first.id].place;
    QPoint moved = expected[first.id].place + QPoint(600, 300);
    ASSERT_GE(DistanceToNeighbourPlaces(first.id, moved, {}), 8.0);
    drag(expected[first.id].place + grab, moved + grab, false);
    expected[first.id].place = moved;

    // The snap: (0, 1) dropped 2 and 2 table pixels off its place beside (0, 0).
    CPiece& second = Piece(Id(0, 1));
    QPoint secondGrab = even(expected[second.id].place + GrabPoint(second)) - expected[second.id].place;
    QPoint beside = PlaceBeside(second, first, moved);
    QPoint off = beside + QPoint(2, -2);
    off = even(off + secondGrab) - secondGrab;
    ASSERT_LT((off - beside).manhattanLength(), 6);
    drag(expected[second.id].place + secondGrab, off + secondGrab, false);
    expected[second.id].place = beside;

    // The turn: (1, 0) held and turned once where it lies.
    CPiece& third = Piece(Id(1, 0));
    QPoint thirdGrab = even(expected[third.id].place + GrabPoint(third));
    drag(thirdGrab, thirdGrab, true);

    ChooseInFileMenu("file-menu-save", "s", false);
    std::vector<uint8_t> saved = WaitForFileChange(progress);
    std::map<PieceId, SavedPiece> records = ReadRecords(saved);
    ASSERT_EQ(records.size(), static_cast<size_t>(kColumns * kRows));
    EXPECT_EQ(records[first.id].place, moved);
    EXPECT_EQ(records[second.id].place, beside);
    EXPECT_EQ(records[third.id].rotation, 1);
    EXPECT_EQ(records[far.id].place, expected[far.id].place);
    // The screen shows the saved game as the core draws it, at half size.
    LoadModel(progressPath);
    ASSERT_FALSE(HasFailure());
    QImage after = ScaledBoard(table, 0.5);
    latest = WaitForScreen("03-played", [&](const QImage& image) { return ViewMismatches(image, after) == 0; });
}
