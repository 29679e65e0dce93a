// Message boxes: the program's messages (empty caption, one OK button) and the save question.
#pragma once

#include <QString>

class QWidget;

// Shows text modally with an empty caption and an OK button.
void MessageBoxOk(QWidget* owner, const QString& text);

enum class SaveAnswer { Yes, No, Cancel };
// Asks whether to save the changes of the named document.
SaveAnswer AskSaveChanges(QWidget* owner, const QString& documentTitle);
