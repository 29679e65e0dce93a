// Reads the compiled-in resource table once and hands out its parts.
#include "framework/Resources.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTranslator>
#include <utility>

namespace {

// The program's catalogue of the language chosen, when that is not the texts' own.
QTranslator* g_catalogue = nullptr;
QString g_language = QStringLiteral("ja");

// A text of the resources in the program's language: the catalogue's translation when it has
// one, else the text as written. Each kind of resource is a context of the catalogue.
QString Translated(const char* context, const QString& text)
{
    if (!g_catalogue || text.isEmpty())
        return text;
    QString translation = g_catalogue->translate(context, text.toUtf8().constData());
    return translation.isEmpty() ? text : translation;
}

const QJsonObject& Table()
{
    static const QJsonObject table = [] {
        QFile file(QStringLiteral(":/kaleidra.json"));
        file.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(file.readAll()).object();
    }();
    return table;
}

QJsonValue Entry(const char* section, int id)
{
    return Table().value(QLatin1String(section)).toObject().value(QString::number(id));
}

MenuItemResource ReadMenuItem(const QJsonObject& object)
{
    MenuItemResource item;
    item.id = object.value(QLatin1String("id")).toInt();
    item.text = Translated("menus", object.value(QLatin1String("text")).toString());
    item.separator = object.value(QLatin1String("separator")).toBool();
    item.grayed = object.value(QLatin1String("grayed")).toBool();
    for (const QJsonValue& child : object.value(QLatin1String("items")).toArray())
        item.items.append(ReadMenuItem(child.toObject()));
    return item;
}

// Where the texts of the program's language need more room than the templates give the Japanese
// ones: for each dialog, controls found by their id or else by their text as written, with the
// coordinates that change (dialog units). Empty for Japanese, which the templates were made for.
QJsonObject LayoutOverrides()
{
    QFile file(QStringLiteral(":/layout-%1.json").arg(g_language));
    if (!g_catalogue || !file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

void ApplyLayout(const QJsonArray& overrides, const QJsonObject& entry, ControlResource& control)
{
    for (const QJsonValue& value : overrides) {
        QJsonObject change = value.toObject();
        bool matches = change.contains(QLatin1String("id"))
                           ? change.value(QLatin1String("id")).toInt() == control.id
                           : change.value(QLatin1String("text")) == entry.value(QLatin1String("text"));
        if (!matches)
            continue;
        for (auto [name, field] : {std::pair{"x", &ControlResource::x}, std::pair{"y", &ControlResource::y},
                                   std::pair{"width", &ControlResource::width}, std::pair{"height", &ControlResource::height}})
            control.*field = change.value(QLatin1String(name)).toInt(control.*field);
    }
}

// Pure green is the transparent colour of the program's bitmaps.
QImage WithoutPureGreen(QImage image)
{
    if (image.isNull())
        return image;
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == qRgb(0, 255, 0))
                line[x] = qRgba(0, 0, 0, 0);
    }
    return image;
}

}  // namespace

QString ResourceString(const QString& key)
{
    return Translated("strings", Table().value(QLatin1String("strings")).toObject().value(key).toString());
}

QString ResourceString(int id)
{
    return ResourceString(QString::number(id));
}

QList<MenuItemResource> LoadMenuResource(int id)
{
    QList<MenuItemResource> menu;
    for (const QJsonValue& popup : Entry("menus", id).toArray())
        menu.append(ReadMenuItem(popup.toObject()));
    return menu;
}

QList<AcceleratorResource> LoadAcceleratorResource(int id)
{
    QList<AcceleratorResource> table;
    for (const QJsonValue& value : Entry("accelerators", id).toArray()) {
        QJsonObject entry = value.toObject();
        table.append({QKeySequence::fromString(entry.value(QLatin1String("key")).toString(), QKeySequence::PortableText),
                      entry.value(QLatin1String("id")).toInt()});
    }
    return table;
}

DialogResource LoadDialogResource(int id)
{
    QJsonObject object = Entry("dialogs", id).toObject();
    DialogResource dialog;
    dialog.caption = Translated("dialogs", object.value(QLatin1String("caption")).toString());
    dialog.width = object.value(QLatin1String("width")).toInt();
    dialog.height = object.value(QLatin1String("height")).toInt();
    dialog.font = object.value(QLatin1String("font")).toString();
    dialog.pointSize = object.value(QLatin1String("pointSize")).toInt(9);
    QJsonArray layout = LayoutOverrides().value(QString::number(id)).toArray();
    for (const QJsonValue& value : object.value(QLatin1String("controls")).toArray()) {
        QJsonObject entry = value.toObject();
        ControlResource control;
        control.kind = entry.value(QLatin1String("kind")).toString();
        control.id = entry.value(QLatin1String("id")).toInt(-1);
        control.text = Translated("dialogs", entry.value(QLatin1String("text")).toString());
        control.icon = entry.value(QLatin1String("icon")).toInt();
        control.x = entry.value(QLatin1String("x")).toInt();
        control.y = entry.value(QLatin1String("y")).toInt();
        control.width = entry.value(QLatin1String("width")).toInt();
        control.height = entry.value(QLatin1String("height")).toInt();
        control.hidden = entry.value(QLatin1String("hidden")).toBool();
        control.disabled = entry.value(QLatin1String("disabled")).toBool();
        ApplyLayout(layout, entry, control);
        dialog.controls.append(control);
    }
    return dialog;
}

QIcon LoadIconResource(int id)
{
    QImage image = WithoutPureGreen(QImage(QStringLiteral(":/icon%1.bmp").arg(id)));
    if (image.isNull())
        return {};
    return QIcon(QPixmap::fromImage(image));
}

QImage LoadBitmapResource(int id)
{
    return WithoutPureGreen(QImage(QStringLiteral(":/bitmap%1.bmp").arg(id)));
}

QString SoundResourceUrl()
{
    return QStringLiteral("qrc:/pin.wav");
}

QString CataloguePath(const QString& language)
{
    return QStringLiteral(":/translations/kaleidra_%1.qm").arg(language);
}

bool UseLanguage(const QString& language)
{
    // Texts already handed out keep the language they were read in.
    if (language == QLatin1String("ja")) {
        delete g_catalogue;
        g_catalogue = nullptr;
        g_language = language;
        return true;
    }
    auto* catalogue = new QTranslator;
    if (!catalogue->load(CataloguePath(language))) {
        delete catalogue;
        return false;
    }
    delete g_catalogue;
    g_catalogue = catalogue;
    g_language = language;
    return true;
}

QString ProgramLanguage()
{
    return g_language;
}

QString CoreText(const char* text)
{
    return Translated("core", QString::fromUtf8(text));
}

bool LoadToolkitTranslation()
{
    // One for the process, installed once: a translator must outlive every text it gives.
    static QTranslator* translator = nullptr;
    if (translator)
        return true;
    auto* loaded = new QTranslator(QCoreApplication::instance());
    // "qt" gathers the toolkit's modules (qtbase, qtmultimedia, ...) of the language.
    if (!loaded->load(QLocale(g_language), QStringLiteral("qt"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete loaded;
        return false;
    }
    QCoreApplication::installTranslator(loaded);
    translator = loaded;
    return true;
}
