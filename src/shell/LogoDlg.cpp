// The start-up logo: load, show, and end by timer or click.
#include "shell/LogoDlg.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

#include "framework/PaintSection.h"

namespace {

// Shows a picture in a frameless dialog and closes it through OnOK, whether the timer or a mouse
// button asks. LoadLogo must run before the dialog is painted, as it sets the section that
// paintEvent draws.
constexpr int kLogoWidth = 400;
constexpr int kLogoHeight = 300;
constexpr int kShownMilliseconds = 3000;

}  // namespace

CLogoDlg::CLogoDlg() : CDialog(138)
{
    // A bare popup, exactly the logo's size, in the middle of the screen.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFixedSize(kLogoWidth, kLogoHeight);
    // On a 1920 x 1080 screen at the origin the centres are (959, 539) and (199, 149), which puts
    // the corner at (760, 390).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

bool CLogoDlg::LoadLogo(const QString& path)
{
    logo.Load(path.toStdString().c_str());
    logoSection = logo.Scale(kLogoWidth, kLogoHeight);
    return logoSection != nullptr;
}

void CLogoDlg::OnInitDialog()
{
    timer.start(kShownMilliseconds, this);
}

void CLogoDlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timer.timerId())
        return CDialog::timerEvent(event);
    // A QBasicTimer repeats until stopped.
    timer.stop();
    OnOK();
}

void CLogoDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        OnOK();
}

void CLogoDlg::paintEvent(QPaintEvent* event)
{
    CDialog::paintEvent(event);
    QPainter painter(this);
    PaintSection(painter, logoSection);
}
