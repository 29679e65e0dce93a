// The program's windows as a player meets them: dialogs and messages over the main window, the
// file dialogs on every picture and in the program's language, the preview clear of the menus,
// and the board shown as soon as a key or command changes it.
#include <QCursor>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <memory>

#include "AppFixture.h"
#include "shell/ConvertDlg.h"
#include "shell/KaleidraApp.h"
#include "shell/KaleidraView.h"
#include "shell/MainFrame.h"
#include "shell/NewPuzzleDlg.h"
#include "shell/PreviewDlg.h"
#include "framework/MessageBox.h"
#include "framework/Resources.h"
#include "game/Display.h"
#include "game/Puzzle.h"

namespace {

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
    int paints = 0;
};

}  // namespace

// Every dialog and message the commands open is owned by the main window and centred on it, which
// lies away from the screen's centre, and a message is captioned with the program's name rather than the program file's.
TEST_F(AppTest, DialogsAndMessagesOpenOverTheMainWindow)
{
    StartedApp running(1280, 1024);
    ASSERT_TRUE(running.started);
    CMainFrame& frame = *running.app.frame;
    ASSERT_EQ(frame.frameGeometry(), QRect(0, 0, 1036, 818));
    QStringList owned;
    auto check = [&](QWidget* window) {
        owned << window->windowTitle();
        EXPECT_EQ(window->parentWidget(), &frame) << window->windowTitle().toStdString();
        QPoint offset = window->frameGeometry().center() - frame.frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 1) << window->windowTitle().toStdString() << " is off the window's centre by "
                                               << offset.x() << ", " << offset.y();
    };
    ModalAnswerer answerer;
    answerer.inspect = check;
    answerer.inspectMessage = [&](QMessageBox* box) {
        check(box);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Kaleidra"));
    };
    for (int command : {ID_OPTIONS, ID_CONVERTER, ID_APP_ABOUT, ID_FILE_NEW})
        frame.OnCommand(command);
    MessageBoxOk(nullptr, QStringLiteral("message"));
    EXPECT_EQ(owned, QStringList({QStringLiteral("設定"), QStringLiteral("KLDフォーマットコンバーター"),
                                  QStringLiteral("Kaleidra"), QStringLiteral("Kaleidra"), QStringLiteral("Kaleidra")}));
}

// The picture dialogs of the new-puzzle dialog and the converter open on every picture the game
// reads (a .png among them), in the program's language, with their detail columns wide enough
// for what they show.
TEST_F(AppTest, PictureDialogsShowEveryPictureReadably)
{
    StartedApp running(1280, 1024);
    ASSERT_TRUE(running.started);
    std::string folder = scratch.path + "pictures/";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(QImage(64, 48, QImage::Format_RGB32).save(QString::fromStdString(folder + "lake.png")));
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(folder)));
    WritePicture("pictures/field.bmp");

    struct Case {
        const char* name;
        std::function<CDialog*()> make;
        int browse;
    };
    const Case cases[] = {
        {"new puzzle", [] { return new CNewPuzzleDlg; }, 1018},
        {"converter", [] { return new CConvertDlg; }, 1002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CDialog> dialog(c.make());
        dialog->InitDialog();
        int inspected = 0;
        ModalAnswerer answerer;
        answerer.inspect = [&](QDialog* modal) {
            auto* files = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(files, nullptr);
            ++inspected;
            EXPECT_TRUE(files->selectedNameFilter().startsWith(QStringLiteral("すべての画像")))
                << files->selectedNameFilter().toStdString();
            auto* label = files->findChild<QLabel*>(QStringLiteral("lookInLabel"));
            ASSERT_NE(label, nullptr);
            EXPECT_NE(label->text(), QStringLiteral("Look in:")) << "the toolkit's own texts are in English";
            // The details view, once the folder is read and the columns are fitted.
            files->setViewMode(QFileDialog::Detail);
            auto* details = files->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(details, nullptr);
            auto names = [&] {
                QStringList shown;
                QModelIndex root = details->rootIndex();
                for (int row = 0; row < details->model()->rowCount(root); ++row)
                    shown << details->model()->index(row, 0, root).data().toString();
                shown.sort();
                return shown;
            };
            // Each detail fits its column with the view's margins of 3 pixels each side, and every
            // column the view.
            auto readable = [&] {
                if (details->header()->length() > details->viewport()->width())
                    return false;
                QModelIndex root = details->rootIndex();
                for (int row = 0; row < details->model()->rowCount(root); ++row)
                    for (int column = 1; column < details->header()->count(); ++column) {
                        QString text = details->model()->index(row, column, root).data().toString();
                        if (!details->isColumnHidden(column) &&
                            details->header()->sectionSize(column) < details->fontMetrics().horizontalAdvance(text) + 6)
                            return false;
                    }
                return true;
            };
            EXPECT_TRUE(QTest::qWaitFor([&] { return names().size() == 2 && readable(); }, 5000))
                << names().join(QLatin1Char(' ')).toStdString();
            EXPECT_EQ(names(), QStringList({QStringLiteral("field.bmp"), QStringLiteral("lake.png")}));
        };
        dialog->Item<QPushButton>(c.browse)->click();
        EXPECT_EQ(inspected, 1);
    }
}

// The preview of a new puzzle lies over the board, below the main window's title and menu bar,
// in a window with a title bar of its own.
TEST_F(AppTest, PreviewKeepsClearOfTheMenuBar)
{
    StartedApp running(1280, 1024);
    ASSERT_TRUE(running.started);
    CMainFrame& frame = *running.app.frame;
    frame.move(30, 40);
    frame.SetPreviewPicture(WritePicture("pic.bmp"));
    QPoint board = frame.view->mapToGlobal(QPoint(0, 0));
    EXPECT_GT(board.y(), 40);
    EXPECT_EQ(frame.preview->frameGeometry().topLeft(), board);
    EXPECT_FALSE(frame.preview->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(frame.preview->windowTitle().isEmpty());
}

// A key that restacks the board and the View commands that change it (reverse, thick pieces)
// present the board at once, not at the next mouse message; the thick-piece switch shows the
// pieces in their new look.
TEST_F(AppTest, BoardIsShownAsSoonAsACommandChangesIt)
{
    StartedApp running(1280, 1024);
    ASSERT_TRUE(running.started);
    CMainFrame& frame = *running.app.frame;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    std::string picture = WritePicture("pic.bmp");
    ASSERT_TRUE(g_puzzle.Start(picture.c_str(), 4, 3));
    g_puzzle.DrawBoard(nullptr);
    g_puzzle.SnapshotBoard();
    PaintCounter counter(*frame.view);
    auto backBuffer = [] {
        const CSurface& surface = *g_display.backBuffer;
        return std::vector<uint32_t>(surface.Pixels(), surface.Pixels() + surface.Width() * surface.Height());
    };

    int before = counter.paints;
    frame.OnCommand(ID_REVERSE_DEPTH);
    EXPECT_GT(counter.paints, before) << "reverse";

    std::vector<uint32_t> thick = backBuffer();
    before = counter.paints;
    frame.OnCommand(ID_THICK_PIECES);
    EXPECT_GT(counter.paints, before) << "thick pieces";
    EXPECT_NE(backBuffer(), thick) << "the pieces kept their look";

    // A key over a piece sends it to the back.
    CPiece* top = g_puzzle.sentinel.next;
    QCursor::setPos(frame.view->mapToGlobal(QPoint(top->CentreX(), top->CentreY())));
    ASSERT_EQ(g_puzzle.HitTest(top->CentreX(), top->CentreY()), top);
    before = counter.paints;
    QTest::keyClick(frame.view, Qt::Key_A);
    EXPECT_NE(g_puzzle.sentinel.next, top);
    EXPECT_GT(counter.paints, before) << "key";
}
