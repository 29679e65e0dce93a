// Kaleidra: the program's entry point.
#include <QApplication>

#include "shell/KaleidraApp.h"
#include "shell/LanguageChoice.h"
#include "shell/SettingsFile.h"
#include "framework/Application.h"
#include "framework/Language.h"
#include "framework/Resources.h"
#include "image/Services.h"

int main(int argc, char* argv[])
{
    StartServices();
    QApplication application(argc, argv);
    // From the bytes QApplication left, so that a file name in any bytes reaches its file.
    QStringList arguments = CommandLineArguments(argc, argv);
    // Before the program reads its first text. Without its catalogue the program speaks Japanese.
    UseLanguage(ChooseLanguage(TakeLanguageOption(arguments), LoadLanguageSetting(), SystemLanguage()));
    CKaleidraApp program(arguments);
    int result = 0;
    if (program.InitInstance())
        result = application.exec();
    int exitCode = program.ExitInstance();
    return result != 0 ? result : exitCode;
}
