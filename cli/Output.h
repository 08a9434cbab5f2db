#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace limitcalc::cli {

// Output gathered in memory and handed to a C stream in large blocks, so that
// a batch of many rows costs few writes; on a terminal each piece is written
// at once. Remembers the first failure to write.
class Output {
public:
    explicit Output(std::FILE* stream);

    // The text to append to; call Written() after each piece.
    std::string& Text() { return m_text; }
    // Writes the gathered text once it has grown past the block size.
    void Written();
    // Writes everything gathered and flushes the stream; false when any write
    // failed (errno tells why).
    bool Flush();
    // Whether a write has failed already.
    bool Failed() const { return m_failed; }

private:
    static constexpr std::size_t kBlock = 64 * 1024;

    std::FILE* m_stream;
    bool m_terminal;  // the stream is a terminal: no gathering
    std::string m_text;
    bool m_failed = false;
    int m_errno = 0;
};

// Writes a message and a newline to stderr at once, every control character
// of the message (a newline too) and any invalid UTF-8 made visible ("\x1b"),
// so that no text from the user can steer the terminal or fake a line.
void WriteError(std::string_view message);

}  // namespace limitcalc::cli
