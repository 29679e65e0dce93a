// CRecoveryCopy: the game in play kept as a progress file in the program's state folder while it
// has unsaved changes, so that a run that is killed, crashes or loses its power loses at most the
// last few seconds of play; the next start offers it back.
#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CKaleidraDoc;

class CRecoveryCopy : public QObject {
    Q_OBJECT
public:
    // A change is written this long after it, at the latest when the drag going on then ends.
    static constexpr int kDelayMilliseconds = 3000;

    // The copy of this run, or none when another run of the program keeps one (a second window
    // on the desktop): one copy can hold one game, and a run must neither overwrite nor remove
    // the copy of a run still playing. None, too, without a state folder.
    static std::unique_ptr<CRecoveryCopy> Claim(CKaleidraDoc& document);
    // Keeps the copy of the run holding lock, which it lets go at its end.
    CRecoveryCopy(CKaleidraDoc& document, int lock);
    // Waits for the writes and removals asked for.
    ~CRecoveryCopy() override;

    // Called after every change of the board: the first change since the last write starts the
    // delay (later ones do not put it off, so that steady play is still written); a write held
    // back by a drag is made now.
    void NoteChange();
    // Writes the copy now (the game's own file's name beside it), when the game has unsaved
    // changes and no group is held; a held group puts the write off to the next change. The game
    // is taken here; the files are written (and flushed to the disk, which can take long) on a
    // thread of their own, in the order asked. False when nothing is to be written.
    bool Write();
    // Removes the copy and forgets a write to come: the changes are saved, given up or replaced.
    // Runs after every write asked before it.
    void Remove();
    // Returns once every write and removal asked for is done.
    void Flush();

    // The copy a run left behind: its bytes, and the game's own file (empty for a game never
    // saved). False when there is none.
    static bool Find(std::vector<uint8_t>& bytes, QString& originalPath);
    // The copy's file and the file beside it naming the game's own; empty without a state folder.
    static std::string CopyPath();
    static std::string NamePath();
    static std::string LockPath();

private:
    // Runs the file work on the writing thread, after what was asked before.
    void Post(std::function<void()> work);

    CKaleidraDoc& document;
    QThread thread;
    QObject* writer;  // lives on thread
    QTimer timer;
    bool heldByDrag = false;
    int lock;
};
