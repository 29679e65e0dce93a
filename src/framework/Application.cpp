// The file commands and the recent-file list.
#include "framework/Application.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSettings>
#include <cstddef>
#include <cstring>

#include "framework/FileDialog.h"
#include "framework/Profile.h"

namespace {

const QString kRecentSection = QStringLiteral("Recent File List");

// How long the session bus may take to answer its first greeting.
constexpr int kBusAnswerMilliseconds = 300;

// Whether the bus at a "unix:path=..." or "unix:abstract=..." address answers the greeting of the
// authentication step in time; true for every other kind of address, which is not tried.
bool BusAnswers(const QByteArray& address)
{
    if (!address.startsWith("unix:"))
        return true;
    QByteArray path;
    bool abstract = false;
    for (const QByteArray& pair : address.mid(5).split(',')) {
        if (pair.startsWith("path="))
            path = pair.mid(5);
        else if (pair.startsWith("abstract=")) {
            path = pair.mid(9);
            abstract = true;
        }
    }
    sockaddr_un socketAddress = {};
    socketAddress.sun_family = AF_UNIX;
    if (path.isEmpty() || path.size() + 1 > static_cast<qsizetype>(sizeof socketAddress.sun_path))
        return true;
    std::memcpy(socketAddress.sun_path + (abstract ? 1 : 0), path.constData(), static_cast<size_t>(path.size()));
    socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) + path.size());
    int bus = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (bus < 0)
        return true;
    bool answered = true;  // a bus that cannot be reached fails at once by itself
    if (connect(bus, reinterpret_cast<const sockaddr*>(&socketAddress), length) == 0) {
        QByteArray greeting = QByteArray(1, '\0') + "AUTH EXTERNAL " + QByteArray::number(getuid()).toHex() + "\r\n";
        pollfd wait = {bus, POLLIN, 0};
        answered = send(bus, greeting.constData(), static_cast<size_t>(greeting.size()), MSG_NOSIGNAL) == greeting.size() &&
                   poll(&wait, 1, kBusAnswerMilliseconds) == 1;
    }
    close(bus);
    return answered;
}

}  // namespace

void DropSilentSessionBus()
{
    QByteArray addresses = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // The bus library takes the first address that connects; the first kind this can try decides.
    for (const QByteArray& address : addresses.split(';')) {
        if (!address.startsWith("unix:"))
            continue;
        if (!BusAnswers(address))
            qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        return;
    }
}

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
    QString path = AskOpenFileName(mainWindow, QString(), document->documentTemplate.Filter(), DialogFolder::Saves);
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
