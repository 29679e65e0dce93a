// CDocument: a document stored in one file. Keeps the modified flag, the title and the file's
// path, and runs the open, save, save-as and save-question steps; the subclass turns its
// content into bytes and back.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CWinApp;
class QWidget;

// A file name's bytes as text and back, losslessly: a byte that is no part of valid UTF-8 stands
// as the lone surrogate U+DC80 + (byte - 0x80), so a name that Qt would decode with replacement
// characters still opens the file it names.
QString DecodeFileName(const std::string& bytes);
std::string EncodeFileName(const QString& name);
// A file name made absolute against the working directory and cleaned, as text alone: QFileInfo
// would pass it through the locale's encoding, which replaces those bytes.
QString AbsoluteFileName(const QString& name);

// What the document string of a template says: "title\nname\nnew name\nfilter\n.ext\n...".
struct CDocTemplate {
    explicit CDocTemplate(const QString& documentString);
    QString newName;      // the title of a document never saved
    QString filterName;   // "Kaleidra ﾌｧｲﾙ (*.djs)"
    QString extension;    // ".djs"
    // The file dialogs' filter: this kind of file, then every file.
    QString Filter() const;
};

class CDocument {
public:
    explicit CDocument(const CDocTemplate& documentTemplate) : documentTemplate(documentTemplate) {}
    virtual ~CDocument() = default;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    // Makes this the new document: forgets the file and clears the modified flag. Subclasses run
    // their own steps around it; false when no new document was made.
    virtual bool OnNewDocument();
    // Reads the file at path into the document; on failure shows the document's message, changes
    // nothing and returns false.
    bool OnOpenDocument(QString path, QWidget* owner);
    // Writes the document through a temporary file beside path, renamed over it only once
    // complete. On failure says so and leaves any earlier file as it was.
    bool OnSaveDocument(const QString& path, QWidget* owner);
    // Save: to the document's file, or through the save-as dialog when it has none.
    bool DoFileSave(QWidget* owner);
    // Save as: always asks for a name. False when cancelled or failed.
    bool DoSaveAs(QWidget* owner);
    // Before the document is replaced or closed: asks whether to save a modified document.
    // False when the user cancels or the save fails.
    bool SaveModified(QWidget* owner);

    bool IsModified() const { return modified; }
    void SetModifiedFlag(bool flag = true) { modified = flag; }
    const QString& GetTitle() const { return title; }
    void SetTitle(const QString& text) { title = text; }
    const QString& GetPathName() const { return pathName; }
    // Records the document's file; the title becomes the file's name.
    void SetPathName(const QString& path);

    const CDocTemplate& documentTemplate;
    // Told of every file the document is saved to, which joins its recent-file list.
    CWinApp* application = nullptr;

protected:
    // The document's file content; false when it cannot be written.
    virtual bool Store(std::vector<uint8_t>& bytes) = 0;
    // Takes a file's content; empty on success, else the message to show (nothing changed).
    virtual QString Load(const uint8_t* bytes, size_t size) = 0;
    // The message for a file that cannot be read at all.
    virtual QString OpenFailedMessage() const = 0;
    // Files larger than this are refused before they are read.
    virtual size_t LargestFile() const = 0;
    // The document's unsaved changes are saved or given up (the save question answered No):
    // nothing of them needs keeping elsewhere any more.
    virtual void OnChangesSettled() {}

private:
    bool modified = false;
    QString title;
    QString pathName;
};
