// Kaleidra: the program's entry point.
#include <QApplication>

#include "shell/KaleidraApp.h"
#include "framework/Application.h"
#include "image/Services.h"

int main(int argc, char* argv[])
{
    StartServices();
    QApplication application(argc, argv);
    // From the bytes QApplication left, so that a file name in any bytes reaches its file.
    CKaleidraApp program(CommandLineArguments(argc, argv));
    int result = 0;
    if (program.InitInstance())
        result = application.exec();
    int exitCode = program.ExitInstance();
    return result != 0 ? result : exitCode;
}
