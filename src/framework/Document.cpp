// The document's open and save steps.
#include "framework/Document.h"

#include <QFileInfo>

#include "framework/Application.h"
#include "framework/FileDialog.h"
#include "framework/MessageBox.h"
#include "framework/Resources.h"
#include "platform/Files.h"

CDocTemplate::CDocTemplate(const QString& documentString)
{
    QStringList parts = documentString.split(QLatin1Char('\n'));
    parts.resize(7);
    newName = parts[2];
    filterName = parts[3];
    extension = parts[4];
}

QString CDocTemplate::Filter() const
{
    return filterName + QLatin1Char('|') + QLatin1Char('*') + extension + QLatin1Char('|') +
           ResourceString(QStringLiteral("AllFiles")) + QLatin1Char('|');
}

bool CDocument::OnNewDocument()
{
    pathName.clear();
    title = documentTemplate.newName;
    modified = false;
    return true;
}

bool CDocument::OnOpenDocument(QString path, QWidget* owner)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path.toStdString(), bytes, LargestFile())) {
        MessageBoxOk(owner, OpenFailedMessage());
        return false;
    }
    QString failure = Load(bytes.data(), bytes.size());
    if (!failure.isEmpty()) {
        MessageBoxOk(owner, failure);
        return false;
    }
    SetPathName(path);
    modified = false;
    return true;
}

bool CDocument::OnSaveDocument(const QString& path, QWidget* owner)
{
    std::vector<uint8_t> bytes;
    if (!Store(bytes) || !WriteFileReplacing(path.toStdString(), bytes.data(), bytes.size())) {
        MessageBoxOk(owner, ResourceString(QStringLiteral("SaveFailed")).arg(path));
        return false;
    }
    SetPathName(path);
    modified = false;
    // A saved game is one the player may want back: the next start continues it from this list.
    if (application)
        application->AddToRecentFileList(pathName);
    return true;
}

bool CDocument::DoFileSave(QWidget* owner)
{
    if (pathName.isEmpty())
        return DoSaveAs(owner);
    return OnSaveDocument(pathName, owner);
}

bool CDocument::DoSaveAs(QWidget* owner)
{
    QString suggested = title.isEmpty() ? documentTemplate.newName : title;
    QString path = AskSaveFileName(owner, QString(), documentTemplate.Filter(), suggested + documentTemplate.extension,
                                   documentTemplate.extension);
    return !path.isEmpty() && OnSaveDocument(path, owner);
}

bool CDocument::SaveModified(QWidget* owner)
{
    if (!modified)
        return true;
    switch (AskSaveChanges(owner, title.isEmpty() ? documentTemplate.newName : title)) {
    case SaveAnswer::Yes:
        return DoFileSave(owner);
    case SaveAnswer::No:
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

void CDocument::SetPathName(const QString& path)
{
    pathName = QFileInfo(path).absoluteFilePath();
    title = QFileInfo(path).fileName();
}
