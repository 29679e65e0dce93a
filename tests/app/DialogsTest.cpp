// The new-puzzle and completion dialogs, looked at without running them modally.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "AppFixture.h"
#include "shell/KaleidraApp.h"
#include "shell/CompleteDlg.h"
#include "shell/NewPuzzleDlg.h"
#include "framework/Cursor.h"
#include "image/Kld.h"
#include "platform/Clock.h"

namespace {

struct Choice {
    int size;
    int grid;
};

// Fills the picture field and the lists, then presses OK; true when the dialog ended with OK.
bool Choose(CNewPuzzleDlg& dialog, const QString& path, Choice choice)
{
    dialog.InitDialog();
    dialog.Item<QComboBox>(1016)->setCurrentIndex(choice.size);
    dialog.Item<QListWidget>(1000)->setCurrentRow(choice.grid);
    dialog.Item<QLineEdit>(1017)->setText(path);
    dialog.Item<QPushButton>(IDOK)->click();
    return dialog.result() == IDOK;
}

}  // namespace

// OK with an empty field does nothing; with a picture it hands back the chosen grid and picture
// size, a portrait size exchanging columns and rows, and leaves the process-wide picture size to
// the caller that starts the puzzle.
TEST_F(AppTest, NewPuzzleDialogHandsBackSizeAndGrid)
{
    CNewPuzzleDlg empty;
    empty.InitDialog();
    empty.Item<QPushButton>(IDOK)->click();
    EXPECT_NE(empty.result(), IDOK);

    QString picture = QString::fromStdString(WritePicture("sea.view.bmp"));
    struct Case {
        Choice choice;
        int32_t width, height, columns, rows;
    };
    const Case cases[] = {{{2, 2}, 800, 600, 12, 9}, {{9, 3}, 600, 800, 12, 16}, {{0, 0}, 512, 384, 4, 3},
                          {{13, 19}, 1200, 1600, 60, 80}};
    for (const Case& c : cases) {
        CNewPuzzleDlg dialog;
        ASSERT_TRUE(Choose(dialog, picture, c.choice)) << c.choice.size;
        EXPECT_EQ(dialog.pictureWidth, c.width);
        EXPECT_EQ(dialog.pictureHeight, c.height);
        EXPECT_EQ(g_pictureWidth, 512);
        EXPECT_EQ(g_pictureHeight, 384);
        EXPECT_EQ(dialog.columns, c.columns);
        EXPECT_EQ(dialog.rows, c.rows);
        EXPECT_EQ(dialog.fileName, QStringLiteral("sea.view.bmp"));
        EXPECT_EQ(dialog.path, picture);
    }
}

// The lists open on 800 x 600 and 12 : 9 with their padded texts.
TEST_F(AppTest, NewPuzzleDialogListsTheOfferedSizesAndGrids)
{
    CNewPuzzleDlg dialog;
    dialog.InitDialog();
    auto* sizes = dialog.Item<QComboBox>(1016);
    auto* grids = dialog.Item<QListWidget>(1000);
    ASSERT_EQ(sizes->count(), 14);
    ASSERT_EQ(grids->count(), 20);
    EXPECT_EQ(sizes->currentIndex(), 2);
    EXPECT_EQ(grids->currentRow(), 2);
    EXPECT_EQ(sizes->itemText(2), QStringLiteral("  800 *  600 横"));
    EXPECT_EQ(sizes->itemText(9), QStringLiteral("  600 *  800 縦"));
    EXPECT_EQ(grids->item(0)->text(), QStringLiteral("   12 ピース ( 4 :  3)"));
    EXPECT_EQ(grids->item(19)->text(), QStringLiteral(" 4800 ピース (80 : 60)"));
}

// A cipher picture fixes its own grid: the list is locked, the note names the grid, the preview
// is a blocky landscape whatever the size; only the exact ".kld" counts, and another picture
// unlocks the list again.
TEST_F(AppTest, NewPuzzleDialogFixesTheGridOfACipherPicture)
{
    std::string source = WritePicture("secret.bmp");
    std::string cipher = scratch.path + "secret.kld";
    std::string upper = scratch.path + "SECRET.KLD";
    ASSERT_EQ(KldWrite(source, cipher, 16, 12), KldWriteResult::Written);
    ASSERT_EQ(KldWrite(source, upper, 16, 12), KldWriteResult::Written);

    CNewPuzzleDlg dialog;
    dialog.InitDialog();
    dialog.Item<QComboBox>(1016)->setCurrentIndex(9);
    dialog.Item<QLineEdit>(1017)->setText(QString::fromStdString(cipher));
    EXPECT_FALSE(dialog.Item<QListWidget>(1000)->isEnabled());
    EXPECT_EQ(dialog.Item<QLabel>(1008)->text(), QStringLiteral("  192ピース(16 x 12)固定"));
    ASSERT_NE(dialog.preview.section, nullptr);
    EXPECT_EQ(dialog.preview.section->width, 240);
    EXPECT_EQ(dialog.preview.section->height, 180);

    dialog.Item<QLineEdit>(1017)->setText(QString::fromStdString(source));
    EXPECT_TRUE(dialog.Item<QListWidget>(1000)->isEnabled());
    EXPECT_TRUE(dialog.Item<QLabel>(1008)->text().isEmpty());
    EXPECT_EQ(dialog.preview.section->width, 180);

    CNewPuzzleDlg landscape;
    ASSERT_TRUE(Choose(landscape, QString::fromStdString(cipher), {2, 0}));
    EXPECT_EQ(landscape.columns, 16);
    EXPECT_EQ(landscape.rows, 12);

    CNewPuzzleDlg capitals;
    ASSERT_TRUE(Choose(capitals, QString::fromStdString(upper), {2, 1}));
    EXPECT_TRUE(capitals.Item<QListWidget>(1000)->isEnabled());
    EXPECT_EQ(capitals.columns, 8);
    EXPECT_EQ(capitals.rows, 6);
}

// A double click on a grid acts as OK.
TEST_F(AppTest, NewPuzzleDialogDoubleClickOnAGridIsOk)
{
    CNewPuzzleDlg dialog;
    dialog.InitDialog();
    dialog.Item<QLineEdit>(1017)->setText(QString::fromStdString(WritePicture("pic.bmp")));
    auto* grids = dialog.Item<QListWidget>(1000);
    grids->setCurrentRow(4);
    emit grids->itemDoubleClicked(grids->item(4));
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(dialog.columns, 20);
}

// The time taken in hours, minutes and seconds, hours unwrapped; the saved-picture line only
// when a picture was written; the pointer shown while the dialog is open.
TEST_F(AppTest, CompletionDialogShowsTimeAndSavedPicture)
{
    FixClock(1'000'000);
    struct Case {
        int32_t elapsed;
        const char* picture;
        QString time;
        QString saved;
    };
    const Case cases[] = {
        {3725, "", QStringLiteral("1時間 02分 05秒"), QString()},
        {42, "", QStringLiteral("0時間 00分 42秒"), QString()},
        {90061, "/tmp/ピクチャ/photo.bmp", QStringLiteral("25時間 01分 01秒"),
         QStringLiteral("画像ファイル \"/tmp/ピクチャ/photo.bmp\"が保存されました。")},
    };
    int countBefore = ShowCursor(true) - 1;
    ShowCursor(false);
    for (const Case& c : cases) {
        CCompleteDlg dialog;
        EXPECT_EQ(ShowCursor(true) - 1, countBefore + 1);
        ShowCursor(false);
        dialog.startTime = 1'000'000 - c.elapsed;
        dialog.savedPicture = c.picture;
        dialog.InitDialog();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("完成！"));
        EXPECT_EQ(dialog.Item<QLabel>(1010)->text(), c.time);
        EXPECT_EQ(dialog.Item<QLabel>(1009)->text(), c.saved);
    }
    EXPECT_EQ(ShowCursor(true) - 1, countBefore);
    ShowCursor(false);
    ReleaseClock();
}

// The completion flow shows the dialog once per puzzle, with the document's start time.
TEST_F(AppTest, CompletionIsShownOnce)
{
    CKaleidraApp app(QStringList{});
    app.screenWidth = 1024;
    app.screenHeight = 768;
    app.screenBits = 32;
    ASSERT_TRUE(app.InitInstance());
    FixClock(5000);
    app.kaleidraDocument.fields.pictureName = "pic.bmp";
    app.kaleidraDocument.fields.startTime = 5000 - 61;
    {
        ModalAnswerer answerer;
        g_puzzle.Complete();
        g_puzzle.Complete();
        ASSERT_EQ(answerer.shown.size(), 1);
        EXPECT_TRUE(answerer.shown[0].startsWith(QStringLiteral("完成！")));
        EXPECT_TRUE(answerer.shown[0].contains(QStringLiteral("0時間 01分 01秒")));
    }
    ReleaseClock();
    app.ExitInstance();
}
