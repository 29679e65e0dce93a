// The document's new-puzzle step and its progress file.
#include "shell/KaleidraDoc.h"

#include <QFileInfo>

#include "shell/NewPuzzleDlg.h"
#include "framework/MessageBox.h"
#include "framework/Resources.h"
#include "platform/Clock.h"
#include "game/Progress.h"
#include "game/Puzzle.h"
#include "platform/Random.h"

QString PuzzleTitle(const QString& pictureName)
{
    qsizetype dot = pictureName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? pictureName : pictureName.left(dot);
}

bool CKaleidraDoc::OnNewDocument()
{
    if (!started) {
        // The board of a program started without a file begins empty.
        started = 1;
        fields.completed = 0;
        return CDocument::OnNewDocument();
    }
    CNewPuzzleDlg dialog;
    if (dialog.DoModal() != IDOK)
        return false;  // the puzzle, its file, its time and its modified state stay as they were
    if (!StartPuzzle(dialog.path, dialog.fileName, dialog.columns, dialog.rows))
        MessageBoxOk(nullptr, ResourceString(QStringLiteral("PictureLoadFailed")));
    return true;
}

bool CKaleidraDoc::StartPuzzle(const QString& path, const QString& fileName, int32_t columns, int32_t rows)
{
    CDocument::OnNewDocument();
    fields.completed = 0;
    fields.picturePath = path.toStdString();
    fields.pictureName = fileName.toStdString();
    SetTitle(PuzzleTitle(fileName));
    SeedStreamsFromClock();
    g_puzzle.seed = NextRandom(0);
    bool started = g_puzzle.Start(fields.picturePath.c_str(), columns, rows);
    g_puzzle.ShuffleDepth();
    fields.startTime = static_cast<int32_t>(CurrentTime());
    g_puzzle.DrawBoard(nullptr);
    g_puzzle.SnapshotBoard();
    if (!started) {
        // The picture changed or vanished after it was chosen: the board stays empty.
        fields.pictureName.clear();
        fields.picturePath.clear();
        SetTitle(documentTemplate.newName);
    }
    return started;
}

bool CKaleidraDoc::Store(std::vector<uint8_t>& bytes)
{
    return StoreProgress(fields, bytes);
}

QString CKaleidraDoc::Load(const uint8_t* bytes, size_t size)
{
    if (const char* failure = LoadProgress(bytes, size, fields))
        return QString::fromUtf8(failure);
    // New after a loaded file asks for a puzzle at once.
    started = 1;
    return {};
}

QString CKaleidraDoc::OpenFailedMessage() const
{
    return QString::fromUtf8(kProgressOpenFailed);
}

size_t CKaleidraDoc::LargestFile() const
{
    return kProgressHeaderSize + kPicturePathSize + kPieceRecordSize * 80 * 60;
}
