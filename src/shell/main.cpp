// Kaleidra: the program's entry point.
#include <QApplication>

#include "shell/KaleidraApp.h"
#include "image/Services.h"

int main(int argc, char* argv[])
{
    StartServices();
    QApplication application(argc, argv);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    CKaleidraApp program(arguments);
    int result = 0;
    if (program.InitInstance())
        result = application.exec();
    int exitCode = program.ExitInstance();
    return result != 0 ? result : exitCode;
}
