// The program's language from its command line, its setting and the system.
#include "shell/LanguageChoice.h"

#include <cstdio>

#include "framework/Language.h"

// Settles the language in two steps: the option is cut out of the argument list first, then its
// value competes with the setting and the system's language in ChooseLanguage. Both steps accept a
// value through IsProgramLanguage, and "ja" is the last resort.
QString TakeLanguageOption(QStringList& arguments)
{
    const QString option = QStringLiteral("--lang");
    QString language;
    bool named = false;
    // The index stays put after a removal, since the next argument has moved into its place. With
    // several options the last one wins.
    for (int i = 0; i < arguments.size();) {
        if (arguments[i] == option) {
            named = true;
            language = i + 1 < arguments.size() ? arguments[i + 1] : QString();
            arguments.remove(i, std::min<qsizetype>(2, arguments.size() - i));
        } else if (arguments[i].startsWith(option + QLatin1Char('='))) {
            named = true;
            language = arguments[i].mid(option.size() + 1);
            arguments.remove(i);
        } else {
            ++i;
        }
    }
    if (named && !IsProgramLanguage(language)) {
        std::fprintf(stderr, "kaleidra: --lang takes ja or en, not \"%s\"; the system's language is used\n",
                     language.toLocal8Bit().constData());
        return {};
    }
    return language;
}

QString ChooseLanguage(const QString& option, const QString& setting, const QString& system)
{
    for (const QString& language : {option, setting, system})
        if (IsProgramLanguage(language))
            return language;
    return QStringLiteral("ja");
}
