// CKaleidraApp: the application. Measures the screen, starts the program in its fixed order
// (settings, screen checks, document, window, display, board, command line) and stores the
// settings at the end.
#pragma once

#include <QString>
#include <memory>

#include "framework/Application.h"
#include "puzzle/KaleidraDoc.h"

class CAppShell;
class CMainFrame;
class CKaleidraView;

class CKaleidraApp : public CWinApp {
public:
    // Takes the screen's size and depth from the primary screen and the file named on the
    // command line (arguments without the program), made absolute against the folder the program
    // was started in.
    explicit CKaleidraApp(const QStringList& arguments);
    ~CKaleidraApp() override;

    bool InitInstance() override;
    int ExitInstance() override;

    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t screenBits = 0;
    CKaleidraView* viewWindow = nullptr;
    QString commandLineFile;
    // "logo.dat" in the folder the program was started in, shown before anything else.
    int32_t showLogo = 0;
    QString logoPath;

    CDocTemplate documentTemplate;
    CKaleidraDoc kaleidraDocument;
    std::unique_ptr<CMainFrame> frame;

protected:
    void OnDocumentChanged() override;

private:
    std::unique_ptr<CAppShell> shell;
};
