// The cipher picture format: a clear 276-byte header ("KLDF", version, grid, the picture's file
// name) followed by the picture file's bytes XORed with a keystream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kKldHeaderSize = 276;
constexpr size_t kKldNameSize = 260;
constexpr int32_t kKldVersion = 1;
// The plug-in interface counts a picture's bytes in 32 bits, so no larger payload can be decoded;
// larger files are refused before they are read.
constexpr size_t kKldLargestFile = kKldHeaderSize + 0x7FFFFFFF;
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

// Called when a cipher puzzle is completed: writes the deciphered picture into the program's
// directory under its stored name, replacing a file of that name. Returns the path written, or
// empty when the file is no cipher file, its stored name could leave that directory, or the
// write failed (an existing file is then untouched). Uses random stream 0.
std::string KldRestoreSource(const std::string& kldPath);
