// The program's two languages: which one the locale, the option and the setting choose, that the
// English catalogue translates every text of the resources, that every dialog's texts fit their
// controls in both languages, and that the help of each language names every key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QStyleOptionComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QRegularExpression>
#include <QTranslator>
#include <climits>

#include "framework/Dialog.h"
#include "framework/Language.h"
#include "framework/Resources.h"
#include "game/Progress.h"
#include "game/Puzzle.h"
#include "image/PictureFilter.h"
#include "platform/Clock.h"
#include "shell/CompleteDlg.h"
#include "shell/HelpWindow.h"
#include "shell/MainFrame.h"
#include "shell/ConvertDlg.h"
#include "shell/LanguageChoice.h"
#include "shell/NewPuzzleDlg.h"

namespace {

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "test_language";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

QJsonObject ResourceTable()
{
    QFile file(QStringLiteral(":/kaleidra.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
}

struct Text {
    const char* context;
    QString source;
    QString place;
};

void AddMenuTexts(const QJsonArray& items, const QString& place, std::vector<Text>& texts)
{
    for (const QJsonValue& value : items) {
        QJsonObject item = value.toObject();
        if (!item.value(QLatin1String("text")).toString().isEmpty())
            texts.push_back({"menus", item.value(QLatin1String("text")).toString(), place});
        AddMenuTexts(item.value(QLatin1String("items")).toArray(), place, texts);
    }
}

// Every text of the resource table and the core's texts, with the catalogue context each is
// translated in.
std::vector<Text> ProgramTexts()
{
    std::vector<Text> texts;
    QJsonObject table = ResourceTable();
    QJsonObject strings = table.value(QLatin1String("strings")).toObject();
    for (auto entry = strings.begin(); entry != strings.end(); ++entry)
        texts.push_back({"strings", entry.value().toString(), QStringLiteral("strings/") + entry.key()});
    QJsonObject menus = table.value(QLatin1String("menus")).toObject();
    for (auto entry = menus.begin(); entry != menus.end(); ++entry)
        AddMenuTexts(entry.value().toArray(), QStringLiteral("menus/") + entry.key(), texts);
    QJsonObject dialogs = table.value(QLatin1String("dialogs")).toObject();
    for (auto entry = dialogs.begin(); entry != dialogs.end(); ++entry) {
        QJsonObject dialog = entry.value().toObject();
        QString place = QStringLiteral("dialogs/") + entry.key();
        texts.push_back({"dialogs", dialog.value(QLatin1String("caption")).toString(), place});
        for (const QJsonValue& control : dialog.value(QLatin1String("controls")).toArray())
            texts.push_back({"dialogs", control.toObject().value(QLatin1String("text")).toString(), place});
    }
    for (const char* core : {kOutOfMemory, kProgressOpenFailed, kAllPicturesDescription})
        texts.push_back({"core", QString::fromUtf8(core), QStringLiteral("core")});
    std::erase_if(texts, [](const Text& text) { return text.source.isEmpty(); });
    return texts;
}

// The placeholders of a format text in order: printf's (%d, %4d, %02d, %s) and Qt's (%1, %2).
QStringList Placeholders(const QString& text)
{
    static const QRegularExpression placeholder(QStringLiteral("%[-0-9.]*[dsu]|%[0-9]+"));
    QStringList found;
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(text))
        found.append(match.captured());
    return found;
}

// The dialog templates by number.
QList<int> DialogIds()
{
    QList<int> ids;
    for (const QString& key : ResourceTable().value(QLatin1String("dialogs")).toObject().keys())
        ids.append(key.toInt());
    return ids;
}

// The width a button's or a check box's text takes, its mnemonic marker left out.
int TextWidth(const QWidget& widget, QString text)
{
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return widget.fontMetrics().horizontalAdvance(text);
}

// Where a control of the template shows less than its whole text: the text and the button's
// frame are wider than the button, the box and the text wider than the check box, a label, which
// wraps, needs more lines than its height holds or has a word wider than itself; or the control
// leaves the dialog.
std::string ClippedTexts(const CDialog& dialog)
{
    std::string clipped;
    for (QWidget* widget : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (widget->isHidden())
            continue;
        QString text;
        bool fits = true;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            text = label->text();
            // A word longer than the line is not broken, and runs out of the label.
            QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), INT_MAX),
                                                             Qt::TextWordWrap | label->alignment(), text);
            fits = needed.width() <= label->width() && needed.height() <= label->height();
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            text = button->text();
            int frame = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
            fits = TextWidth(*button, text) + frame <= button->width();
        } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            text = check->text();
            int box = check->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check) +
                      check->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, check);
            fits = TextWidth(*check, text) + box <= check->width();
        }
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            int field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
            for (int i = 0; i < combo->count(); ++i)
                if (combo->fontMetrics().horizontalAdvance(combo->itemText(i)) > field)
                    clipped += " [" + combo->itemText(i).toStdString() + "]";
        }
        if (auto* list = qobject_cast<QListWidget*>(widget)) {
            for (int i = 0; i < list->count(); ++i)
                if (list->visualItemRect(list->item(i)).width() < list->fontMetrics().horizontalAdvance(list->item(i)->text()))
                    clipped += " [" + list->item(i)->text().toStdString() + "]";
        }
        if (!fits)
            clipped += " [" + text.toStdString() + "]";
        if (!dialog.rect().contains(widget->geometry()))
            clipped += " [" + text.toStdString() + " (outside the dialog)]";
    }
    return clipped;
}

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override { Application(); }
    void TearDown() override { UseLanguage(QStringLiteral("ja")); }
};

}  // namespace

// The locale variables choose Japanese for a Japanese locale and for C, POSIX or none, English
// for any other; LANGUAGE counts except in the C locale, LC_ALL before LC_MESSAGES before LANG.
TEST_F(LanguageTest, LocaleChoosesTheLanguage)
{
    struct Case {
        LocaleVariables variables;
        const char* language;
    };
    const Case cases[] = {
        {{}, "ja"},
        {{{}, {}, {}, QStringLiteral("C")}, "ja"},
        {{{}, {}, {}, QStringLiteral("C.UTF-8")}, "ja"},
        {{{}, {}, {}, QStringLiteral("POSIX")}, "ja"},
        {{{}, {}, {}, QStringLiteral("ja_JP.UTF-8")}, "ja"},
        {{{}, {}, {}, QStringLiteral("ja")}, "ja"},
        {{{}, {}, {}, QStringLiteral("en_US.UTF-8")}, "en"},
        {{{}, {}, {}, QStringLiteral("de_DE.UTF-8")}, "en"},
        {{{}, {}, {}, QStringLiteral("jam_JM")}, "en"},
        {{{}, QStringLiteral("ja_JP.UTF-8"), {}, QStringLiteral("en_US.UTF-8")}, "ja"},
        {{{}, QStringLiteral("C"), {}, QStringLiteral("en_US.UTF-8")}, "ja"},
        {{{}, {}, QStringLiteral("en_GB.UTF-8"), QStringLiteral("ja_JP.UTF-8")}, "en"},
        {{{}, QStringLiteral("fr_FR.UTF-8"), QStringLiteral("ja_JP.UTF-8"), {}}, "en"},
        {{QStringLiteral("en_US:ja"), {}, {}, QStringLiteral("ja_JP.UTF-8")}, "en"},
        {{QStringLiteral("fr:ja_JP"), {}, {}, QStringLiteral("de_DE.UTF-8")}, "ja"},
        {{QStringLiteral("fr"), {}, {}, QStringLiteral("ja_JP.UTF-8")}, "ja"},
        {{QStringLiteral("en"), {}, {}, QStringLiteral("C.UTF-8")}, "ja"},
        {{QStringLiteral("en"), {}, {}, {}}, "ja"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(LanguageOfLocale(test.variables), QLatin1String(test.language))
            << "LANGUAGE=" << test.variables.language.toStdString() << " LC_ALL=" << test.variables.all.toStdString()
            << " LC_MESSAGES=" << test.variables.messages.toStdString() << " LANG=" << test.variables.lang.toStdString();
}

// "--lang" leaves the arguments, so that it is never opened as a file; a language the program
// does not speak counts as none.
TEST_F(LanguageTest, OptionIsTakenFromTheArguments)
{
    struct Case {
        QStringList arguments;
        const char* language;
        QStringList rest;
    };
    const Case cases[] = {
        {{QStringLiteral("game.djs")}, "", {QStringLiteral("game.djs")}},
        {{QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("game.djs")}, "en", {QStringLiteral("game.djs")}},
        {{QStringLiteral("game.djs"), QStringLiteral("--lang=ja")}, "ja", {QStringLiteral("game.djs")}},
        {{QStringLiteral("--lang"), QStringLiteral("fr"), QStringLiteral("--empty")}, "", {QStringLiteral("--empty")}},
        {{QStringLiteral("--lang")}, "", {}},
    };
    for (const Case& test : cases) {
        QStringList arguments = test.arguments;
        EXPECT_EQ(TakeLanguageOption(arguments), QLatin1String(test.language)) << test.arguments.join(' ').toStdString();
        EXPECT_EQ(arguments, test.rest) << test.arguments.join(' ').toStdString();
    }
}

// The option goes before the setting, the setting before the system's language.
TEST_F(LanguageTest, OptionThenSettingThenSystem)
{
    EXPECT_EQ(ChooseLanguage(QStringLiteral("en"), QStringLiteral("ja"), QStringLiteral("ja")), QLatin1String("en"));
    EXPECT_EQ(ChooseLanguage({}, QStringLiteral("en"), QStringLiteral("ja")), QLatin1String("en"));
    EXPECT_EQ(ChooseLanguage({}, QStringLiteral("klingon"), QStringLiteral("en")), QLatin1String("en"));
    EXPECT_EQ(ChooseLanguage({}, {}, QStringLiteral("ja")), QLatin1String("ja"));
}

// The English catalogue translates every text of the resources and of the core, each into a
// non-empty text with the same placeholders in the same order.
TEST_F(LanguageTest, EnglishCatalogueTranslatesEveryText)
{
    QTranslator catalogue;
    ASSERT_TRUE(catalogue.load(CataloguePath(QStringLiteral("en"))));
    std::vector<Text> texts = ProgramTexts();
    ASSERT_GT(texts.size(), 80u);
    for (const Text& text : texts) {
        QString translation = catalogue.translate(text.context, text.source.toUtf8().constData());
        EXPECT_FALSE(translation.isEmpty()) << "no English for " << text.place.toStdString() << ": "
                                            << text.source.toStdString()
                                            << " (see README: Languages)";
        if (!translation.isEmpty()) {
            EXPECT_EQ(Placeholders(translation), Placeholders(text.source))
                << text.place.toStdString() << ": " << translation.toStdString();
        }
    }
}

// With English chosen the resources hand out the English texts, and the Japanese ones again
// with Japanese chosen.
TEST_F(LanguageTest, ResourcesSpeakTheChosenLanguage)
{
    ASSERT_TRUE(UseLanguage(QStringLiteral("en")));
    EXPECT_EQ(ProgramLanguage(), QLatin1String("en"));
    EXPECT_EQ(ResourceString(QStringLiteral("Yes")), QLatin1String("&Yes"));
    EXPECT_EQ(LoadMenuResource(128).first().text, QLatin1String("&File"));
    EXPECT_EQ(LoadDialogResource(131).caption, QLatin1String("Settings"));
    EXPECT_EQ(CoreText(kOutOfMemory), QLatin1String("There is not enough memory."));
    ASSERT_TRUE(UseLanguage(QStringLiteral("ja")));
    EXPECT_EQ(ResourceString(QStringLiteral("Yes")), QStringLiteral("はい(&Y)"));
    EXPECT_EQ(LoadMenuResource(128).first().text, QStringLiteral("ﾌｧｲﾙ(&F)"));
    EXPECT_EQ(CoreText(kOutOfMemory), QString::fromUtf8(kOutOfMemory));
}

// No text of a dialog is cut off by its control, in either language: the templates' texts, and
// those the dialogs fill in (the new-puzzle dialog's sizes and grids, the converter's grids, the
// longest time of the completion dialog).
TEST_F(LanguageTest, DialogTextsFitTheirControls)
{
    for (const char* language : {"ja", "en"}) {
        ASSERT_TRUE(UseLanguage(QLatin1String(language)));
        for (int id : DialogIds()) {
            CDialog dialog(id);
            EXPECT_EQ(ClippedTexts(dialog), "") << language << ", dialog " << id;
        }
        CNewPuzzleDlg newPuzzle;
        newPuzzle.InitDialog();
        EXPECT_EQ(ClippedTexts(newPuzzle), "") << language << ", the new-puzzle dialog";
        CConvertDlg converter;
        converter.InitDialog();
        EXPECT_EQ(ClippedTexts(converter), "") << language << ", the converter";
        CCompleteDlg complete;
        complete.startTime = static_cast<int32_t>(CurrentTime() - (99 * 3600 + 59 * 60 + 59));
        complete.InitDialog();
        EXPECT_EQ(ClippedTexts(complete), "") << language << ", the completion dialog";
    }
}

// Each language has its help page, and each page names every key of the accelerator table that
// runs a command.
TEST_F(LanguageTest, HelpNamesEveryKey)
{
    for (const char* language : {"ja", "en"}) {
        QFile page(CHelpWindow::PageFor(QLatin1String(language)).mid(3));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << language;
        QString text = QString::fromUtf8(page.readAll());
        for (const AcceleratorResource& accelerator : LoadAcceleratorResource(128)) {
            if (CMainFrame::HasHandler(accelerator.id)) {
                EXPECT_TRUE(text.contains(accelerator.key.toString(QKeySequence::PortableText)))
                    << language << ": " << accelerator.key.toString().toStdString();
            }
        }
    }
}
