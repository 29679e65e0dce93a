// File dialogs on QFileDialog.
#include "framework/FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

#include "framework/Placement.h"

// RunDialog sets it when a Saves dialog is accepted, and StartFolder reads it for the next one.
QString g_saveFolder;

QStringList TranslateFilter(const QString& filter)
{
    QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken as pairs of description and patterns; a last part without a partner is
    // ignored. "a|*.x; *.y|b|*.*||" gives two filters and stops at the empty third description.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QStringList patterns;
        for (QString pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            pattern = pattern.trimmed();
            if (pattern.isEmpty())
                continue;
            // Taken literally, this pattern would leave out names without a dot.
            if (pattern == QLatin1String("*.*")) {
                patterns << QStringLiteral("*");
                continue;
            }
            patterns << pattern.toLower();
            // A pattern without letters, such as *.1, has no second form and is listed once; *.Djs
            // gives *.djs and *.DJS.
            if (pattern.toUpper() != pattern.toLower())
                patterns << pattern.toUpper();
        }
        patterns.removeDuplicates();
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

namespace {

// The detail columns (size, kind, date) as wide as what they show, whatever the language, the name
// column taking the rest, and the dialog wide enough for them all, within the screen.
void FitColumns(QFileDialog& dialog)
{
    // This is the detail view inside Qt's own dialog, found by its object name. If it is not
    // there, only the dialog's size is set.
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        // Otherwise the last column would take up spare width meant for the names.
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    QFontMetrics metrics(dialog.font());
    QSize size(metrics.averageCharWidth() * 130, metrics.height() * 30);
    // On an available area of 1920 by 1080 the dialog gets at most 1728 by 972.
    if (QScreen* screen = dialog.screen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    dialog.resize(size);
}

QString StartFolder(DialogFolder folder)
{
    // The remembered folder may have been removed since, so it is checked at each use.
    if (folder == DialogFolder::Saves && !g_saveFolder.isEmpty() && QFileInfo(g_saveFolder).isDir())
        return g_saveFolder;
    return QDir::currentPath();
}

QString RunDialog(QFileDialog& dialog, DialogFolder folder)
{
    // The descriptions already name their patterns.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // Must come before FitColumns, which looks for the widgets of Qt's own dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    FitColumns(dialog);
    // Follows the resize, since the centred position depends on the final size.
    CentreOnOwner(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QString chosen = dialog.selectedFiles().first();
    QString chosenFolder = QFileInfo(chosen).absolutePath();
    // Only an accepted dialog moves a folder. Changing the working directory affects relative
    // names throughout the process; the chosen path is absolute and stays valid.
    if (folder == DialogFolder::Saves)
        g_saveFolder = chosenFolder;
    else
        QDir::setCurrent(chosenFolder);
    return chosen;
}

// Saving starts in its folder, unless the player cannot write there (the game's own pictures,
// say): then in the home folder, rather than a folder that would only refuse the file.
QString WritableStartFolder(DialogFolder folder)
{
    QString start = StartFolder(folder);
    // The home folder is only a starting point here; g_saveFolder and the working directory stay
    // as they are until a file is chosen.
    return QFileInfo(start).isWritable() ? start : QDir::homePath();
}

}  // namespace

QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& filter, DialogFolder folder)
{
    QFileDialog dialog(parent ? parent : DefaultOwner(), caption, StartFolder(folder));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Only a file that exists can be accepted, while the save dialog's AnyFile also takes a new
    // name.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(TranslateFilter(filter));
    return RunDialog(dialog, folder);
}

QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                        const QString& suggestedName, const QString& defaultExtension, DialogFolder folder)
{
    QFileDialog dialog(parent ? parent : DefaultOwner(), caption, WritableStartFolder(folder));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(TranslateFilter(filter));
    // The suffix is handed over without its dot, ".djs" as "djs"; Qt adds it to a name typed
    // without one, so game becomes game.djs.
    dialog.setDefaultSuffix(defaultExtension.startsWith(QLatin1Char('.')) ? defaultExtension.mid(1) : defaultExtension);
    dialog.selectFile(suggestedName);
    return RunDialog(dialog, folder);
}
