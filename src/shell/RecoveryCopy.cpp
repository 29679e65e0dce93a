// Writing, finding and removing the recovery copy.
#include "shell/RecoveryCopy.h"

#include "game/Progress.h"
#include "game/Puzzle.h"
#include "platform/Files.h"
#include "shell/KaleidraDoc.h"

namespace {

// A file of the program's state folder; empty without one.
std::string InStateFolder(const char* name)
{
    // The name is joined on directly, so the folder has to end with its own separator.
    std::string folder = StateFolder();
    return folder.empty() ? folder : folder + name;
}

}  // namespace

std::unique_ptr<CRecoveryCopy> CRecoveryCopy::Claim(CKaleidraDoc& document)
{
    std::string path = LockPath();
    int lock = path.empty() ? -1 : HoldLock(path);
    return lock < 0 ? nullptr : std::make_unique<CRecoveryCopy>(document, lock);
}

// The writer gets no parent, because Qt refuses to move an object with a parent to another thread;
// the destructor deletes it instead.
CRecoveryCopy::CRecoveryCopy(CKaleidraDoc& document, int lock) : document(document), writer(new QObject), lock(lock)
{
    thread.setObjectName(QStringLiteral("recovery copy"));
    writer->moveToThread(&thread);
    thread.start();
    timer.setSingleShot(true);
    timer.setInterval(kDelayMilliseconds);
    // The timer fires on this object's thread, so the game is read there and not on the writing
    // thread.
    connect(&timer, &QTimer::timeout, this, [this] { Write(); });
}

CRecoveryCopy::~CRecoveryCopy()
{
    // The order matters: queued file work is finished before the event loop is told to quit, the
    // writer is deleted once its thread has ended, and the lock goes last, so that no other run
    // can claim the copy while this one still writes.
    Flush();
    thread.quit();
    thread.wait();
    delete writer;
    ReleaseLock(lock);
}

void CRecoveryCopy::Post(std::function<void()> work)
{
    // Qt delivers queued calls to one receiver in the order they were posted, which keeps writes
    // and removals in sequence.
    QMetaObject::invokeMethod(writer, std::move(work), Qt::QueuedConnection);
}

void CRecoveryCopy::Flush()
{
    // The empty call queues behind the earlier work and blocks until it has run. Calling this from
    // the writing thread would deadlock.
    QMetaObject::invokeMethod(writer, [] {}, Qt::BlockingQueuedConnection);
}

std::string CRecoveryCopy::CopyPath()
{
    return InStateFolder("recovery.djs");
}

std::string CRecoveryCopy::NamePath()
{
    return InStateFolder("recovery-name");
}

std::string CRecoveryCopy::LockPath()
{
    return InStateFolder("recovery.lock");
}

void CRecoveryCopy::NoteChange()
{
    if (heldByDrag)
        Write();
    else if (!timer.isActive())
        timer.start();
}

bool CRecoveryCopy::Write()
{
    // Write can also be called directly, so a pending delay is dropped here; the next change
    // starts a new one.
    timer.stop();
    heldByDrag = false;
    if (!document.IsModified() || document.fields.pictureName.empty())
        return false;
    // A drag in the middle of a move is no state to come back to.
    if (g_puzzle.dragGroup) {
        heldByDrag = true;
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!StoreProgress(document.fields, bytes) || bytes.empty())
        return false;
    // The lambda owns the bytes and the name, so the writing thread never touches the document.
    Post([bytes = std::move(bytes), name = EncodeFileName(document.GetPathName())] {
        std::string copy = CopyPath();
        if (copy.empty())
            return;
        // The name first: a copy is never found beside the name of another game.
        bool named = name.empty()
                         ? RemoveFile(NamePath())
                         : WriteFileReplacing(NamePath(), reinterpret_cast<const uint8_t*>(name.data()), name.size());
        // When the name file could not be brought up to date, the copy is not written either.
        if (named)
            WriteFileReplacing(copy, bytes.data(), bytes.size());
    });
    return true;
}

void CRecoveryCopy::Remove()
{
    timer.stop();
    heldByDrag = false;
    Post([] {
        std::string copy = CopyPath();
        if (copy.empty())
            return;
        // The copy goes first: if the run stops in between, only a name is left, and Find reports
        // nothing without a copy.
        RemoveFile(copy);
        RemoveFile(NamePath());
    });
}

bool CRecoveryCopy::Find(std::vector<uint8_t>& bytes, QString& originalPath)
{
    std::string copy = CopyPath();
    // The size limit allows for the largest grid counted here, 80 x 60 = 4800 piece records.
    if (copy.empty() || !ReadWholeFile(copy, bytes, kProgressHeaderSize + kPicturePathSize + kPieceRecordSize * 80 * 60))
        return false;
    std::vector<uint8_t> name;
    // Cleared first, so a missing or unreadable name still returns the copy, as a game never
    // saved.
    originalPath.clear();
    // A name longer than any path is no name.
    if (ReadWholeFile(NamePath(), name, 4096))
        originalPath = DecodeFileName(std::string(name.begin(), name.end()));
    return true;
}
