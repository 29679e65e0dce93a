// Little-endian 16- and 32-bit values at a byte address, as every file format of the program stores
// them. Byte by byte, so that any address and any host byte order work; the caller has checked that
// the bytes are there.
#pragma once

#include <cstdint>

inline uint16_t ReadUint16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

inline int16_t ReadInt16(const uint8_t* bytes)
{
    return static_cast<int16_t>(ReadUint16(bytes));
}

inline uint32_t ReadUint32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

inline int32_t ReadInt32(const uint8_t* bytes)
{
    return static_cast<int32_t>(ReadUint32(bytes));
}

inline void WriteUint16(uint8_t* bytes, uint16_t value)
{
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}

inline void WriteUint32(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline void WriteInt32(uint8_t* bytes, int32_t value)
{
    WriteUint32(bytes, static_cast<uint32_t>(value));
}
