// The JPEG library's warnings, caught on the decoding thread. Qt's JPEG reader decodes a picture
// whose data is damaged or stops early with grey where data is missing, and says so only to the
// message handler: the warnings are what tells such a picture from a whole one.
#pragma once

// While an object lives, the messages of Qt's JPEG reader on the thread that made it are caught
// instead of printed. Thumbnails decode on a worker thread beside the user-interface thread, so
// each thread catches only its own. The first object installs a message handler, which passes
// every other message on to the handler before it, and keeps the reader's warnings on even where
// the logging rules turn them off.
class CJpegWarnings {
public:
    CJpegWarnings();
    ~CJpegWarnings();
    CJpegWarnings(const CJpegWarnings&) = delete;
    CJpegWarnings& operator=(const CJpegWarnings&) = delete;

    // True when the reader warned: the library found data damaged or missing ("Corrupt JPEG data:
    // premature end of data segment", "Premature end of JPEG file") or something it does not know.
    // The library passes on only the first warning of a picture, so any warning counts.
    bool Warned() const { return warned; }

private:
    bool warned = false;
    bool* outer;  // where the thread caught before this object, if anywhere
};
