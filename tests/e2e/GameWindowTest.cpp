// Whole games in the real window: a new puzzle chosen in the image browser, saved, played on after
// a new start and finished; and a cipher picture made with the converter, played to its end, its
// picture written back beside it.
#include "PlayWindow.h"

namespace {

// Two more pictures for the browser, without red, so that the red of the first one's top-left
// cell tells its thumbnail.
std::vector<uint8_t> CoolPicture(int32_t shift)
{
    BmpPicture picture;
    picture.width = 320;
    picture.height = 240;
    picture.pixel = [shift](int32_t x, int32_t y) {
        return static_cast<uint32_t>((x + shift) % 256) << 8 | static_cast<uint32_t>(128 + y % 128);
    };
    return WriteBmp(picture);
}

TEST_F(PlayWindowTest, PlaysANewPuzzleFromTheBrowserAfterANewStart)
{
    std::string pictures = folder.path + "pictures/";
    std::filesystem::create_directories(pictures);
    folder.Write("pictures/1-colours.bmp", ColourfulPicture());
    folder.Write("pictures/2-sea.bmp", CoolPicture(0));
    folder.Write("pictures/3-lagoon.bmp", CoolPicture(128));
    // The browser starts in the stored working directory.
    std::filesystem::create_directories(folder.path + "home/config/Morvanta");
    std::ofstream(folder.path + "home/config/Morvanta/Kaleidra.conf") << "[General]\nDir=" << pictures << "\n";
    StartProgram();
    ASSERT_FALSE(HasFailure());

    StartNewPuzzle(
        [this](const DialogOnScreen& dialog) {
            Click(dialog.Centre(123, 190, 50, 14));
            DialogOnScreen browser = AwaitDialog("^Image List$", 454, 336, "image-list");
            ASSERT_FALSE(browser.id.empty());
            // The thumbnails fill in; the red one is the colourful picture's.
            QRect list = browser.Control(109, 22, 338, 307);
            QRect red;
            latest = WaitForScreen("image-list-thumbnails", [&](const QImage& image) {
                red = QRect();
                for (int y = list.top(); y <= list.bottom(); ++y)
                    for (int x = list.left(); x <= list.right(); ++x)
                        if (IsRed(image.pixel(x, y)))
                            red |= QRect(x, y, 1, 1);
                return red.width() > 20 && red.height() > 20;
            });
            Click(red.center(), 1, 2);
            ASSERT_TRUE(WaitForWindowGone("^Image List$"));
        },
        "^1-colours\\.bmp - Kaleidra$");
    ASSERT_FALSE(HasFatalFailure());

    std::string gamePath = folder.path + "new-game.djs";
    SaveNewGame(gamePath, "saved");
    ASSERT_FALSE(HasFailure());
    QImage before = latest;
    LeaveThroughFileMenu("leave", false);
    ASSERT_FALSE(HasFailure());

    // A new start with the file shows the same board, pixel for pixel.
    LaunchProgram({gamePath}, "^1-colours\\.bmp - Kaleidra$");
    ASSERT_FALSE(HasFatalFailure());
    QImage board = before.copy(QRect(origin, QSize(kBoardWidth, 818 - origin.y())));
    latest = WaitForScreen("restarted", [&](const QImage& image) {
        return image.copy(QRect(origin, board.size())) == board;
    });
    ASSERT_FALSE(HasFailure());

    PlayToTheEnd(QPoint(220, 160));
    ASSERT_FALSE(HasFailure());
    CheckCompletion(false);
}

TEST_F(PlayWindowTest, PlaysACipherPictureOfTheConverterToTheEnd)
{
    std::vector<uint8_t> source = ColourfulPicture();
    std::string sourcePath = folder.Write("photo.bmp", source);
    std::filesystem::create_directories(folder.path + "cipher");
    std::string cipherPath = folder.path + "cipher/photo.kld";
    StartProgram();
    ASSERT_FALSE(HasFailure());

    // The converter from its menu: the source typed in, the 4 x 3 grid, run, the target named.
    KeysToWindow({"alt+o"});
    QImage closed = latest;
    latest = WaitForScreen("converter-menu", [&](const QImage& image) {
        QRect strip(origin, QSize(400, 40));
        return image.copy(strip) != closed.copy(strip);
    });
    Xdotool({"key", "Return"});
    DialogOnScreen converter = AwaitDialog("^KLDフォーマットコンバーター$", 191, 191, "converter");
    ASSERT_FALSE(converter.id.empty());
    TypeInto(converter.Centre(6, 135, 135, 14), sourcePath);
    latest = WaitForScreen("converter-preview", [&](const QImage& image) {
        return IsRed(image.pixel(converter.area.topLeft() + QPoint(30, 30)));
    });
    Click(converter.Centre(39, 152, 102, 14), 4, 3);
    Click(converter.Centre(134, 170, 50, 14));
    ChooseInFileDialog("^保存するファイル名$", cipherPath, "converter-target");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForFile(cipherPath));
    // The converter says what it wrote, in a box captioned with the program's name.
    std::string said = screen->WaitForWindow("^Kaleidra$", 20s, &program);
    ASSERT_FALSE(said.empty()) << "no message of what was written";
    Xdotool({"windowfocus", "--sync", said, "key", "Return"});
    Click(converter.Centre(80, 170, 50, 14));
    ASSERT_TRUE(WaitForWindowGone("^KLDフォーマットコンバーター$"));

    StartNewPuzzle([&](const DialogOnScreen& dialog) { TypeInto(dialog.Centre(7, 174, 221, 14), cipherPath); },
                   "^photo\\.kld - Kaleidra$");
    ASSERT_FALSE(HasFatalFailure());
    SaveNewGame(folder.path + "cipher-game.djs", "saved");
    ASSERT_FALSE(HasFailure());
    PlayToTheEnd(QPoint(220, 160));
    ASSERT_FALSE(HasFailure());
    CheckCompletion(true);

    std::vector<uint8_t> written;
    ASSERT_TRUE(ReadWholeFile(folder.path + "cipher/photo.bmp", written, 1 << 20));
    EXPECT_EQ(written, source);
}

}  // namespace
