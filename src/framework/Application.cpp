// The file commands and the recent-file list.
#include "framework/Application.h"

#include <QFileInfo>
#include <QSettings>

#include "framework/FileDialog.h"
#include "framework/Profile.h"

namespace {

const QString kRecentSection = QStringLiteral("Recent File List");

}  // namespace

QStringList CommandLineArguments(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << DecodeFileName(argv[i]);
    return arguments;
}

int CWinApp::ExitInstance()
{
    std::unique_ptr<QSettings> profile = OpenProfile();
    if (recentCount == 0 || !profile)
        return 0;
    profile->beginGroup(kRecentSection);
    profile->remove(QString());
    for (int i = 0; i < recentFiles.size(); ++i)
        profile->setValue(QStringLiteral("File%1").arg(i + 1), recentFiles[i]);
    profile->endGroup();
    profile->sync();
    return 0;
}

void CWinApp::OnFileNew()
{
    if (!document || !document->SaveModified(mainWindow))
        return;
    if (document->OnNewDocument())
        OnDocumentChanged();
}

void CWinApp::OnFileOpen()
{
    if (!document)
        return;
    QString path = AskOpenFileName(mainWindow, QString(), document->documentTemplate.Filter());
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

bool CWinApp::OpenDocumentFile(QString path)
{
    return document && document->SaveModified(mainWindow) && ReadDocumentFile(path);
}

bool CWinApp::OpenRecentFile(QString path)
{
    // A cancelled save question (or a failed save) is no reason to forget the file.
    if (!document || !document->SaveModified(mainWindow))
        return false;
    if (ReadDocumentFile(path))
        return true;
    recentFiles.removeAll(path);
    return false;
}

bool CWinApp::ReadDocumentFile(const QString& path)
{
    if (!document->OnOpenDocument(path, mainWindow))
        return false;
    AddToRecentFileList(document->GetPathName());
    OnDocumentChanged();
    return true;
}

void CWinApp::LoadStdProfileSettings(int count)
{
    recentCount = count;
    recentFiles.clear();
    std::unique_ptr<QSettings> profile = OpenProfile();
    if (!profile)
        return;
    profile->beginGroup(kRecentSection);
    for (int i = 0; i < count; ++i) {
        QString path = profile->value(QStringLiteral("File%1").arg(i + 1)).toString();
        if (!path.isEmpty())
            recentFiles.append(path);
    }
    profile->endGroup();
}

void CWinApp::AddToRecentFileList(const QString& path)
{
    if (recentCount == 0 || path.isEmpty())
        return;
    QString absolute = AbsoluteFileName(path);
    recentFiles.removeAll(absolute);
    recentFiles.prepend(absolute);
    while (recentFiles.size() > recentCount)
        recentFiles.removeLast();
}
