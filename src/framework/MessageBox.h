// Message boxes: the program's messages (one OK button) and the save question, captioned with the
// program's name and centred on their owner, the main window when none is given.
#pragma once

#include <QString>

class QWidget;

// Shows text modally with an OK button.
void MessageBoxOk(QWidget* owner, const QString& text);

// A question with はい and いいえ, はい the default; true for はい. Escape or closing the box says いいえ.
bool AskYesNo(QWidget* owner, const QString& text);

enum class SaveAnswer { Yes, No, Cancel };
// Asks whether to save the changes of the named document.
SaveAnswer AskSaveChanges(QWidget* owner, const QString& documentTitle);
