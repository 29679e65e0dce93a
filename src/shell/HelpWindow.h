// CHelpWindow: the help, a page on the rules, the mouse and the keys, the files and where the
// program keeps things, in the program's language. A window beside the game, not a modal one, so
// that the player can read it while playing.
#pragma once

#include <QDialog>

class QTextBrowser;

class CHelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit CHelpWindow(QWidget* owner);

    // The page compiled into the program for that language.
    static QString PageFor(const QString& language);

    QTextBrowser* browser = nullptr;
};
