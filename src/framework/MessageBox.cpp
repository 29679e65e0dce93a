// Message boxes on QMessageBox, with the program's own button texts.
#include "framework/MessageBox.h"

#include <QMessageBox>
#include <QPushButton>

#include "framework/Placement.h"
#include "framework/Resources.h"

namespace {

// A box centred on its owner once it has fitted itself to its text, which it does as it is shown,
// before the window system shows it.
class CMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        CentreOnOwner(*this);
    }
};

}  // namespace

void MessageBoxOk(QWidget* owner, const QString& text)
{
    // A carriage return alone separates lines in the resource texts.
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    CMessageBox box(QMessageBox::NoIcon, ResourceString(57344), shown, QMessageBox::Ok, owner ? owner : DefaultOwner());
    box.button(QMessageBox::Ok)->setText(ResourceString(QStringLiteral("OK")));
    box.exec();
}

bool AskYesNo(QWidget* owner, const QString& text)
{
    CMessageBox box(QMessageBox::Question, ResourceString(57344), text, QMessageBox::Yes | QMessageBox::No,
                    owner ? owner : DefaultOwner());
    box.button(QMessageBox::Yes)->setText(ResourceString(QStringLiteral("Yes")));
    box.button(QMessageBox::No)->setText(ResourceString(QStringLiteral("No")));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

SaveAnswer AskSaveChanges(QWidget* owner, const QString& documentTitle)
{
    CMessageBox box(QMessageBox::Warning, ResourceString(57344),
                    ResourceString(QStringLiteral("SaveChanges")).arg(documentTitle),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, owner ? owner : DefaultOwner());
    box.button(QMessageBox::Yes)->setText(ResourceString(QStringLiteral("Yes")));
    box.button(QMessageBox::No)->setText(ResourceString(QStringLiteral("No")));
    box.button(QMessageBox::Cancel)->setText(ResourceString(QStringLiteral("Cancel")));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return SaveAnswer::Yes;
    case QMessageBox::No:
        return SaveAnswer::No;
    default:
        return SaveAnswer::Cancel;
    }
}
