// File dialogs with filters written as "description|patterns|...|", each following the folder the
// user chose: the working directory for pictures, a folder of their own for saved games.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// "a|*.x; *.y|b|*.*||" as Qt name filters; each pattern is offered in lower and upper case, and
// "*.*" matches every file name.
QStringList TranslateFilter(const QString& filter);

// Which folder a dialog starts in and follows. Saved games keep a folder apart, so that saving a
// game elsewhere does not move where the pictures are looked for.
enum class DialogFolder { Working, Saves };

// The folder of saved games: empty until one is chosen or restored from the settings, and then
// standing in for the working directory.
extern QString g_saveFolder;

// Open and save dialogs over parent (DefaultOwner when null), on the first entry of the filter,
// starting in the folder given (a save dialog in the home folder when that folder cannot be
// written). An empty result when cancelled; on OK the chosen file's folder becomes that folder.
QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& filter,
                        DialogFolder folder = DialogFolder::Working);
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                        const QString& suggestedName, const QString& defaultExtension,
                        DialogFolder folder = DialogFolder::Working);
