/*
 * Converts UTF-16 text to UTF-8 one character at a time behind the POSIX iconv calls. A descriptor
 * is just the address of one of two static objects holding the byte order, so opening allocates
 * nothing and closing releases nothing. The loop decodes a character, encodes it into a local
 * buffer, and moves the caller's pointers and counts only once all its bytes fit.
 */
#include "iconv.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// The two conversions there are; a descriptor points at one of them.
struct Conversion {
    bool littleEndian;
};
Conversion fromLittleEndian{true};
Conversion fromBigEndian{false};

// Reads byte by byte, so neither alignment nor the host's byte order matters: AC 20 gives 0x20AC
// when little. The unsigned casts stop bytes from 0x80 up being sign-extended.
std::uint32_t Unit(const char* at, bool little) {
    const auto low = static_cast<unsigned char>(at[little ? 0 : 1]);
    const auto high = static_cast<unsigned char>(at[little ? 1 : 0]);
    return static_cast<std::uint32_t>(high) << 8 | low;
}

std::size_t Fail(int why) {
    errno = why;
    return static_cast<std::size_t>(-1);
}

}  // namespace

// Names must match exactly, case included: "utf-8" is refused.
iconv_t iconv_open(const char* to, const char* from) {
    if (std::strcmp(to, "UTF-8") == 0 && std::strcmp(from, "UTF-16LE") == 0)
        return &fromLittleEndian;
    if (std::strcmp(to, "UTF-8") == 0 && std::strcmp(from, "UTF-16BE") == 0) return &fromBigEndian;
    errno = EINVAL;
    return reinterpret_cast<iconv_t>(-1);
}

int iconv_close(iconv_t) { return 0; }

std::size_t iconv(iconv_t descriptor, char** in, std::size_t* inLeft, char** out,
                  std::size_t* outLeft) {
    if (in == nullptr || *in == nullptr) return 0;  // no shift state to reset
    const bool little = static_cast<Conversion*>(descriptor)->littleEndian;
    while (*inLeft > 0) {
        if (*inLeft < 2) return Fail(EINVAL);
        std::uint32_t code = Unit(*in, little);
        std::size_t used = 2;
        if (code >= 0xDC00 && code <= 0xDFFF) return Fail(EILSEQ);
        if (code >= 0xD800 && code <= 0xDBFF) {
            // *in still points at the high surrogate, so a caller can append the missing bytes and
            // retry.
            if (*inLeft < 4) return Fail(EINVAL);
            const std::uint32_t low = Unit(*in + 2, little);
            if (low < 0xDC00 || low > 0xDFFF) return Fail(EILSEQ);
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            used = 4;
        }
        unsigned char bytes[4];
        std::size_t length = 0;
        if (code < 0x80) {
            bytes[length++] = static_cast<unsigned char>(code);
        } else if (code < 0x800) {
            bytes[length++] = static_cast<unsigned char>(0xC0 | code >> 6);
            bytes[length++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            bytes[length++] = static_cast<unsigned char>(0xE0 | code >> 12);
            bytes[length++] = static_cast<unsigned char>(0x80 | (code >> 6 & 0x3F));
            bytes[length++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        } else {
            bytes[length++] = static_cast<unsigned char>(0xF0 | code >> 18);
            bytes[length++] = static_cast<unsigned char>(0x80 | (code >> 12 & 0x3F));
            bytes[length++] = static_cast<unsigned char>(0x80 | (code >> 6 & 0x3F));
            bytes[length++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        }
        // Tested before the copy, so no partial character is written and a call with more room
        // resumes here.
        if (*outLeft < length) return Fail(E2BIG);
        std::memcpy(*out, bytes, length);
        *out += length;
        *outLeft -= length;
        *in += used;
        *inLeft -= used;
    }
    return 0;
}
