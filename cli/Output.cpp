/*
 * Text gathers in m_text until Written() or Flush() passes it to stdio; after the first failure,
 * later text is discarded unwritten.
 */
#include "Output.h"

#include <unistd.h>

#include <cerrno>

#include "VisibleText.h"

namespace limitcalc::cli {

Output::Output(std::FILE* stream) : m_stream(stream), m_terminal(isatty(fileno(stream)) == 1) {
    // The spare quarter (80 KiB for a 64 KiB block) lets a piece of up to 16 KiB overshoot without
    // reallocation.
    m_text.reserve(kBlock + kBlock / 4);
}

void Output::Written() {
    if (m_terminal) {
        Flush();  // line by line on a terminal, as stdio does there
    } else if (m_text.size() >= kBlock) {
        if (!m_failed && std::fwrite(m_text.data(), 1, m_text.size(), m_stream) != m_text.size()) {
            m_failed = true;
            m_errno = errno;
        }
        // Emptied even after a failure, so memory stays bounded.
        m_text.clear();
    }
}

bool Output::Flush() {
    if (!m_failed && !m_text.empty() &&
        std::fwrite(m_text.data(), 1, m_text.size(), m_stream) != m_text.size()) {
        m_failed = true;
        m_errno = errno;
    }
    m_text.clear();
    if (!m_failed && std::fflush(m_stream) != 0) {
        m_failed = true;
        m_errno = errno;
    }
    // Later calls may have changed errno since the first failure, perhaps in an earlier Written().
    if (m_failed) errno = m_errno;
    return !m_failed;
}

void WriteError(std::string_view message) {
    std::string line;
    line.reserve(message.size() + 1);
    AppendVisible(line, message);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace limitcalc::cli
