// Which picture format a file holds, told from its first bytes alone, never from its name.
#pragma once

#include <cstddef>
#include <cstdint>

enum class PictureKind { Unknown, Png, Jpeg, Gif, WebP, Tiff, Bmp };

// How many of the first bytes IdentifyKind looks at; a shorter file passes what it has.
constexpr size_t kSignatureBytes = 32;

PictureKind IdentifyKind(const uint8_t* head, size_t count);

// The name of Qt's reader for the kind, so that Qt never guesses the format itself.
const char* ReaderName(PictureKind kind);
