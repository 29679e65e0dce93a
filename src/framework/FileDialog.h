// File dialogs with filters written as "description|patterns|...|" and the working directory
// following the folder the user chose.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// "a|*.x; *.y|b|*.*||" as Qt name filters; each pattern is offered in lower and upper case, and
// "*.*" matches every file name.
QStringList TranslateFilter(const QString& filter);

// Open and save dialogs over parent (DefaultOwner when null), on the first entry of the filter,
// starting in the working directory (a save dialog in the home folder when
// the working directory cannot be written). An empty result when cancelled; on OK the chosen
// file's folder becomes the working directory.
QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& filter);
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                        const QString& suggestedName, const QString& defaultExtension);
