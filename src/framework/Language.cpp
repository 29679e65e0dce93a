// The language of the system's locale variables.
#include "framework/Language.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// A locale or LANGUAGE entry names the language when it is the code alone or followed by a
// territory, an encoding or a modifier: "ja", "ja_JP", "ja_JP.UTF-8", "ja@x"; not "jam".
bool Names(const QString& locale, const char* code)
{
    static const QRegularExpression separator(QStringLiteral("[_.@]"));
    return locale.section(separator, 0, 0).compare(QLatin1String(code), Qt::CaseInsensitive) == 0;
}

bool IsPlainCLocale(const QString& locale)
{
    static const QRegularExpression plain(QStringLiteral("^(C|POSIX)([.@].*)?$"));
    return plain.match(locale).hasMatch();
}

}  // namespace

QString LanguageOfLocale(const LocaleVariables& variables)
{
    QString locale;
    for (const QString& value : {variables.all, variables.messages, variables.lang})
        if (locale.isEmpty())
            locale = value;
    bool plain = locale.isEmpty() || IsPlainCLocale(locale);
    // The C library, too, passes LANGUAGE over in the C locale.
    if (!plain)
        for (const QString& entry : variables.language.split(QLatin1Char(':'), Qt::SkipEmptyParts))
            for (const char* code : {"ja", "en"})
                if (Names(entry, code))
                    return QLatin1String(code);
    return plain || Names(locale, "ja") ? QStringLiteral("ja") : QStringLiteral("en");
}

QString SystemLanguage()
{
    return LanguageOfLocale({qEnvironmentVariable("LANGUAGE"), qEnvironmentVariable("LC_ALL"),
                             qEnvironmentVariable("LC_MESSAGES"), qEnvironmentVariable("LANG")});
}

bool IsProgramLanguage(const QString& language)
{
    return language == QLatin1String("ja") || language == QLatin1String("en");
}
