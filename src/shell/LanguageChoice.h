// The language the program speaks: the command line's choice, else the player's setting, else the
// system's locale.
#pragma once

#include <QString>
#include <QStringList>

// Takes "--lang LANGUAGE" or "--lang=LANGUAGE" out of the arguments, so that it is not read as a
// file, and returns LANGUAGE; empty when there is none. A language other than "ja" or "en" is
// reported on the standard error and counts as none.
QString TakeLanguageOption(QStringList& arguments);
// The first of the option, the setting and the system's language that is one of the program's.
// Called by start-up once the application object exists, before the first text is read.
QString ChooseLanguage(const QString& option, const QString& setting, const QString& system);
