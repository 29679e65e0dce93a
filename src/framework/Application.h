// CWinApp: the application's file commands over its one document, the recent-file list in the
// profile, and the start and end of the program. The program derives its application from it.
#pragma once

#include <QString>
#include <QStringList>

#include "framework/Document.h"

class QWidget;

// The command line after the program's name (what QApplication left of it), each argument
// decoded by DecodeFileName, so that a file name in any bytes reaches the file.
QStringList CommandLineArguments(int argc, char* argv[]);

// Called by start-up before any window exists: a session bus that takes the connection but does
// not answer within 0.3 s is made absent for this process, since Qt's accessibility asks it
// for its address on the window thread and would wait for the answer for good.
void DropSilentSessionBus();

class CWinApp {
public:
    CWinApp() = default;
    virtual ~CWinApp() = default;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Start-up; false ends the program at once (ExitInstance still runs).
    virtual bool InitInstance() = 0;
    // Stores the recent-file list; returns the program's exit code.
    virtual int ExitInstance();

    // File > New: the save question, then the document's new step.
    void OnFileNew();
    // File > Open: the save question, the open dialog, then the file.
    void OnFileOpen();
    // Opens a file as the document (recent files, dropped files, the command line). False when
    // the user cancelled the save question or the file was refused; the document is then as it was.
    // The path is a copy: saving the document first reorders the recent-file list it may come from.
    bool OpenDocumentFile(QString path);

    // The recent-file list: count entries in the profile's section of their own.
    void LoadStdProfileSettings(int count);
    void AddToRecentFileList(const QString& path);
    // Opens an entry of the recent-file list (a copy, as above); an entry that no longer opens
    // leaves the list, so that it is not offered (or its message shown) again.
    bool OpenRecentFile(QString path);
    const QStringList& RecentFiles() const { return recentFiles; }

    CDocument* document = nullptr;   // the one document, owned by the subclass
    QWidget* mainWindow = nullptr;   // owner of the file dialogs and messages

protected:
    // After a new or opened document: the subclass updates its window.
    virtual void OnDocumentChanged() {}

private:
    // Opens the file once the save question is answered.
    bool ReadDocumentFile(const QString& path);

    QStringList recentFiles;
    int recentCount = 0;
};
