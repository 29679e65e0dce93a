// The document's open and save steps.
#include "framework/Document.h"

#include <QDir>

#include "framework/Application.h"
#include "framework/FileDialog.h"
#include "framework/MessageBox.h"
#include "framework/Resources.h"
#include "platform/Files.h"

namespace {

// Where a byte stands for itself in a file name that is no valid UTF-8.
constexpr char16_t kEscapedBytes = 0xDC00;

// The length of the UTF-8 sequence of one character at bytes[at], or 0 when none starts there.
size_t CharacterLength(const std::string& bytes, size_t at)
{
    auto lead = static_cast<unsigned char>(bytes[at]);
    // The first byte only claims a length: 0xE3 claims 3, while 0x80 to 0xBF can only continue a
    // character and give 0. The checks that follow turn down a claim that runs past the end of the
    // name or does not survive the round trip.
    size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || at + length > bytes.size())
        return 0;
    // Qt decodes a valid sequence to text that encodes to the same bytes, anything else to
    // replacement characters.
    QByteArray sequence(bytes.data() + at, static_cast<qsizetype>(length));
    return QString::fromUtf8(sequence).toUtf8() == sequence ? length : 0;
}

}  // namespace

QString DecodeFileName(const std::string& bytes)
{
    QString name;
    // Whole characters are taken where possible, otherwise one byte, so decoding picks up again
    // right after a bad byte. The bytes 41 83 42 become A, U+DC83, B.
    for (size_t at = 0; at < bytes.size();) {
        if (size_t length = CharacterLength(bytes, at)) {
            name += QString::fromUtf8(bytes.data() + at, static_cast<qsizetype>(length));
            at += length;
        } else {
            // Only bytes from 0x80 up get here, since ASCII passes CharacterLength. The result
            // therefore lies in U+DC80 to U+DCFF, the range EncodeFileName turns back into single
            // bytes.
            name += QChar(kEscapedBytes + static_cast<unsigned char>(bytes[at]));
            ++at;
        }
    }
    return name;
}

std::string EncodeFileName(const QString& name)
{
    std::string bytes;
    for (qsizetype at = 0; at < name.size(); ++at) {
        char16_t unit = name[at].unicode();
        // Pairs are tested before escaped bytes because the second half of a real pair can fall in
        // the same range: U+1F480 is D83D DC80, and its DC80 must not be written as the byte 0x80.
        bool pair = name[at].isHighSurrogate() && at + 1 < name.size() && name[at + 1].isLowSurrogate();
        if (pair) {
            bytes += name.mid(at, 2).toStdString();
            ++at;
        } else if (unit >= kEscapedBytes + 0x80 && unit <= kEscapedBytes + 0xFF) {
            bytes += static_cast<char>(unit - kEscapedBytes);
        } else {
            bytes += QString(name[at]).toStdString();
        }
    }
    return bytes;
}

QString AbsoluteFileName(const QString& name)
{
    // An absolute name is only cleaned; a relative one depends on the working directory at the
    // time of the call. In /a/b, ../c.djs becomes /a/c.djs.
    return QDir::cleanPath(QDir::current().absoluteFilePath(name));
}

CDocTemplate::CDocTemplate(const QString& documentString)
{
    QStringList parts = documentString.split(QLatin1Char('\n'));
    // Pads a short string with empty parts, so the indexes below stay in range.
    parts.resize(7);
    newName = parts[2];
    filterName = parts[3];
    extension = parts[4];
}

QString CDocTemplate::Filter() const
{
    return filterName + QLatin1Char('|') + QLatin1Char('*') + extension + QLatin1Char('|') +
           ResourceString(QStringLiteral("AllFiles")) + QLatin1Char('|');
}

bool CDocument::OnNewDocument()
{
    // With no path, the next DoFileSave goes through the save-as dialog.
    pathName.clear();
    title = documentTemplate.newName;
    modified = false;
    return true;
}

bool CDocument::OnOpenDocument(QString path, QWidget* owner)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(EncodeFileName(path), bytes, LargestFile())) {
        MessageBoxOk(owner, OpenFailedMessage());
        return false;
    }
    // Load changes nothing when it returns a message, and the path, title and flag are set only
    // after it succeeds, so a refused file leaves the old document whole.
    QString failure = Load(bytes.data(), bytes.size());
    if (!failure.isEmpty()) {
        MessageBoxOk(owner, failure);
        return false;
    }
    SetPathName(path);
    modified = false;
    return true;
}

bool CDocument::OnSaveDocument(const QString& path, QWidget* owner)
{
    std::vector<uint8_t> bytes;
    // Store runs first; when it fails, the file at path is not touched.
    if (!Store(bytes) || !WriteFileReplacing(EncodeFileName(path), bytes.data(), bytes.size())) {
        MessageBoxOk(owner, ResourceString(QStringLiteral("SaveFailed")).arg(path));
        return false;
    }
    // Comes before the recent-file list is told, which is given the absolute pathName rather than
    // path as passed in.
    SetPathName(path);
    modified = false;
    OnChangesSettled();
    // A saved game is one the player may want back: the next start continues it from this list.
    if (application)
        application->AddToRecentFileList(pathName);
    return true;
}

bool CDocument::DoFileSave(QWidget* owner)
{
    if (pathName.isEmpty())
        return DoSaveAs(owner);
    return OnSaveDocument(pathName, owner);
}

bool CDocument::DoSaveAs(QWidget* owner)
{
    QString suggested = title.isEmpty() ? documentTemplate.newName : title;
    QString path = AskSaveFileName(owner, QString(), documentTemplate.Filter(), suggested + documentTemplate.extension,
                                   documentTemplate.extension, DialogFolder::Saves);
    return !path.isEmpty() && OnSaveDocument(path, owner);
}

bool CDocument::SaveModified(QWidget* owner)
{
    if (!modified)
        return true;
    // True lets the caller go on to replace or close the document.
    switch (AskSaveChanges(owner, title.isEmpty() ? documentTemplate.newName : title)) {
    case SaveAnswer::Yes:
        // A failed save or a cancelled save-as dialog counts as a refusal too, so changes the user
        // asked to keep are not dropped.
        return DoFileSave(owner);
    case SaveAnswer::No:
        // The modified flag stays set here; it is cleared when a new or opened document takes
        // over. If that open fails, the question is asked again next time.
        OnChangesSettled();
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

void CDocument::SetPathName(const QString& path)
{
    // DoFileSave ends up passing pathName itself as path; the absolute name is built in full
    // before it is assigned.
    pathName = AbsoluteFileName(path);
    title = pathName.mid(pathName.lastIndexOf(QLatin1Char('/')) + 1);
}
