#pragma once

// The part of the C library's character-set conversion that the terminal
// tool uses, for Windows, whose C runtime has none: UTF-16 (little- or
// big-endian) to UTF-8, with glibc's iconv results. A conversion stops with
// (size_t)-1 and errno EILSEQ at an unpaired surrogate, EINVAL at a
// character cut off by the end of the input, E2BIG where the next character
// does not fit the output; *in and *out then point past what was converted.
// iconv_open gives (iconv_t)-1 with errno EINVAL for any other pair.

#include <cstddef>

typedef void* iconv_t;

iconv_t iconv_open(const char* to, const char* from);
std::size_t iconv(iconv_t descriptor, char** in, std::size_t* inLeft, char** out,
                  std::size_t* outLeft);
int iconv_close(iconv_t descriptor);
