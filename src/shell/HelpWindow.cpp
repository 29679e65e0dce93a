// The help window: a browser on the page of the program's language.
#include "shell/HelpWindow.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "framework/Resources.h"

// Fills a dialog edge to edge with a text browser and loads the page chosen by the program's
// language.
CHelpWindow::CHelpWindow(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(ResourceString(QStringLiteral("HelpCaption")));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    browser = new QTextBrowser(this);
    // The browser does not follow a clicked link itself, so it stays on its page.
    browser->setOpenLinks(false);
    browser->setSource(QUrl(PageFor(ProgramLanguage())));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser);
    resize(620, 600);
}

QString CHelpWindow::PageFor(const QString& language)
{
    // "en" gives help-en.html.
    return QStringLiteral("qrc:/help/help-%1.html").arg(language);
}
