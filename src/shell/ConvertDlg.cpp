// The converter dialog: grid list, preview, and writing the cipher file.
#include "shell/ConvertDlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "framework/FileDialog.h"
#include "framework/MessageBox.h"
#include "framework/PaintSection.h"
#include "framework/Resources.h"
#include "image/Kld.h"
#include "image/PictureFilter.h"
#include "image/PluginList.h"
#include "platform/Files.h"
#include "game/Grids.h"

namespace {

constexpr int kBrowse = 1002;
constexpr int kSourceField = 1005;
constexpr int kRun = 1006;
constexpr int kGridList = 1007;

QString Text(const char* key)
{
    return ResourceString(QString::fromLatin1(key));
}

// The kinds of picture the converter wraps, judged by the name as the player typed it: BMP and
// JPEG anywhere in the path, or a file kind an installed plug-in reads.
bool NamesPicture(const QString& path)
{
    QString lower = path.toLower();
    return lower.contains(QStringLiteral(".bmp")) || lower.contains(QStringLiteral(".jpg")) ||
           g_pluginList.ReadsExtension(path.toStdString());
}

}  // namespace

CConvertDlg::CConvertDlg() : CDialog(139)
{
    connect(Item<QPushButton>(kBrowse), &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(Item<QLineEdit>(kSourceField), &QLineEdit::textChanged, this, [this] { OnFileChanged(); });
    connect(Item<QPushButton>(kRun), &QPushButton::clicked, this, [this] { OnRun(); });
}

void CConvertDlg::OnInitDialog()
{
    auto* grids = Item<QComboBox>(kGridList);
    QByteArray format = Text("ConverterGrid").toUtf8();
    for (const int32_t* grid : g_pieceGrids)
        grids->addItem(QString::asprintf(format.constData(), grid[0] * grid[1], grid[0], grid[1]));
    grids->setCurrentIndex(2);
}

void CConvertDlg::ShowPreview(const QString& path)
{
    preview.Load(path.toStdString().c_str());
    previewSection = preview.Scale(240, 180);
    repaint();
}

void CConvertDlg::OnBrowse()
{
    QString filter = QString::fromStdString(PictureFilter(Text("ConverterFilter").toStdString(), false,
                                                                  CoreText(kAllPicturesDescription).toStdString()));
    QString chosen = AskOpenFileName(this, ResourceString(57344), filter);
    if (chosen.isEmpty())
        return;
    // Setting the field shows the preview through its change handler.
    Item<QLineEdit>(kSourceField)->setText(chosen);
}

void CConvertDlg::OnFileChanged()
{
    QString path = Item<QLineEdit>(kSourceField)->text();
    if (FileExists(path.toStdString()) && NamesPicture(path))
        ShowPreview(path);
}

void CConvertDlg::paintEvent(QPaintEvent* event)
{
    CDialog::paintEvent(event);
    QPainter painter(this);
    PaintSection(painter, previewSection);
}

QString CConvertDlg::ProposedTarget(const QString& sourcePath)
{
    QString lower = sourcePath.toLower();
    QString name = lower.mid(lower.lastIndexOf(QLatin1Char('/')) + 1);
    qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? name : name.left(dot)) + QStringLiteral(".kld");
}

void CConvertDlg::OnRun()
{
    QString source = Item<QLineEdit>(kSourceField)->text();
    if (!FileExists(source.toStdString()) || !NamesPicture(source))
        return;
    QString target = AskSaveFileName(this, Text("CipherSaveCaption"), Text("CipherFilter"), ProposedTarget(source),
                                     QStringLiteral(".kld"));
    if (!target.isEmpty())
        WriteCipher(target);
}

bool CConvertDlg::WriteCipher(const QString& target)
{
    QString source = Item<QLineEdit>(kSourceField)->text();
    int row = Item<QComboBox>(kGridList)->currentIndex();
    if (row < 0)
        return false;
    // The stored name is the source's own, lowered by the writer; the path itself is used as typed,
    // since lowering it would name another file here.
    switch (KldWrite(source.toStdString(), target.toStdString(), g_pieceGrids[row][0], g_pieceGrids[row][1])) {
    case KldWriteResult::Written:
        MessageBoxOk(this, Text("CipherWritten").arg(target));
        return true;
    case KldWriteResult::SourceUnreadable:
        MessageBoxOk(this, Text("SourceUnreadable").arg(source));
        break;
    case KldWriteResult::TargetUnwritable:
        MessageBoxOk(this, Text("TargetUnwritable").arg(target));
        break;
    case KldWriteResult::NameUnusable:
        MessageBoxOk(this, Text("SourceNameUnusable").arg(source));
        break;
    }
    return false;
}
