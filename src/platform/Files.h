// Files and folders: the program's directory, existence, folder scans, whole-file reads and
// replacing writes.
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

// Names (not paths) of the regular files in a folder whose names end in the suffix, in the order
// the file system returns them. Empty when the folder cannot be read.
std::vector<std::string> ListFolder(const std::string& folder, const std::string& suffix);

// Reads the whole of a regular file; false when it cannot be opened or read, is not a regular
// file (a pipe would block), or is larger than maximum bytes (refused before any memory is taken).
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maximum);

// Reads the first bytes of a regular file into block, zero beyond the end of a shorter file.
// False when the file cannot be opened or is not a regular file.
bool ReadFileHead(const std::string& path, uint8_t* block, size_t size);

// Writes the bytes to a temporary file beside the target and renames it over the target only once
// it is complete, so a failed write never destroys an existing file. False on any failure.
bool WriteFileReplacing(const std::string& path, const uint8_t* bytes, size_t size);
