// The program's resources: strings, menus, accelerator tables, dialog templates, the icon, the
// bitmaps and the snap sound, compiled into the program. Every text the user sees comes from here.
#pragma once

#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QList>
#include <QString>

struct MenuItemResource {
    int id = 0;
    QString text;  // "label\tshortcut"
    bool separator = false;
    bool grayed = false;
    QList<MenuItemResource> items;  // a popup when not empty
};

struct AcceleratorResource {
    QKeySequence key;
    int id = 0;
};

struct ControlResource {
    QString kind;  // static, edit, button, defbutton, combo, list, icon, slider, check, tree, icons
    int id = -1;
    QString text;
    int icon = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool hidden = false;  // created, but never shown
    bool disabled = false;
};

struct DialogResource {
    QString caption;
    int width = 0;   // dialog units
    int height = 0;
    QString font;    // the template's face name
    int pointSize = 9;
    QList<ControlResource> controls;
};

// A string by its number or name; empty when there is none.
QString ResourceString(const QString& key);
QString ResourceString(int id);
QList<MenuItemResource> LoadMenuResource(int id);
QList<AcceleratorResource> LoadAcceleratorResource(int id);
DialogResource LoadDialogResource(int id);
QIcon LoadIconResource(int id);
// A bitmap with its pure green made transparent; null when there is none.
QImage LoadBitmapResource(int id);
// Where the snap click lies, for the sound player.
QString SoundResourceUrl();
// The language of the texts above: "ja", the texts as written (the default), or "en", through the
// English catalogue compiled into the program. Called by start-up before the first text is read;
// texts read earlier keep their language. False, and nothing changes, when there is no catalogue.
bool UseLanguage(const QString& language);
QString ProgramLanguage();
// Where the catalogue of a language lies among the compiled-in resources.
QString CataloguePath(const QString& language);
// A text of the core (a failure reason, a filter's description) in the program's language.
QString CoreText(const char* text);
// Installs the toolkit's own texts (file dialogs, standard buttons) in the program's language, so
// that they match the program's. Called by start-up once the application object exists; false
// when the toolkit has no translation for that language.
bool LoadToolkitTranslation();
