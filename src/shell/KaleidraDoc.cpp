// The document's new-puzzle step and its progress file.
#include "shell/KaleidraDoc.h"

#include <new>

#include <QFileInfo>

#include "shell/NewPuzzleDlg.h"
#include "shell/RecoveryCopy.h"
#include "framework/MessageBox.h"
#include "framework/Resources.h"
#include "platform/Clock.h"
#include "game/Progress.h"
#include "game/Puzzle.h"
#include "game/Settings.h"
#include "game/Table.h"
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
    dialog.path = QString::fromStdString(g_settings.lastPicture);
    dialog.sizeIndex = g_settings.lastSize;
    dialog.gridIndex = g_settings.lastGrid;
    dialog.upright = g_settings.lastUpright != 0;
    if (dialog.DoModal() != IDOK)
        return false;  // the puzzle, its file, its time and its modified state stay as they were
    // The next new puzzle offers these choices again, in this run and the next.
    g_settings.lastPicture = dialog.path.toStdString();
    g_settings.lastSize = dialog.sizeIndex;
    g_settings.lastGrid = dialog.gridIndex;
    g_settings.lastUpright = dialog.upright ? 1 : 0;
    QString failure = StartPuzzle(dialog.path, dialog.fileName, dialog.columns, dialog.rows, dialog.pictureWidth,
                                  dialog.pictureHeight, dialog.upright);
    if (!failure.isEmpty())
        MessageBoxOk(nullptr, failure);
    return true;
}

QString CKaleidraDoc::StartPuzzle(const QString& path, const QString& fileName, int32_t columns, int32_t rows,
                                  int32_t width, int32_t height, bool upright)
{
    CDocument::OnNewDocument();
    OnChangesSettled();
    UsePictureSize(width, height);
    fields.completed = 0;
    fields.picturePath = path.toStdString();
    fields.pictureName = fileName.toStdString();
    SetTitle(PuzzleTitle(fileName));
    SeedStreamsFromClock();
    g_puzzle.seed = NextRandom(0);
    g_puzzle.uprightOnly = upright;
    QString failure;
    try {
        SetUpTableForPuzzle();
        if (!g_puzzle.Start(fields.picturePath.c_str(), columns, rows))
            failure = ResourceString(QStringLiteral("PictureLoadFailed"));
        g_puzzle.ShuffleDepth();
    } catch (const std::bad_alloc&) {
        g_puzzle.EmptyBoard();
        failure = CoreText(kOutOfMemory);
    }
    fields.startTime = static_cast<int32_t>(CurrentTime());
    g_puzzle.DrawBoard(nullptr);
    g_puzzle.SnapshotBoard();
    if (!failure.isEmpty()) {
        // The picture changed or vanished after it was chosen, or memory ran out: the board
        // stays empty.
        fields.pictureName.clear();
        fields.picturePath.clear();
        SetTitle(documentTemplate.newName);
    }
    return failure;
}

bool CKaleidraDoc::Store(std::vector<uint8_t>& bytes)
{
    return StoreProgress(fields, bytes);
}

QString CKaleidraDoc::Load(const uint8_t* bytes, size_t size)
{
    if (const char* failure = LoadProgress(bytes, size, fields)) {
        // A sound file refused all the same was refused for its picture: name it, and why.
        ProgressFile file;
        if (failure == kProgressOpenFailed && ReadProgressFile(bytes, size, file)) {
            std::string resolved = ResolvePicturePath(file.picturePath);
            QString picture = DecodeFileName(resolved.empty() ? file.picturePath : resolved);
            return ResourceString(QStringLiteral("ProgressPictureFailed")).arg(UnreadablePictureMessage(picture));
        }
        return CoreText(failure);
    }
    SetUpTableForLoadedGame();
    // New after a loaded file asks for a puzzle at once.
    started = 1;
    OnChangesSettled();
    return {};
}

QString CKaleidraDoc::Restore(const std::vector<uint8_t>& bytes, const QString& originalPath)
{
    QString failure = Load(bytes.data(), bytes.size());
    if (!failure.isEmpty())
        return failure;
    if (originalPath.isEmpty()) {
        CDocument::OnNewDocument();
        SetTitle(PuzzleTitle(QString::fromStdString(fields.pictureName)));
    } else {
        SetPathName(originalPath);
    }
    SetModifiedFlag(true);
    // Loading let go of the copy; the game it holds is unsaved still.
    if (recovery)
        recovery->Write();
    return {};
}

void CKaleidraDoc::OnChangesSettled()
{
    if (recovery)
        recovery->Remove();
}

QString CKaleidraDoc::OpenFailedMessage() const
{
    return CoreText(kProgressOpenFailed);
}

size_t CKaleidraDoc::LargestFile() const
{
    return kProgressHeaderSize + kPicturePathSize + kPieceRecordSize * 80 * 60;
}
