// Files and folders: the program's directory, the player's folders, existence, folder scans,
// whole-file reads, replacing writes and writes of new files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The folder holding the running program, ending in '/', or the folder FixProgramDirectory set.
std::string ProgramDirectory();

// Makes ProgramDirectory return folder (ending in '/') until ReleaseProgramDirectory; for tests,
// so that what the program would write beside itself lands in a folder of the test's own.
void FixProgramDirectory(const std::string& folder);
void ReleaseProgramDirectory();

// True when a regular file (or a link to one) exists at the path.
bool FileExists(const std::string& path);
// True when a regular file (or a link to one) of at most maximum bytes exists at the path.
bool FileExistsWithin(const std::string& path, uint64_t maximum);

// Names (not paths) of the regular files in a folder whose names end in the suffix, in the order
// the file system returns them. Empty when the folder cannot be read.
std::vector<std::string> ListFolder(const std::string& folder, const std::string& suffix);

// The longest file name (in bytes) the file systems here hold.
constexpr size_t kLongestFileName = 255;

// The player's folders for pictures, most fitting first, each an existing folder ending in '/':
// the pictures folder of the desktop (XDG_PICTURES_DIR in $XDG_CONFIG_HOME/user-dirs.dirs), then
// the home folder ($HOME). Empty when neither is there.
std::vector<std::string> PictureFolders();

// The program's own state folder, ending in '/': "kaleidra" in $XDG_STATE_HOME, or in
// $HOME/.local/state when that is unset or not absolute; made (for the user alone) where missing.
// Empty when it cannot be made.
std::string StateFolder();

// Removes a file; true when it is gone (also when it was never there).
bool RemoveFile(const std::string& path);

// Opens the file at path (made for the user alone where missing) and locks it, for this process
// alone, until ReleaseLock; the lock goes with the process however it ends. The descriptor, or -1
// when another process holds the lock or the file cannot be opened.
int HoldLock(const std::string& path);
void ReleaseLock(int lock);

// True when both paths name the same existing folder, whichever way they reach it.
bool IsSameFolder(const std::string& first, const std::string& second);

// Reads the whole of a regular file; false when it cannot be opened or read, is not a regular
// file (a pipe would block), or is larger than maximum bytes (refused before any memory is taken).
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maximum);

// Reads the first bytes of a regular file into block, zero beyond the end of a shorter file.
// False, and the block zero, when the file cannot be opened or read or is not a regular file.
bool ReadFileHead(const std::string& path, uint8_t* block, size_t size);

// Writes the bytes to a temporary file beside the target and renames it over the target only once
// it is complete and on the disk, so a failed write never destroys an existing file, and flushes
// the folder, so that a save reported done outlasts a power cut. What the player set on the file
// stays: a replaced file keeps its permissions (a new one gets 0666 less the creation mask); a
// file the player may not write, or no one may, is refused, as is anything but a regular file;
// a symbolic link is written through, the file it ends at (made if missing) being replaced in its
// own folder. A hard link does not stay: the name saved to gets a new file, and the file's other
// names keep its earlier content (replacing in place could leave a half-written file). A save cut
// short leaves no temporary file where the file system has unnamed files; elsewhere, the next save
// to that folder removes it. False on any failure; the earlier file is then as it was, unless only
// the flush of the folder failed (the disk failing), after which the new file may not outlast a
// power cut.
bool WriteFileReplacing(const std::string& path, const uint8_t* bytes, size_t size);

// Writes the bytes as a new file of the folder, never replacing or changing an existing one: under
// name, or when that is taken under the first free "stem (2).ext", "stem (3).ext", ... (the stem
// shortened where the number would make the name too long). The file is complete before it gets
// its name, and is readable by everyone but executable by no one (0644 less the creation mask).
// Returns the path written; empty, with nothing left behind, when the name is no plain file name,
// is too long for the folder's file system, or the folder cannot be written.
std::string WriteNewFile(const std::string& folder, const std::string& name, const uint8_t* bytes, size_t size);

// Makes the two writes above use named temporary files, as they do where the file system has no
// unnamed ones, until ReleaseNamedTemporaryFiles; for tests of that way.
void FixNamedTemporaryFiles();
void ReleaseNamedTemporaryFiles();
