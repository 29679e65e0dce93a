// Kaleidra: the program's entry point.
#include <QApplication>

#include "app/KaleidraApp.h"
#include "framework/Application.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // From the bytes QApplication left, so that a file name in any bytes reaches its file.
    CKaleidraApp program(CommandLineArguments(argc, argv));
    int result = 0;
    if (program.InitInstance())
        result = application.exec();
    int exitCode = program.ExitInstance();
    return result != 0 ? result : exitCode;
}
