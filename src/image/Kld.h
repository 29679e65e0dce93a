// The cipher picture format: a clear 276-byte header ("KLDF", version, grid, the picture's file
// name) followed by the picture file's bytes XORed with a keystream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "image/DibImage.h"

constexpr size_t kKldHeaderSize = 276;
constexpr size_t kKldNameSize = 260;
constexpr int32_t kKldVersion = 1;
// A cipher file holds one picture file: larger ones are refused before they are read.
constexpr size_t kKldLargestFile = kKldHeaderSize + kLargestPictureFile;
// The keystream's start value, shared by the writer and every reader.
constexpr uint32_t KLD_SEED = 0x4B4C4446u;

// The clear header, decoded.
struct KldHeader {
    int32_t version = 0;
    int32_t columns = 0;
    int32_t rows = 0;
    std::string sourceName;  // up to its first NUL within the 260 bytes
};

// Decodes the header of a whole cipher file; false when the file is shorter than the header or
// its magic or version is wrong.
bool KldReadHeader(const uint8_t* file, size_t size, KldHeader& header);

// The keystream generator: x <- x * 1566083941 + 1, one step per byte, XOR with the low byte.
// Enciphering and deciphering are the same call. state starts at KLD_SEED and is left at the
// last value drawn.
void KldScramble(uint8_t* bytes, size_t count, uint32_t& state);

// Decodes a whole cipher file held in memory: reads its header and deciphers the payload (the
// bytes after the header) in place with a keystream of its own, so it may run on any thread and
// writes no file. False, and nothing deciphered, when the header is refused.
bool KldDecode(uint8_t* file, size_t size, KldHeader& header);

enum class KldWriteResult {
    Written,
    SourceUnreadable,
    TargetUnwritable,
    NameUnusable,  // the source's file name does not fit the header with its NUL
};

// The converter's run command: wraps the source file, enciphered, behind a header holding the
// grid and the source's lower-cased file name. The target is replaced only once it is complete.
// Runs on the user-interface thread: it uses random stream 0.
KldWriteResult KldWrite(const std::string& sourcePath, const std::string& targetPath, int32_t columns,
                        int32_t rows);

// Called when a cipher puzzle is completed: writes the deciphered picture as a new file under its
// stored name (or "name (2).ext", ... when that is taken) beside the cipher file, or when that
// folder cannot be written into the player's picture folders; never into the program's folder,
// and never over an existing file. The name and the bytes come from whoever made the file, so
// only a picture is restored: a plain file name with an extension that an installed plug-in
// reads, and a payload that a plug-in decodes. Returns the path written, or empty when nothing
// was written. Uses random stream 0.
std::string KldRestoreSource(const std::string& kldPath);
