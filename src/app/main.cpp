// Kaleidra: the program's entry point.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Kaleidra"));
    frame.resize(1036, 818);
    frame.show();
    return application.exec();
}
