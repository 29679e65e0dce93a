// The start-up logo: shown at 400 x 300 when "logo.dat" decodes, ended by a click; skipped
// without it or when it is broken.
#include <QMouseEvent>

#include "AppFixture.h"
#include "shell/KaleidraApp.h"
#include "shell/LogoDlg.h"

// A picture of any size is shown at exactly 400 x 300, and a click ends the logo at once.
TEST_F(AppTest, LogoShowsItsPictureUntilAClick)
{
    CLogoDlg logo;
    ASSERT_TRUE(logo.LoadLogo(QString::fromStdString(WritePicture("logo.bmp", 37, 91))));
    EXPECT_EQ(logo.logoSection->width, 400);
    EXPECT_EQ(logo.logoSection->height, 300);
    // Clicks once the logo is up.
    QTimer click;
    QObject::connect(&click, &QTimer::timeout, &logo, [&] {
        if (!logo.isVisible())
            return;
        click.stop();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&logo, &press);
    });
    click.start(5);
    EXPECT_EQ(logo.DoModal(), IDOK);
    EXPECT_EQ(logo.grab().toImage().size(), QSize(400, 300));
}

// Start-up looks for "logo.dat" where the program was started; a file that does not decode is
// not shown.
TEST_F(AppTest, LogoIsFoundInTheStartFolderAndSkippedWhenBroken)
{
    QDir::setCurrent(QString::fromStdString(scratch.path));
    {
        CKaleidraApp app(QStringList{});
        EXPECT_EQ(app.showLogo, 0);
    }
    scratch.Write("logo.dat", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
    CKaleidraApp app(QStringList{});
    EXPECT_EQ(app.showLogo, 1);
    EXPECT_EQ(app.logoPath, QString::fromStdString(scratch.path + "logo.dat"));
    CLogoDlg logo;
    EXPECT_FALSE(logo.LoadLogo(app.logoPath));
}
