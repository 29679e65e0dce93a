// A picture that cannot be read is named to the player, with the reason the file tells: in the
// new-puzzle dialog and when a saved game's picture is gone.
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "AppFixture.h"
#include "image/DibImage.h"
#include "platform/Files.h"
#include "shell/KaleidraApp.h"
#include "shell/NewPuzzleDlg.h"

namespace {

// The message of a reason, naming path.
QString Said(const char* text, const std::string& path)
{
    return QString::fromUtf8(text).arg(QString::fromStdString(path));
}

constexpr const char* kDamaged = "画像ファイル %1 は壊れているため読み込めません。";
constexpr const char* kNotAPicture = "%1 は読み込める形式の画像ファイルではありません。";
constexpr const char* kMissing = "画像ファイル %1 が見つかりません。";
constexpr const char* kTooLarge = "画像ファイル %1 は大きすぎて読み込めません。";

}  // namespace

// OK with a file that gives no picture keeps the dialog open and says which file and why; with an
// empty field it stays silent, as nothing was chosen yet.
TEST_F(AppTest, NewPuzzleDialogSaysWhyAPictureCannotBeRead)
{
    std::vector<uint8_t> picture;
    {
        std::string whole = WritePicture("whole.bmp", 64, 48);
        ASSERT_TRUE(ReadWholeFile(whole, picture, 1 << 20));
    }
    std::vector<uint8_t> cut(picture.begin(), picture.begin() + 200);
    std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', '\n'};
    const std::string damaged = scratch.Write("cut.bmp", cut);
    const std::string notPicture = scratch.Write("notes.bmp", text);
    const std::string unknownKind = scratch.Write("notes.txt", text);
    const std::string missing = scratch.path + "gone.bmp";
    const std::string huge = scratch.Write("huge.bmp", picture);
    std::filesystem::resize_file(huge, kLargestPictureFile + 1);

    struct Case {
        std::string path;
        QString message;
    };
    const Case cases[] = {
        {damaged, Said(kDamaged, damaged)},
        {notPicture, Said(kNotAPicture, notPicture)},
        {unknownKind, Said(kNotAPicture, unknownKind)},
        {missing, Said(kMissing, missing)},
        {huge, Said(kTooLarge, huge)},
        {"", QString()},
    };
    for (const Case& c : cases) {
        CNewPuzzleDlg dialog;
        dialog.InitDialog();
        dialog.Item<QLineEdit>(1017)->setText(QString::fromStdString(c.path));
        ModalAnswerer answerer;
        dialog.Item<QPushButton>(IDOK)->click();
        EXPECT_NE(dialog.result(), IDOK) << c.path;
        EXPECT_EQ(answerer.shown, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.path;
    }
}

// A saved game whose picture was deleted names the picture; the puzzle on the board stays.
TEST_F(AppTest, SavedGameWithoutItsPictureNamesThePicture)
{
    CKaleidraApp app(QStringList{});
    app.screenWidth = 1024;
    app.screenHeight = 768;
    app.screenBits = 32;
    app.ownPictures.clear();
    ASSERT_TRUE(app.InitInstance());
    CKaleidraDoc& document = app.kaleidraDocument;
    QString saved = SaveNewGame(document, document.fields, "game.djs");
    const std::string picture = document.fields.picturePath;
    ASSERT_TRUE(std::filesystem::remove(picture));
    {
        ModalAnswerer answerer;
        EXPECT_FALSE(document.OnOpenDocument(saved, nullptr));
        EXPECT_EQ(answerer.shown, QStringList{QStringLiteral("途中経過ファイルの画像を開けませんでした。\n") +
                                              Said(kMissing, picture)});
    }
    EXPECT_EQ(g_puzzle.columns, 4);
    app.ExitInstance();
}
