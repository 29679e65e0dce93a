// Builds a dialog's controls from its template and runs it modally.
#include "framework/Dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>

#include "framework/Placement.h"
#include "framework/Resources.h"

namespace {

// A tree drawn without lines or expand buttons.
class PlainTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}
};

}  // namespace

QFont TemplateFont(const QString& face, int pointSize)
{
    // The proportional and the fixed-pitch Gothic faces of the templates.
    QString family = face.contains(QStringLiteral("Ｐ")) ? QStringLiteral("IPAPGothic") : QStringLiteral("IPAGothic");
    QFont font(family, pointSize);
    if (family == QStringLiteral("IPAGothic"))
        font.setStyleHint(QFont::Monospace);
    return font;
}

CDialog::CDialog(int templateId, QWidget* parent) : QDialog(parent), templateId(templateId)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    CreateControls();
}

void CDialog::InitDialog()
{
    if (initialised)
        return;
    initialised = true;
    OnInitDialog();
}

int CDialog::DoModal()
{
    InitDialog();
    // Over an owner, which the window manager keeps it above; without one it would open at the
    // screen's centre, maybe behind the main window.
    if (!parentWidget())
        if (QWidget* owner = DefaultOwner())
            setParent(owner, windowFlags());
    CentreOnOwner(*this);
    return exec() == IDOK ? IDOK : IDCANCEL;
}

void CDialog::CreateControls()
{
    DialogResource resource = LoadDialogResource(templateId);
    setWindowTitle(resource.caption);
    setFont(TemplateFont(resource.font, resource.pointSize));
    // A dialog unit is a quarter of the font's average letter width across and an eighth of its
    // height down.
    QFontMetrics metrics(font());
    QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    baseX = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    baseY = metrics.height();
    setFixedSize(UnitsToPixelsX(resource.width), UnitsToPixelsY(resource.height));

    for (const ControlResource& control : resource.controls) {
        QRect area(UnitsToPixelsX(control.x), UnitsToPixelsY(control.y), UnitsToPixelsX(control.width),
                   UnitsToPixelsY(control.height));
        QWidget* widget = nullptr;
        if (control.kind == QLatin1String("static")) {
            auto* label = new QLabel(control.text, this);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setTextFormat(Qt::PlainText);
            widget = label;
        } else if (control.kind == QLatin1String("icon")) {
            auto* label = new QLabel(this);
            label->setPixmap(LoadIconResource(control.icon).pixmap(32, 32));
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            area.setSize(QSize(32, 32));
            widget = label;
        } else if (control.kind == QLatin1String("edit")) {
            widget = new QLineEdit(control.text, this);
        } else if (control.kind == QLatin1String("button") || control.kind == QLatin1String("defbutton")) {
            auto* button = new QPushButton(control.text, this);
            bool isDefault = control.kind == QLatin1String("defbutton");
            button->setDefault(isDefault);
            button->setAutoDefault(isDefault);
            int id = control.id;
            if (id == IDOK)
                connect(button, &QPushButton::clicked, this, [this] { OnOK(); });
            else if (id == IDCANCEL)
                connect(button, &QPushButton::clicked, this, [this] { OnCancel(); });
            widget = button;
        } else if (control.kind == QLatin1String("combo")) {
            auto* combo = new QComboBox(this);
            combo->setMaxVisibleItems(14);
            // The templates leave room for the text and a narrow arrow only.
            combo->setStyleSheet(QStringLiteral("QComboBox { padding: 1px 0px 1px 1px; }"));
            // The template's height is that of the open list; the box itself has the usual height.
            area.setHeight(UnitsToPixelsY(14));
            widget = combo;
        } else if (control.kind == QLatin1String("slider")) {
            auto* slider = new QSlider(Qt::Horizontal, this);
            slider->setTickPosition(QSlider::TicksBelow);
            slider->setTickInterval(1);
            slider->setPageStep(1);
            widget = slider;
        } else if (control.kind == QLatin1String("check")) {
            widget = new QCheckBox(control.text, this);
        } else if (control.kind == QLatin1String("list")) {
            auto* list = new QListWidget(this);
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            widget = list;
        } else if (control.kind == QLatin1String("tree")) {
            // Every branch is shown open.
            auto* tree = new PlainTree(this);
            tree->setHeaderHidden(true);
            tree->setRootIsDecorated(false);
            tree->setItemsExpandable(false);
            widget = tree;
        } else if (control.kind == QLatin1String("icons")) {
            // Large icons over a model of the dialog's own, which may hold many thousands.
            auto* list = new QListView(this);
            list->setViewMode(QListView::IconMode);
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            list->setMovement(QListView::Static);
            list->setResizeMode(QListView::Adjust);
            widget = list;
        }
        if (!widget)
            continue;
        widget->setGeometry(area);
        widget->setVisible(!control.hidden);
        widget->setEnabled(!control.disabled);
        if (control.id >= 0)
            controls.insert(control.id, widget);
    }
}
