// Hostile values in the profile at start: the window, the thick-piece switch and the options
// dialog work with what the program can hold.
#include <QGuiApplication>
#include <QScreen>
#include <QSlider>
#include <climits>

#include "AppFixture.h"
#include "shell/KaleidraApp.h"
#include "shell/MainFrame.h"
#include "shell/OptionsDlg.h"

namespace {

void Store(const QString& key, qint64 value)
{
    QSettings(QStringLiteral("Morvanta"), QStringLiteral("Kaleidra")).setValue(key, value);
}

std::string Describe(const QRect& rect)
{
    return QStringLiteral("%1, %2, %3 x %4").arg(rect.left()).arg(rect.top()).arg(rect.width()).arg(rect.height()).toStdString();
}

}  // namespace

// A stored window rectangle is fitted into the screen's available area: moved so that all of it
// (its title bar and menu above all) is on the screen, and shrunk to the screen where it is larger.
// Corners no screen can have give the first start's rectangle.
TEST_F(AppTest, StoredWindowIsFittedOntoTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(Describe(screen), Describe(QRect(0, 0, 1280, 1024)));
    struct Case {
        qint64 left, top, right, bottom;
        QRect window;
    };
    const Case cases[] = {
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, QRect(0, 0, 1036, 818)},
        {0, 0, 100000, 100000, QRect(0, 0, 1036, 818)},
        {-500, -400, 32000, 32000, QRect(0, 0, 1280, 1024)},
        {1200, 900, 2236, 1718, QRect(244, 206, 1036, 818)},
        {-2000, 50, -964, 868, QRect(0, 50, 1036, 818)},
        {100, -30000, 900, -29300, QRect(100, 0, 800, 700)},
        {20, 30, 820, 730, QRect(20, 30, 800, 700)},
    };
    for (const Case& c : cases) {
        Store(QStringLiteral("WindowRectL"), c.left);
        Store(QStringLiteral("WindowRectT"), c.top);
        Store(QStringLiteral("WindowRectR"), c.right);
        Store(QStringLiteral("WindowRectB"), c.bottom);
        StartedApp running(1280, 1024);
        ASSERT_TRUE(running.started);
        EXPECT_EQ(Describe(running.app.frame->frameGeometry()), Describe(c.window));
    }
}

// A thick-piece mode or a snapping distance that no command or dialog would store starts from the
// default, so that the switch and the dialog work as on a first start.
TEST_F(AppTest, StoredValuesOutOfRangeStartFromTheDefaults)
{
    Store(QStringLiteral("PieceMode"), INT_MIN);
    Store(QStringLiteral("GridSize"), INT_MIN);
    StartedApp running(1280, 1024);
    ASSERT_TRUE(running.started);
    running.app.frame->OnCommand(ID_THICK_PIECES);
    EXPECT_EQ(g_settings.pieceMode, 0);

    ModalAnswerer answerer;
    int position = -1;
    answerer.inspect = [&](QDialog* dialog) { position = dialog->findChild<QSlider*>()->value(); };
    running.app.frame->OnCommand(ID_OPTIONS);
    EXPECT_EQ(position, 9);
    EXPECT_EQ(g_puzzle.snapRadius, 8);
}
