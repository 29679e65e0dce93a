// The new-puzzle dialog: lists, preview, cipher-grid rules and the results of OK.
#include "shell/NewPuzzleDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

#include "shell/ImageListDlg.h"
#include "framework/Document.h"
#include "framework/FileDialog.h"
#include "framework/MessageBox.h"
#include "framework/PaintSection.h"
#include "framework/Resources.h"
#include "image/Kld.h"
#include "image/PictureFilter.h"
#include "platform/Files.h"
#include "game/Grids.h"

namespace {

// Lets the player choose a picture, a size and a piece grid, and leaves the choice in the dialog's
// fields. Typing, browsing and the picture list all end in the path field, whose change signal
// runs OnChangePath; that loads the preview and decides whether the picture's own header fixes the
// grid. OnOK then relies on the preview and the cipher flag left there, and closes the dialog only
// when every choice is usable.
constexpr int kSizeList = 1016;
constexpr int kGridList = 1000;
constexpr int kGridNote = 1008;
constexpr int kPictureField = 1017;
constexpr int kBrowse = 1018;
constexpr int kViewer = 1012;
constexpr int kUpright = 1019;
// Splits the size list: entries below 7 are landscape, the rest portrait. It has to equal the
// number of widths in g_pictureWidths, because OnInitDialog adds one entry per width for each
// orientation.
constexpr int kLandscapeCount = 7;

// The resource text is a printf format, so its conversions must match the values passed in number,
// order and type.
QString Format(const char* key, auto... values)
{
    return QString::asprintf(ResourceString(QString::fromLatin1(key)).toUtf8().constData(), values...);
}

}  // namespace

QString UnreadablePictureMessage(const QString& path)
{
    const char* key = "PictureDamaged";
    switch (DiagnosePicture(EncodeFileName(path).c_str())) {
    case PictureFault::Missing:
        key = "PictureMissing";
        break;
    case PictureFault::TooLarge:
        key = "PictureTooLarge";
        break;
    case PictureFault::NotAPicture:
        key = "PictureNotAPicture";
        break;
    case PictureFault::Damaged:
        break;
    }
    return ResourceString(QString::fromLatin1(key)).arg(path);
}

CNewPuzzleDlg::CNewPuzzleDlg() : CDialog(133)
{
    // Connected before OnInitDialog fills the field, so a path kept in the dialog is loaded as
    // soon as it is set there.
    connect(Item<QLineEdit>(kPictureField), &QLineEdit::textChanged, this, [this] { OnChangePath(); });
    connect(Item<QPushButton>(kBrowse), &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(Item<QListWidget>(kGridList), &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
    connect(Item<QPushButton>(kViewer), &QPushButton::clicked, this, [this] { OnViewer(); });
}

void CNewPuzzleDlg::OnInitDialog()
{
    auto* sizes = Item<QComboBox>(kSizeList);
    // Dividing first keeps the 4:3 sum in whole numbers: 1024 / 4 * 3 gives 768.
    for (int32_t width : g_pictureWidths)
        sizes->addItem(Format("PictureSizeLandscape", width, width / 4 * 3));
    for (int32_t height : g_pictureWidths)
        sizes->addItem(Format("PictureSizePortrait", height / 4 * 3, height));
    auto* grids = Item<QListWidget>(kGridList);
    for (const int32_t* grid : g_pieceGrids)
        grids->addItem(Format("PieceCount", grid[0] * grid[1], grid[0], grid[1]));
    grids->setCurrentRow(gridIndex);
    sizes->setCurrentIndex(sizeIndex);
    Item<QCheckBox>(kUpright)->setChecked(upright);
    // After the size: the preview takes the size's orientation.
    Item<QLineEdit>(kPictureField)->setText(path);
}

bool CNewPuzzleDlg::ReadCipherGrid(int32_t& headerColumns, int32_t& headerRows) const
{
    if (!path.contains(QStringLiteral(".kld")))
        return false;
    uint8_t head[kKldHeaderSize];
    KldHeader header;
    if (!ReadFileHead(path.toStdString(), head, sizeof(head)) || !KldReadHeader(head, sizeof(head), header))
        return false;
    // Both outputs are written even when the grid is then refused, so the caller may use them only
    // after true.
    headerColumns = header.columns;
    headerRows = header.rows;
    // A grid the game does not offer cannot be played as a fixed grid; the list decides instead.
    return IsOfferedGrid(headerColumns, headerRows);
}

void CNewPuzzleDlg::OnChangePath()
{
    path = Item<QLineEdit>(kPictureField)->text();
    if (preview.Load(path.toStdString().c_str())) {
        int32_t headerColumns = 0;
        int32_t headerRows = 0;
        cipher = ReadCipherGrid(headerColumns, headerRows);
        if (cipher) {
            Item<QListWidget>(kGridList)->setEnabled(false);
            columns = headerColumns;
            rows = headerRows;
            Item<QLabel>(kGridNote)->setText(Format("FixedGrid", columns * rows, columns, rows));
            // Enlarging a tiny copy keeps the hidden picture a blur.
            preview.Scale(48, 36);
            preview.Scale(240, 180);
        } else {
            Item<QListWidget>(kGridList)->setEnabled(true);
            Item<QLabel>(kGridNote)->clear();
            // Whole-number division tells the orientation: entry 3 gives 0, landscape; entry 9
            // gives 1, portrait.
            if (Item<QComboBox>(kSizeList)->currentIndex() / kLandscapeCount == 0)
                preview.Scale(240, 180);
            else
                preview.Scale(180, 240);
        }
    }
    repaint();
}

void CNewPuzzleDlg::paintEvent(QPaintEvent* event)
{
    CDialog::paintEvent(event);
    QPainter painter(this);
    PaintSection(painter, preview.section.get());
}

void CNewPuzzleDlg::OnBrowse()
{
    QString filter = QString::fromStdString(PictureFilter(ResourceString(QStringLiteral("PictureFilter")).toStdString(), true,
                                                                  CoreText(kAllPicturesDescription).toStdString()));
    QString chosen = AskOpenFileName(this, ResourceString(57344), filter);
    // A cancelled choice leaves the field and its preview as they were.
    if (!chosen.isEmpty())
        Item<QLineEdit>(kPictureField)->setText(chosen);
}

void CNewPuzzleDlg::OnViewer()
{
    CImageListDlg browser;
    if (browser.DoModal() == IDOK)
        Item<QLineEdit>(kPictureField)->setText(browser.resultPath);
}

void CNewPuzzleDlg::OnOK()
{
    path = Item<QLineEdit>(kPictureField)->text();
    if (!preview.section) {
        // An empty field is no choice yet; a named file that gives no picture is said so.
        if (!path.isEmpty())
            MessageBoxOk(this, UnreadablePictureMessage(path));
        return;
    }
    // For a cipher picture, columns and rows already hold the header's grid from OnChangePath.
    if (!cipher) {
        int row = Item<QListWidget>(kGridList)->currentRow();
        // Without a selected row the dialog stays open, as the row is about to index g_pieceGrids.
        if (row < 0)
            return;
        columns = g_pieceGrids[row][0];
        rows = g_pieceGrids[row][1];
    }
    int size = Item<QComboBox>(kSizeList)->currentIndex();
    if (size < 0)
        return;
    sizeIndex = size;
    gridIndex = Item<QListWidget>(kGridList)->currentRow();
    upright = Item<QCheckBox>(kUpright)->isChecked();
    if (size < kLandscapeCount) {
        pictureWidth = g_pictureWidths[size];
        pictureHeight = pictureWidth / 4 * 3;
    } else {
        // Entry 9 takes the width at index 2 as the height; a value of 800 there gives a picture
        // 600 wide and 800 high.
        pictureHeight = g_pictureWidths[size - kLandscapeCount];
        pictureWidth = pictureHeight / 4 * 3;
        // The grid turns with the picture: 20 columns by 15 rows become 15 by 20.
        std::swap(columns, rows);
    }
    // Without a slash the index is -1 and the whole path serves as the name.
    qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    fileName = slash < 0 ? path : path.mid(slash + 1);
    CDialog::OnOK();
}
