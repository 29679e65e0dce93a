// Which of the program's two languages the system asks for: Japanese, the language its texts are
// written in, or English.
#pragma once

#include <QString>

// The locale variables, as the environment gives them (empty when unset).
struct LocaleVariables {
    QString language;     // LANGUAGE: a ':'-separated list of preferred languages
    QString all;          // LC_ALL
    QString messages;     // LC_MESSAGES
    QString lang;         // LANG
};

// "ja" or "en" for the variables, by the order the C library reads them: the messages' locale is
// the first of LC_ALL, LC_MESSAGES and LANG that is set. Unless that locale is "C" or "POSIX"
// (with any encoding, such as C.UTF-8), the first entry of LANGUAGE naming Japanese or English
// decides. Otherwise the locale does: Japanese for ja*, C, POSIX or none; English for any other.
QString LanguageOfLocale(const LocaleVariables& variables);
// LanguageOfLocale of this process's environment.
QString SystemLanguage();
// Whether the text is one of the program's languages, "ja" or "en".
bool IsProgramLanguage(const QString& language);
