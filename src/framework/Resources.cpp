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

namespace {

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
    item.text = object.value(QLatin1String("text")).toString();
    item.separator = object.value(QLatin1String("separator")).toBool();
    item.grayed = object.value(QLatin1String("grayed")).toBool();
    for (const QJsonValue& child : object.value(QLatin1String("items")).toArray())
        item.items.append(ReadMenuItem(child.toObject()));
    return item;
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
    return Table().value(QLatin1String("strings")).toObject().value(key).toString();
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
    dialog.caption = object.value(QLatin1String("caption")).toString();
    dialog.width = object.value(QLatin1String("width")).toInt();
    dialog.height = object.value(QLatin1String("height")).toInt();
    dialog.font = object.value(QLatin1String("font")).toString();
    dialog.pointSize = object.value(QLatin1String("pointSize")).toInt(9);
    for (const QJsonValue& value : object.value(QLatin1String("controls")).toArray()) {
        QJsonObject entry = value.toObject();
        ControlResource control;
        control.kind = entry.value(QLatin1String("kind")).toString();
        control.id = entry.value(QLatin1String("id")).toInt(-1);
        control.text = entry.value(QLatin1String("text")).toString();
        control.icon = entry.value(QLatin1String("icon")).toInt();
        control.x = entry.value(QLatin1String("x")).toInt();
        control.y = entry.value(QLatin1String("y")).toInt();
        control.width = entry.value(QLatin1String("width")).toInt();
        control.height = entry.value(QLatin1String("height")).toInt();
        control.hidden = entry.value(QLatin1String("hidden")).toBool();
        control.disabled = entry.value(QLatin1String("disabled")).toBool();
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

bool LoadToolkitTranslation()
{
    // One for the process, installed once: a translator must outlive every text it gives.
    static QTranslator* translator = nullptr;
    if (translator)
        return true;
    auto* loaded = new QTranslator(QCoreApplication::instance());
    // "qt" gathers the toolkit's modules (qtbase, qtmultimedia, ...) of the language.
    if (!loaded->load(QLocale(ResourceString(QStringLiteral("Language"))), QStringLiteral("qt"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete loaded;
        return false;
    }
    QCoreApplication::installTranslator(loaded);
    translator = loaded;
    return true;
}
