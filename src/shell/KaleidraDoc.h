// CKaleidraDoc: the puzzle being played as the program's document. Makes new puzzles through the
// new-puzzle dialog and reads and writes progress files; the puzzle itself lives in g_puzzle.
#pragma once

#include <vector>

#include "framework/Document.h"
#include "game/Shell.h"

class CRecoveryCopy;

class CKaleidraDoc : public CDocument {
public:
    explicit CKaleidraDoc(const CDocTemplate& documentTemplate) : CDocument(documentTemplate) {}

    // The first call of a run makes the empty board without asking; later ones run the
    // new-puzzle dialog and build its puzzle. False when the player cancelled: then nothing of the
    // puzzle or the document changes.
    bool OnNewDocument() override;
    // Makes the new document a puzzle of the picture at path (fileName its name) with the grid, at
    // the picture size width x height, which becomes the process-wide one, seeded from the clock;
    // with upright, its pieces are dealt upright and never turn.
    // Empty, or the message for the player when the picture cannot be loaded or memory for the
    // puzzle cannot be had: the board is then empty and the document untitled.
    QString StartPuzzle(const QString& path, const QString& fileName, int32_t columns, int32_t rows,
                        int32_t width, int32_t height, bool upright = false);

    // Makes the recovery copy of a run that did not end the document: the game as it was, its own
    // file (originalPath; empty for one never saved) and unsaved. Empty, or the message for the
    // player when the copy cannot be loaded: the document is then as it was.
    QString Restore(const std::vector<uint8_t>& bytes, const QString& originalPath);

    DocumentFields fields;
    // The copy kept of the game's unsaved changes; removed whenever they are settled or the game
    // is replaced. May be null.
    CRecoveryCopy* recovery = nullptr;
    // The first new document of this run has been made (or a file was opened instead).
    uint32_t started = 0;

protected:
    bool Store(std::vector<uint8_t>& bytes) override;
    QString Load(const uint8_t* bytes, size_t size) override;
    QString OpenFailedMessage() const override;
    size_t LargestFile() const override;
    void OnChangesSettled() override;
};

// The title of a picture's puzzle: its file name without the extension.
QString PuzzleTitle(const QString& pictureName);
