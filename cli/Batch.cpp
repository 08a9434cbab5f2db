#include "Batch.h"

#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>

#include "Failures.h"
#include "Json.h"
#include "Messages.h"
#include "MeterReadings.h"
#include "NumberText.h"
#include "Session.h"
#include "VisibleText.h"
#ifdef _WIN32
#include "RegionalSettings.h"
#endif
#include "Words.h"

namespace limitcalc::cli {

// ---- Reading CSV --------------------------------------------------------------

namespace {
constexpr std::size_t kBlock = 64 * 1024;

// The reasons for a malformed record, which the error column of the tool's
// own output holds; they are looked for when that output is read again.
constexpr const char* kQuoteInside = TrLater("quote inside a field that does not begin with one");
constexpr const char* kTextAfterQuote = TrLater("text after the closing quote of a field");
constexpr const char* kFieldTooLong = TrLater("field longer than 1 MiB");
constexpr PluralTexts kMiscounted =
    TrLaterN("%1$s field where the header has %2$s", "%1$s fields where the header has %2$s");

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimmedBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Whether a field is empty or blanks (spaces, tabs).
bool IsBlankText(std::string_view text) { return TrimmedBlanks(text).empty(); }
}  // namespace

CsvReader::CsvReader(std::FILE* stream, std::function<void()> beforeRead, Encoding encoding)
    : m_stream(stream),
      m_descriptor(fileno(stream)),
      m_beforeRead(std::move(beforeRead)),
      m_buffer(kBlock),
      m_encoding(encoding) {
    SetSeparator(',');
}

void CsvReader::SetSeparator(char separator) {
    m_separator = separator;
    m_endsPlainRun.fill(false);
    for (const char c : {'"', '\n', '\r', separator}) {
        m_endsPlainRun[static_cast<unsigned char>(c)] = true;
    }
}

CsvReader::~CsvReader() {
    if (m_converter != nullptr) iconv_close(static_cast<iconv_t>(m_converter));
}

std::size_t CsvReader::ReadRaw(char* into, std::size_t capacity) {
    if (m_readErrno != 0) return 0;
    if (m_beforeRead) m_beforeRead();
    if (m_descriptor >= 0) {
        // read(2) gives what has arrived, where fread would wait for a whole
        // block: rows typed or piped slowly are answered as they come.
        ssize_t got = 0;
        do {
            got = read(m_descriptor, into, capacity);
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            m_readErrno = errno;
            return 0;
        }
        return static_cast<std::size_t>(got);
    }
    const std::size_t got = std::fread(into, 1, capacity, m_stream);
    if (got == 0 && std::ferror(m_stream)) m_readErrno = errno != 0 ? errno : EIO;
    return got;
}

bool CsvReader::ReadMore() {
    if (m_atEnd) return false;
    if (m_buffer.size() - m_end < kBlock / 4) m_buffer.resize(m_end + kBlock);
    char* into = m_buffer.data() + m_end;
    const std::size_t capacity = m_buffer.size() - m_end;
    std::size_t got = 0;
    if (m_decoding == Decoding::Direct || m_decoding == Decoding::Undecided) {
        got = m_rawAtEnd ? 0 : ReadRaw(into, capacity);
    } else {
        for (;;) {
            if (m_rawEnd > 0 || m_rawAtEnd) {
                got = Decode(into, capacity);
                if (got > 0 || m_readErrno != 0) break;
            }
            if (m_rawAtEnd) {
                if (m_rawEnd > 0) m_readErrno = EILSEQ;  // the file ends inside a character
                break;
            }
            const std::size_t read = ReadRaw(m_raw.data() + m_rawEnd, m_raw.size() - m_rawEnd);
            if (read == 0) m_rawAtEnd = true;
            m_rawEnd += read;
        }
    }
    if (got == 0) {
        m_atEnd = true;
        return false;
    }
    m_end += got;
    if (m_decoding == Decoding::Undecided) Decide(m_end - got);
    return true;
}

namespace {

// The position of the first byte of 0x80 or more, or `size`.
std::size_t FirstBeyondAscii(const char* bytes, std::size_t size) {
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + i, 8);
        if ((word & 0x8080808080808080ULL) != 0) break;
    }
    while (i < size && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
    return i;
}

// The characters of Windows-1252 from 0x80 to 0x9F; the five bytes it leaves
// unassigned are read as the C1 controls of the same value, as Windows does.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

std::size_t CsvReader::Decode(char* into, std::size_t capacity) {
    std::size_t got = 0;
    std::size_t taken = 0;
    switch (m_decoding) {
        case Decoding::Direct:
        case Decoding::Undecided:
            break;  // read into the buffer as they are
        case Decoding::Windows1252:
            return DecodeWindows1252(into, capacity);
        case Decoding::Utf16: {
            char* in = m_raw.data();
            std::size_t inLeft = m_rawEnd;
            char* out = into;
            std::size_t outLeft = capacity;
            const std::size_t converted =
                iconv(static_cast<iconv_t>(m_converter), &in, &inLeft, &out, &outLeft);
            const int why = errno;
            got = capacity - outLeft;
            taken = m_rawEnd - inLeft;
            // Otherwise the rest is an incomplete character: read on.
            if (got == 0 && converted == static_cast<std::size_t>(-1) && why == EILSEQ) {
                m_readErrno = EILSEQ;
            }
            break;
        }
    }
    std::memmove(m_raw.data(), m_raw.data() + taken, m_rawEnd - taken);
    m_rawEnd -= taken;
    return got;
}

void CsvReader::Decide(std::size_t from) {
    const std::size_t first = from + FirstBeyondAscii(m_buffer.data() + from, m_end - from);
    if (first == m_end) return;  // ASCII so far
    // The deciding character whole, as far as the file goes: as many bytes
    // as its first says, unless one already read is no continuation (so that
    // a line typed on a terminal is answered once it is in).
    const auto lead = static_cast<unsigned char>(m_buffer[first]);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 1;
    const auto continues = [&] {
        for (std::size_t k = first + 1; k < m_end; ++k) {
            if ((static_cast<unsigned char>(m_buffer[k]) & 0xC0) != 0x80) return false;
        }
        return true;
    };
    while (m_end - first < length && !m_rawAtEnd && continues()) {
        if (m_buffer.size() - m_end < 4) m_buffer.resize(m_end + kBlock);
        const std::size_t got = ReadRaw(m_buffer.data() + m_end, m_buffer.size() - m_end);
        if (got == 0) m_rawAtEnd = true;
        m_end += got;
    }
    if (Utf8SequenceLength(std::string_view(m_buffer.data() + first, m_end - first), 0) != 0) {
        m_decoding = Decoding::Direct;
        return;
    }
    // The line of the character: the lines taken before it and those in the
    // buffer before it.
    const long long line =
        m_line + std::count(m_buffer.data() + m_pos, m_buffer.data() + first, '\n');
    m_notice = std::to_string(line) + ": " +
               Tr("the text is not UTF-8, so the file is read as Windows-1252 (--encoding "
                  "chooses another)");
    // The bytes from it on are converted, and all those read after them.
    m_decoding = Decoding::Windows1252;
    m_rawEnd = m_end - first;
    m_raw.resize(std::max(kBlock, m_rawEnd));
    std::memcpy(m_raw.data(), m_buffer.data() + first, m_rawEnd);
    m_end = first;
    if (m_buffer.size() - m_end < kBlock / 4) m_buffer.resize(m_end + kBlock);
    m_end += DecodeWindows1252(m_buffer.data() + m_end, m_buffer.size() - m_end);
}

std::size_t CsvReader::DecodeWindows1252(char* into, std::size_t capacity) {
    const auto* const raw = reinterpret_cast<const unsigned char*>(m_raw.data());
    char* out = into;
    char* const end = into + capacity;
    std::size_t i = 0;
    for (; i < m_rawEnd && end - out >= 3; ++i) {
        const unsigned char byte = raw[i];
        if (byte < 0x80) {
            *out++ = static_cast<char>(byte);
            continue;
        }
        const unsigned code = byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
        if (code < 0x800) {
            *out++ = static_cast<char>(0xC0 | (code >> 6));
        } else {
            *out++ = static_cast<char>(0xE0 | (code >> 12));
            *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        }
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    std::memmove(m_raw.data(), m_raw.data() + i, m_rawEnd - i);
    m_rawEnd -= i;
    return static_cast<std::size_t>(out - into);
}

bool CsvReader::OpenUtf16(bool littleEndian) {
    const iconv_t converter = iconv_open("UTF-8", littleEndian ? "UTF-16LE" : "UTF-16BE");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        m_error = Format(Tr("the file is UTF-16, which cannot be converted here (%s); save it "
                            "as UTF-8"),
                         {std::strerror(errno)});
        return false;
    }
    m_converter = converter;
    return true;
}

int CsvReader::Get() {
    if (m_pos == m_end) {
        if (!m_marked) m_pos = m_end = 0;
        if (!ReadMore()) return EOF;
    }
    return static_cast<unsigned char>(m_buffer[m_pos++]);
}

bool CsvReader::ReadFailed() {
    if (m_readErrno == 0) return false;
    if (m_readErrno == EILSEQ && m_decoding == Decoding::Utf16) {
        m_error =
            Tr("the file is not valid UTF-16 (an unpaired surrogate, or an odd byte at the end)");
    } else {
        m_error = Format(Tr("cannot read: %s"), {std::strerror(m_readErrno)});
    }
    return true;
}

bool CsvReader::Start() {
    // Enough bytes to see a byte order mark, or a file's signature.
    while (m_end < 4 && ReadMore()) {
    }
    if (ReadFailed()) return false;
    const std::string_view start(m_buffer.data(), m_end);
    const auto zero = [&](std::size_t i) { return i < start.size() && start[i] == '\0'; };
    std::size_t mark = 0;  // the byte order mark's length
    Decoding decoding = Decoding::Undecided;
    if (start.starts_with("\xEF\xBB\xBF")) {
        m_utf8Mark = true;
        mark = 3;
        decoding = Decoding::Direct;
    } else if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) {
        // "Unicode text" as spreadsheets save it: UTF-16 with its mark.
        mark = 2;
        decoding = Decoding::Utf16;
    }
    // Without a mark, UTF-16 text of ASCII has every other byte 0.
    const bool little = mark == 2 ? start[0] == '\xFF' : !zero(0);
    const bool utf16Unmarked = mark == 0 && start.size() >= 4 && zero(0) != zero(1) &&
                               zero(2) == zero(0) && zero(3) == zero(1);
    switch (m_encoding) {
        case Encoding::Automatic:
            if (start.starts_with("PK\x03\x04") || start.starts_with("\xD0\xCF\x11\xE0")) {
                // A zip (.ods, .xlsx) or a compound document (.xls).
                m_error =
                    Tr("this is a spreadsheet file (.ods, .xlsx or .xls), not CSV text: save it "
                       "as CSV in the spreadsheet");
                return false;
            }
            if (utf16Unmarked) {
                m_error =
                    Tr("the file is UTF-16 text without a byte order mark: give "
                       "--encoding=utf-16, or save it as CSV in UTF-8");
                return false;
            }
            break;
        case Encoding::Utf8:
            if (!m_utf8Mark) mark = 0;
            decoding = Decoding::Direct;
            break;
        case Encoding::Windows1252:
            m_utf8Mark = false;
            mark = 0;
            decoding = Decoding::Windows1252;
            break;
        case Encoding::Utf16:
            m_utf8Mark = false;
            if (decoding != Decoding::Utf16) mark = 0;
            decoding = Decoding::Utf16;
            break;
    }
    if (decoding == Decoding::Utf16 && !OpenUtf16(little)) return false;
    if (decoding == Decoding::Direct || decoding == Decoding::Undecided) {
        m_pos = mark;
        m_decoding = decoding;
        if (decoding == Decoding::Undecided) {
            m_rawAtEnd = m_atEnd;
            Decide(0);
        }
    } else {
        // The bytes read so far are converted, from after the mark.
        m_decoding = decoding;
        m_raw.resize(kBlock);
        m_rawEnd = m_end - mark;
        std::memcpy(m_raw.data(), m_buffer.data() + mark, m_rawEnd);
        m_rawAtEnd = m_atEnd;
        m_atEnd = false;
        m_pos = m_end = 0;
    }

    // A first line "sep=;" names the separator.
    if (!Mark()) return false;
    Unmark();
    std::string_view line(m_buffer.data() + m_pos, m_end - m_pos);
    line = line.substr(0, line.find_first_of("\r\n"));
    if (line.size() == 5 && (line.starts_with("sep=") || line.starts_with("SEP=")) &&
        line[4] != '"') {
        m_namedSeparator = line[4];
        SetSeparator(line[4]);
        m_pos += line.size();
        if (m_pos < m_end && m_buffer[m_pos] == '\r') ++m_pos;
        if (m_pos < m_end && m_buffer[m_pos] == '\n') ++m_pos;
        ++m_line;
    }
    return true;
}

bool CsvReader::Mark() {
    if (m_pos > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_pos, m_end - m_pos);
        m_end -= m_pos;
        m_pos = 0;
    }
    m_marked = true;
    m_markLine = m_line;
    // Up to the first line feed outside quotes after some text (whatever the
    // separator, quotes open and close alike), or the end of the file.
    bool quoted = false;
    bool text = false;
    for (std::size_t i = 0;;) {
        for (; i < m_end; ++i) {
            const char c = m_buffer[i];
            if (c == '"') {
                quoted = !quoted;
                text = true;
            } else if (c == '\n' || c == '\r') {
                if (!quoted && text) return true;
            } else {
                text = true;
            }
        }
        if (m_end >= kMarkLimit) {
            m_error = Format(Tr("the header line is longer than %s KiB"),
                             {std::to_string(kMarkLimit / 1024)});
            m_recordLine = m_line;
            return false;
        }
        if (!ReadMore()) return !ReadFailed();
    }
}

void CsvReader::Rewind() {
    m_pos = 0;  // Mark() moved the marked record to the buffer's start
    m_line = m_markLine;
}

void CsvReader::AppendSpan(std::string& field, bool quoted) {
    const std::size_t start = m_pos - 1;  // the byte just taken
    const char* buffer = m_buffer.data();
    if (quoted) {
        while (m_pos < m_end && buffer[m_pos] != '"' && buffer[m_pos] != '\n') ++m_pos;
    } else {
        while (m_pos < m_end && !m_endsPlainRun[static_cast<unsigned char>(buffer[m_pos])]) ++m_pos;
    }
    field.append(buffer + start, m_pos - start);
}

bool CsvReader::Blank(const std::vector<std::string>& fields, std::size_t count) const {
    if (!m_discardedBlank) return false;
    const std::size_t kept = std::min(count, m_fieldLimit);
    for (std::size_t i = 0; i < kept; ++i) {
        if (!IsBlankText(fields[i])) return false;
    }
    return true;
}

void CsvReader::Fault(const char* what) {
    if (m_recordFault) return;
    m_recordFault = true;
    m_error = what;
    m_recordLine = m_line;
}

bool CsvReader::NextPlain(std::vector<std::string>& fields, std::size_t& count) {
    const char* const begin = m_buffer.data() + m_pos;
    if (m_pos == m_end || *begin == '\n' || *begin == '\r') return false;
    const auto* const lineEnd = static_cast<const char*>(std::memchr(begin, '\n', m_end - m_pos));
    if (lineEnd == nullptr) return false;  // the line goes on past what is read
    if (static_cast<std::size_t>(lineEnd - begin) > kFieldLimit) return false;  // may be too long
    std::size_t n = 0;
    for (const char* p = begin;;) {
        // The line feed ends the run at the latest.
        const char* const start = p;
        while (!m_endsPlainRun[static_cast<unsigned char>(*p)]) ++p;
        if (*p == '"' || *p == '\r') return false;
        const std::string_view text(start, static_cast<std::size_t>(p - start));
        if (n < m_fieldLimit) {
            if (fields.size() <= n) fields.emplace_back();
            fields[n].assign(text);
        } else if (m_discardedBlank && !IsBlankText(text)) {
            m_discardedBlank = false;
        }
        ++n;
        if (p == lineEnd) break;
        ++p;  // the separator
    }
    m_pos = static_cast<std::size_t>(lineEnd + 1 - m_buffer.data());
    count = n;
    m_recordLine = m_line;
    ++m_line;
    return true;
}

CsvReader::Result CsvReader::Next(std::vector<std::string>& fields, std::size_t& count) {
    count = 0;
    m_discardedBlank = true;
    m_discarded.clear();
    m_recordFault = false;
    if (NextPlain(fields, count)) return Result::Record;
    m_discardedBlank = true;
    const auto field = [&]() -> std::string& {
        std::string* f = &m_discarded;
        if (count < m_fieldLimit) {
            if (fields.size() <= count) fields.emplace_back();
            f = &fields[count];
        } else if (m_discardedBlank && !IsBlankText(m_discarded)) {
            m_discardedBlank = false;
        }
        f->clear();
        ++count;
        return *f;
    };

    // Lines with nothing on them are skipped. A line ends with LF, CR LF or
    // a CR alone (as old Mac programs end their lines).
    int c = Get();
    while (c == '\n' || c == '\r') {
        if (c == '\r') {
            const int next = Get();
            if (next != '\n' && next != EOF) Unget();
        }
        ++m_line;
        c = Get();
    }
    m_recordLine = m_line;
    if (c == EOF) return ReadFailed() ? Result::Failed : Result::End;

    std::string* current = &field();
    // A field past the limit costs its record: the text read of it is let go.
    const auto tooLong = [&](bool inQuotes) {
        current->clear();
        return SkipLongRecord(inQuotes);
    };
    const auto end = [&] {
        if (m_discardedBlank && !IsBlankText(m_discarded)) m_discardedBlank = false;
        return m_recordFault ? Result::BadRecord : Result::Record;
    };
    // As Get() gives it (a byte from 0 to 255), so that no separator is EOF.
    const int separator = static_cast<unsigned char>(m_separator);
    bool quoted = false;      // inside a quoted field
    bool wasQuoted = false;   // the field was quoted and its closing quote seen
    long long quoteLine = 0;  // where the open quoted field began
    for (;; c = Get()) {
        if (quoted) {
            if (c == EOF) {
                if (!ReadFailed()) {
                    m_error = Tr("quoted field not closed before the end of the file");
                    m_recordLine = quoteLine;
                }
                return Result::Failed;
            }
            if (c == '"') {
                const int next = Get();
                if (next == '"') {
                    *current += '"';
                    if (current->size() > kFieldLimit) return tooLong(true);
                    continue;
                }
                quoted = false;
                wasQuoted = true;
                if (next == EOF) {
                    c = EOF;
                } else {
                    Unget();
                    continue;
                }
            } else {
                if (c == '\n') ++m_line;
                AppendSpan(*current, true);
                if (current->size() > kFieldLimit) return tooLong(true);
                continue;
            }
        }
        if (c == separator) {
            current = &field();
            wasQuoted = false;
            continue;
        }
        if (c == '\n' || c == EOF) {
            if (c == '\n') ++m_line;
            if (c == EOF && ReadFailed()) return Result::Failed;
            return end();
        }
        // A fault of the record is noted and the record read on, the odd
        // character kept as data, so that the next record is found where a
        // spreadsheet would find it.
        if (c == '\r') {
            const int next = Get();
            if (next != '\n' && next != EOF) Unget();
            ++m_line;
            return end();
        }
        if (wasQuoted) {
            Fault(Tr(kTextAfterQuote));
            wasQuoted = false;
        }
        if (c == '"') {
            if (current->empty()) {
                quoted = true;
                quoteLine = m_line;
            } else {
                Fault(Tr(kQuoteInside));
                *current += '"';
            }
            continue;
        }
        AppendSpan(*current, false);
        if (current->size() > kFieldLimit) return tooLong(false);
    }
}

CsvReader::Result CsvReader::SkipLongRecord(bool quoted) {
    m_recordFault = true;
    m_error = Tr(kFieldTooLong);
    m_recordLine = m_line;
    // The fields read so far stay; the long one and the rest of the record
    // are passed over as they come, kept nowhere, up to the record's end.
    const auto separator = static_cast<unsigned char>(m_separator);
    bool fieldStart = false;
    for (;;) {
        const int c = Get();
        if (c == EOF) return ReadFailed() ? Result::Failed : Result::BadRecord;
        if (quoted) {
            if (c == '"') {
                const int next = Get();
                if (next != '"') {
                    quoted = false;
                    if (next != EOF) Unget();
                }
            } else if (c == '\n') {
                ++m_line;
            }
            continue;
        }
        if (c == '\n' || c == '\r') {
            if (c == '\r') {
                const int next = Get();
                if (next != '\n' && next != EOF) Unget();
            }
            ++m_line;
            return Result::BadRecord;
        }
        if (c == '"' && fieldStart) quoted = true;
        fieldStart = c == separator;
    }
}

// ---- The batch ----------------------------------------------------------------

namespace {

constexpr std::string_view kProgram = "limitcalc-cli: ";

// The columns the tool writes after the input columns: the window's five
// texts, the figures behind them, and the error.
constexpr std::size_t kTextColumns = 5;
constexpr std::size_t kFigureColumns = 8;

// More columns than a header can name without naming one twice: the
// inputs, "name" and the result columns, with room to spare.
constexpr std::size_t kHeaderFieldLimit = 64;

// The separators a header is tried with when no "sep=" line names one.
constexpr char kCandidates[] = {',', ';', '\t'};

// Whether a text holds a space that looks like a plain one or like none:
// U+00A0, U+202F, U+200B or U+FEFF.
bool HoldsInvisibleSpace(std::string_view text) {
    for (const std::string_view space :
         {"\xC2\xA0", "\xE2\x80\xAF", "\xE2\x80\x8B", "\xEF\xBB\xBF"}) {
        if (text.find(space) != std::string_view::npos) return true;
    }
    return false;
}

// Whether a text is a pattern's text with each "%N$s" a run of digits.
//   ("3 fields where the header has 2", "%1$s fields where the header has %2$s") -> true
bool MatchesCountPattern(std::string_view text, std::string_view pattern) {
    std::size_t t = 0;
    for (std::size_t p = 0; p < pattern.size();) {
        if (pattern.compare(p, 2, "%1") == 0 || pattern.compare(p, 2, "%2") == 0) {
            if (pattern.compare(p + 2, 2, "$s") != 0) return false;
            const std::size_t start = t;
            while (t < text.size() && text[t] >= '0' && text[t] <= '9') ++t;
            if (t == start) return false;
            p += 4;
            continue;
        }
        if (t == text.size() || text[t] != pattern[p]) return false;
        ++t;
        ++p;
    }
    return t == text.size();
}

// The tool's own reasons for a malformed record, as the error column of its
// output holds them: in English and in the language of the messages, which
// may have written the file.
struct RecordFaults {
    RecordFaults() {
        for (const char* fault : {kQuoteInside, kTextAfterQuote, kFieldTooLong}) {
            texts.emplace_back(fault);
            texts.emplace_back(Tr(fault));
        }
        for (const unsigned long count : {1UL, 2UL}) {
            counts.emplace_back(count == 1 ? kMiscounted.singular : kMiscounted.plural);
            counts.emplace_back(TrN(kMiscounted.singular, kMiscounted.plural, count));
        }
    }
    // Whether an error column's text is one of them: such a row was written
    // back as far as the header goes, so its fields are not the record's,
    // and the row keeps its reason when read again.
    bool Holds(std::string_view text) const {
        return std::find(texts.begin(), texts.end(), text) != texts.end() ||
               std::any_of(counts.begin(), counts.end(), [&](const std::string& pattern) {
                   return MatchesCountPattern(text, pattern);
               });
    }
    std::vector<std::string> texts;
    std::vector<std::string> counts;
};

// Whether a field of the CSV output goes in quotes: when it holds a comma, a
// semicolon, a tab, a quote or a line break, whatever the file's separator
// (a spreadsheet opening the file may split fields at any of the first
// three), or the separator itself.
bool NeedsQuotes(std::string_view text, char separator) {
    for (const char c : text) {
        if (c == ',' || c == ';' || c == '\t' || c == '"' || c == '\n' || c == '\r' ||
            c == separator) {
            return true;
        }
    }
    return false;
}

// Whether a byte of a field goes out as it is on the common path: printable
// ASCII that never needs quotes.
bool PlainByte(char c, char separator) {
    return c >= 0x20 && c < 0x7F && c != ',' && c != ';' && c != '"' && c != separator;
}

// A field of the CSV output, in quotes when NeedsQuotes says so (a quote
// doubled inside them), its text as AppendCsvText writes it.
void AppendCsvField(std::string& out, std::string_view text, char separator) {
    // The common case first, in one pass: printable ASCII that needs no
    // quotes is written as it is.
    if (std::all_of(text.begin(), text.end(),
                    [separator](char c) { return PlainByte(c, separator); })) {
        out.append(text);
        return;
    }
    if (!NeedsQuotes(text, separator)) {
        AppendCsvText(out, text);
        return;
    }
    out += '"';
    for (std::size_t start = 0;;) {
        const std::size_t quote = text.find('"', start);
        AppendCsvText(out, text.substr(start, quote - start));
        if (quote == std::string_view::npos) break;
        out += "\"\"";
        start = quote + 1;
    }
    out += '"';
}

}  // namespace

HeaderRow ReadHeaderRow(CsvReader& reader, const std::function<bool(std::string_view)>& known) {
    HeaderRow header;
    const auto fail = [&](std::string what) {
        header.error = std::move(what);
        header.line = reader.Line();
        header.fields.clear();
        return header;
    };
    if (!reader.Start() || !reader.Mark()) return fail(reader.Error());

    // How well one separator reads the header.
    struct Reading {
        CsvReader::Result result = CsvReader::Result::End;
        std::vector<std::string> fields;
        std::size_t count = 0;  // fields in the header, kept or not
        std::size_t known = 0;  // fields naming a column the tool knows
        std::size_t blank = 0;  // fields with no name (a spreadsheet's unnamed column)
    };
    const auto readWith = [&](char separator) {
        Reading reading;
        reader.Rewind();
        reader.SetSeparator(separator);
        // No header holds more columns than the tool knows; the fields of
        // one that does are not all kept.
        reader.SetFieldLimit(kHeaderFieldLimit);
        reading.result = reader.Next(reading.fields, reading.count);
        reading.fields.resize(std::min(reading.count, kHeaderFieldLimit));
        for (const std::string& field : reading.fields) {
            if (IsBlankText(field)) {
                ++reading.blank;
            } else if (known(field)) {
                ++reading.known;
            }
        }
        return reading;
    };

    // The separator is the one named, or the first candidate with which every
    // name is known; under a decimal comma a spreadsheet writes semicolons, so
    // they come first (a header of one name reads alike with all of them).
    const std::optional<char> named = reader.NamedSeparator();
    std::vector<char> candidates;
    if (named) {
        candidates.push_back(*named);
    } else {
        if (DecimalSeparator() == ',') candidates.push_back(';');
        for (const char c : kCandidates) {
            if (std::find(candidates.begin(), candidates.end(), c) == candidates.end()) {
                candidates.push_back(c);
            }
        }
    }
    // A title above the header: the first line that is not blank, when it
    // names no known column; its error stands if no header follows it.
    std::optional<HeaderRow> titleError;
    std::string title;
    std::optional<Reading> best;
    char bestSeparator = candidates.front();
    for (;;) {
        std::optional<Reading> first;  // of the first candidate, when it is not the best
        for (const char separator : candidates) {
            Reading reading = readWith(separator);
            if (reading.result == CsvReader::Result::End) {
                if (titleError) return *titleError;
                return fail(Tr("no header row (the file is empty)"));
            }
            if (reading.result == CsvReader::Result::Failed) {
                if (titleError) return *titleError;
                return fail(reader.Error());
            }
            const bool usable = reading.result == CsvReader::Result::Record;
            if (usable && reading.known > 0 && reading.known + reading.blank == reading.count) {
                best = std::move(reading);
                bestSeparator = separator;
                break;
            }
            if (usable && reading.known > 0 && (!best || reading.known > best->known)) {
                best = std::move(reading);
                bestSeparator = separator;
            } else if (!first) {
                first = std::move(reading);
            }
        }
        if (best) break;
        if (titleError && first->result != CsvReader::Result::Record) return *titleError;
        if (first->result == CsvReader::Result::BadRecord) {
            // The header is read with its first candidate, and has a quote out of place.
            readWith(candidates.front());
            return fail(reader.Error());
        }
        std::string seen;
        for (std::size_t i = 0; i < first->fields.size(); ++i) {
            if (i > 0) seen += candidates.front();
            seen += first->fields[i];
        }
        // A spreadsheet's empty row, separated by any of the candidates.
        const bool blank = std::all_of(seen.begin(), seen.end(), [&](char c) {
            return IsBlank(c) ||
                   std::find(candidates.begin(), candidates.end(), c) != candidates.end();
        });
        if (titleError && !blank) return *titleError;
        if (!titleError && !blank) {
            // The names in the language of the messages.
            std::string names;
            for (const std::string_view name : TemplateColumnNames(MessageLanguage())) {
                if (!names.empty()) names += ", ";
                names += name;
            }
            titleError =
                fail(named ? Format(Tr("no known column in the header '%1$s'; expected names among "
                                       "%2$s, separated by '%3$s' as its sep= line says"),
                                    {seen, names, std::string(1, *named)})
                           : Format(Tr("no known column in the header '%1$s'; expected names among "
                                       "%2$s, separated by commas, semicolons or tabs"),
                                    {seen, names}));
            header = HeaderRow{};
            // Without the empty cells a spreadsheet writes after it.
            const std::size_t end = seen.find_last_not_of(
                std::string(" \t") + std::string(candidates.begin(), candidates.end()));
            title = TrimmedBlanks(std::string_view(seen).substr(0, end + 1));
        }
        // On to the next line, which may be the header.
        readWith(candidates.front());
        reader.Unmark();
        reader.SetFieldLimit(static_cast<std::size_t>(-1));
        if (!reader.Mark()) {
            if (titleError) return *titleError;
            return fail(reader.Error());
        }
    }
    if (titleError) {
        header.notice = Format(
            Tr("the line '%s' names no known column and is skipped as a title above the header"),
            {title});
        header.noticeLine = titleError->line;
    }
    if (best->count > best->fields.size()) {
        return fail(Format(Tr("the header has %s columns, more than the tool knows"),
                           {std::to_string(best->count)}));
    }
    // Read once more with the separator taken, for the reader's place.
    readWith(bestSeparator);
    reader.Unmark();
    reader.SetFieldLimit(static_cast<std::size_t>(-1));
    header.separator = bestSeparator;
    header.fields = std::move(best->fields);
    header.line = reader.Line();
    return header;
}

namespace {

class Batch {
public:
    Batch(const Request& request, Output& out, std::string fileName)
        : m_base(request),
          m_row(request),
          m_out(out),
          m_fileName(std::move(fileName)),
          m_inputs(request.inputs),
          m_inputNames(request.inputs) {}

    int Run(std::FILE* stream);

private:
    // What a header column is to the batch.
    struct Column {
        std::string name;            // as the header writes it, blanks around removed
        std::string key;             // the name the tool knows it by, in English; "" for none
        std::optional<Input> input;  // the input it sets; none for "name" and result columns
        bool echoed = true;          // written back in the output (not a result column)
    };
    // The file is unusable: the message on stderr (and as JSON on stdout).
    int Malformed(long long line, const std::string& what);
    bool ReadHeader(CsvReader& reader);
    // The reader's notice on stderr, after the output so far.
    void Notice(CsvReader& reader);
    bool TakeHeader(long long line, const std::vector<std::string>& names);
    void WriteHeader();
    void WriteRow(long long row, const Outcome* outcome, const Failure* failure);
    // The echoed columns' texts of the current record.
    const std::string* EchoedFields();

    const Request& m_base;
    Request m_row;
    Output& m_out;
    std::string m_fileName;

    std::vector<Column> m_columns;
    std::vector<std::size_t> m_echoed;  // the echoed columns' positions
    // The columns an option of the command line overrides, with its input.
    std::vector<std::pair<std::size_t, Input>> m_overridden;
    bool m_echoAll = true;  // every column is echoed, in order
    std::optional<char> m_namedSeparator;
    bool m_utf8Mark = false;                     // the file began with a UTF-8 byte order mark
    std::optional<std::size_t> m_errorColumn;    // the tool's own "error" column read again
    std::optional<RecordFaults> m_recordFaults;  // what that column may hold
    char m_separator = ',';                      // of the output
    std::optional<Language> m_language;          // of the file's column names
    char m_decimal = '.';                        // of the output's figures
    bool m_quotedDecimal = false;                // a figure with a fraction is quoted
    // Whether the tool's own texts may hold the separator (one other than a
    // comma, a semicolon or a tab, named by a "sep=" line).
    bool m_ownTextsMayHoldSeparator = false;
    std::array<bool, 256> m_plainByte{};  // PlainByte for the output's separator
    std::optional<RowJsonWriter> m_json;
    std::vector<std::string> m_fields;
    std::vector<std::string> m_echoedFields;
    std::string m_line;  // a computed CSV row as it is laid out
    std::size_t m_count = 0;
    InputTexts m_inputs;
    InputNames m_inputNames;  // how a row's failure names the inputs
};

void Batch::Notice(CsvReader& reader) {
    m_out.Flush();  // after the rows before it, wherever the two streams go
    WriteError(std::string(kProgram) + m_fileName + ":" + reader.TakeNotice());
}

int Batch::Malformed(long long line, const std::string& what) {
    const std::string where =
        m_fileName + ":" + std::to_string(line) + ": " + ShortenedInTheMiddle(what);
    if (m_base.json) {
        m_out.Text() += FailureJson({"EBadFile", where, {}}, true);
        m_out.Written();
    }
    m_out.Flush();
    WriteError(std::string(kProgram) + where);
    return 2;
}

bool Batch::ReadHeader(CsvReader& reader) {
    const HeaderRow header = ReadHeaderRow(reader, [](std::string_view name) {
        return ColumnNamed(name).kind != ColumnMeaning::Kind::Unknown;
    });
    if (reader.HasNotice()) Notice(reader);
    if (!header.notice.empty()) {
        m_out.Flush();
        WriteError(std::string(kProgram) + m_fileName + ":" + std::to_string(header.noticeLine) +
                   ": " + ShortenedInTheMiddle(header.notice));
    }
    if (!header.error.empty()) {
        Malformed(header.line, header.error);
        return false;
    }
    m_utf8Mark = reader.Utf8Mark();
    m_namedSeparator = reader.NamedSeparator();
    m_separator = header.separator;
    // Figures are written with the locale's decimal separator, as the
    // spreadsheet of that locale reads them, unless the command line chooses
    // the output's dialect; one with a decimal comma is quoted in every
    // dialect (NeedsQuotes).
    m_decimal = DecimalSeparator();
    if (m_base.separator) m_separator = *m_base.separator;
    if (m_base.decimal) m_decimal = *m_base.decimal;
    m_quotedDecimal = m_decimal == ',' || m_decimal == ';' || m_decimal == m_separator;
    // The tool's own texts hold letters, digits, blanks, '=', '-' and the
    // decimal separator: a comma is looked for in them, and the separator
    // where it may be one of those.
    m_ownTextsMayHoldSeparator = m_separator != ',' && m_separator != ';' && m_separator != '\t';
    for (int c = 0; c < 256; ++c) m_plainByte[c] = PlainByte(static_cast<char>(c), m_separator);
    return TakeHeader(header.line, header.fields);
}

bool Batch::TakeHeader(long long line, const std::vector<std::string>& names) {
    std::vector<std::string> overrides;
    for (const std::string& field : names) {
        Column column;
        column.name = std::string(TrimmedBlanks(field));
        const ColumnMeaning meaning = ColumnNamed(field);
        column.key = meaning.canonical;
        if (!m_language) m_language = meaning.language;
        if (ColumnKey(field).empty()) {
            // A column without a name, as a spreadsheet writes one that was
            // left without a heading: carried through unread, as "name" is.
            m_columns.push_back(std::move(column));
            continue;
        }
        for (const Column& earlier : m_columns) {
            if (!column.key.empty() && earlier.key == column.key) {
                Malformed(line, Format(Tr("column '%s' given twice"), {column.name}));
                return false;
            }
        }
        if (meaning.kind == ColumnMeaning::Kind::Input) column.input = meaning.input;
        if (meaning.kind == ColumnMeaning::Kind::Result) {
            // The tool's own output read again: its results are made anew.
            column.echoed = false;
            if (column.key == "error") {
                m_errorColumn = m_columns.size();
                m_recordFaults.emplace();
            }
        } else if (meaning.kind == ColumnMeaning::Kind::Unknown) {
            // A space that shows as a plain one is named (stderr writes it
            // as \u00a0), lest the name look right.
            std::string what = Format(Tr("unknown column '%s'"), {column.name});
            if (HoldsInvisibleSpace(column.name)) {
                what = Format(Tr("unknown column '%s', which holds a no-break or invisible space; "
                                 "write the name with plain spaces"),
                              {column.name});
            }
            if (const auto closest = ClosestColumnName(column.name)) {
                what = Format(Tr("%1$s; did you mean %2$s?"), {what, *closest});
            }
            Malformed(line, what);
            return false;
        }
        if (column.input && m_base.inputs.Given(*column.input)) {
            // The command line's value holds for every row.
            overrides.push_back(
                Format(Tr("%1$s overrides the column '%2$s'"), {"--" + column.key, column.name}));
            m_overridden.emplace_back(m_columns.size(), *column.input);
            column.input.reset();
        }
        if (column.input) m_inputNames.Column(*column.input, column.name);
        m_columns.push_back(std::move(column));
    }
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        // JSON names every input it gives back: an unnamed column is left out.
        if (m_columns[i].echoed && !(m_base.json && m_columns[i].key.empty())) {
            m_echoed.push_back(i);
        }
    }
    m_echoAll = m_echoed.size() == m_columns.size();
    m_fields.resize(m_columns.size());
    // The notices come before any output, wherever the two streams go.
    for (const std::string& notice : overrides) {
        WriteError(std::string(kProgram) + ShortenedInTheMiddle(notice));
    }
    WriteHeader();
    return true;
}

void Batch::WriteHeader() {
    if (m_base.json) {
        std::vector<std::string> keys;
        for (const std::size_t i : m_echoed) keys.push_back(m_columns[i].key);
        m_json.emplace(keys);
        return;
    }
    std::string& out = m_out.Text();
    // A spreadsheet that wants a mark to read UTF-8 (and wrote one) gets one.
    if (m_utf8Mark) out += "\xEF\xBB\xBF";
    if (m_namedSeparator) {
        out += "sep=";
        out += m_separator;
        out += '\n';
    }
    for (const std::size_t i : m_echoed) {
        AppendCsvField(out, m_columns[i].name, m_separator);
        out += m_separator;
    }
    // In the file's language; a file whose names are in neither (its
    // columns unnamed) gets the messages' language.
    const std::vector<std::string_view>& results =
        ResultColumnNames(m_language.value_or(MessageLanguage()));
    for (std::size_t k = 0; k < results.size(); ++k) {
        if (k > 0) out += m_separator;
        AppendCsvField(out, results[k], m_separator);
    }
    out += '\n';
    m_out.Written();
}

const std::string* Batch::EchoedFields() {
    if (m_echoAll) return m_fields.data();
    m_echoedFields.resize(m_echoed.size());
    for (std::size_t k = 0; k < m_echoed.size(); ++k) {
        m_echoedFields[k].assign(m_fields[m_echoed[k]]);
    }
    return m_echoedFields.data();
}

void Batch::WriteRow(long long row, const Outcome* outcome, const Failure* failure) {
    std::string& out = m_out.Text();
    const std::string* fields = EchoedFields();
    if (m_base.json) {
        m_json->Append(out, row, fields, outcome, failure);
        m_out.Written();
        return;
    }
    const char separator = m_separator;
    if (failure) {
        for (std::size_t k = 0; k < m_echoed.size(); ++k) {
            AppendCsvField(out, fields[k], separator);
            out += separator;
        }
        out.append(kTextColumns + kFigureColumns, separator);
        AppendCsvField(out, failure->message, separator);
        out += '\n';
        m_out.Written();
        return;
    }

    // A computed row is laid out in the batch's own buffer, which only ever
    // grows, and appended in one piece: a row is some thirty pieces, and
    // appending each to the output costs more than the pieces themselves.
    const CalcState& state = outcome->state;
    const std::array<const std::string*, 5> texts{&outcome->impedanceLine, &outcome->totalPowerLine,
                                                  &outcome->thresholdLine, &outcome->attackLine,
                                                  &outcome->releaseLine};
    constexpr std::size_t kFigureBound = 24 + 3;  // WriteJsonNumber's longest, quotes, a separator
    std::size_t bound = kFigureColumns * kFigureBound + state.LevelUnit.size() + 3 + 1;
    for (std::size_t k = 0; k < m_echoed.size(); ++k) bound += fields[k].size() + 1;
    for (const std::string* text : texts) bound += text->size() + 3;
    if (m_line.size() < bound) m_line.resize(std::max(bound, 2 * m_line.size()));
    char* const line = m_line.data();
    char* p = line;

    for (std::size_t k = 0; k < m_echoed.size(); ++k) {
        // Printable ASCII without the separator or a quote goes out as it
        // is, copied as it is checked; any other field the long way, after
        // what is laid out so far.
        const std::string& field = fields[k];
        char* q = p;
        bool plain = true;
        for (const char c : field) {
            if (!m_plainByte[static_cast<unsigned char>(c)]) {
                plain = false;
                break;
            }
            *q++ = c;
        }
        if (plain) {
            p = q;
        } else {
            out.append(line, static_cast<std::size_t>(p - line));
            p = line;
            AppendCsvField(out, field, separator);
        }
        *p++ = separator;
    }
    // The tool's own texts hold no quote, no control character and no
    // semicolon; one is quoted where it holds a comma (a decimal comma), or
    // the separator where that may be in it.
    const auto own = [&](const std::string& text) {
        const bool quoted = std::memchr(text.data(), ',', text.size()) != nullptr ||
                            (m_ownTextsMayHoldSeparator &&
                             std::memchr(text.data(), separator, text.size()) != nullptr);
        if (quoted) *p++ = '"';
        std::memcpy(p, text.data(), text.size());
        p += text.size();
        if (quoted) *p++ = '"';
        *p++ = separator;
    };
    for (const std::string* text : texts) own(*text);
    const char decimal = m_decimal;
    const bool quotedDecimal = m_quotedDecimal;
    const auto figure = [&](std::optional<double> value) {
        if (value) {
            char* const start = p;
            p = WriteJsonNumber(p, *value);
            if (decimal != '.') {
                // A number holds at most one point.
                char* const point = std::find(start, p, '.');
                if (point != p) {
                    *point = decimal;
                    if (quotedDecimal) {
                        std::memmove(start + 1, start, static_cast<std::size_t>(p - start));
                        *start = '"';
                        p[1] = '"';
                        p += 2;
                    }
                }
            }
        }
        *p++ = separator;
    };
    figure(state.ResultingImpedance);
    figure(state.TotalPower);
    figure(state.ThresholdLevel);
    own(state.LevelUnit);
    figure(state.AttackMs);
    figure(state.ReleaseMs);
    figure(ThresholdVoltsRms(state));
    figure(SpeakerVoltsRms(state));
    *p++ = '\n';  // the error column stays empty
    out.append(line, static_cast<std::size_t>(p - line));
    m_out.Written();
}

int Batch::Run(std::FILE* stream) {
    // What is written is handed on whenever the reader must wait for more
    // input, so that a pipeline sees each row's answer once its row is in.
    CsvReader reader(
        stream, [this] { m_out.Flush(); }, m_base.encoding);
    if (!ReadHeader(reader)) return 2;
    // A record with more fields than the header is an error however long it
    // is: the fields past the header's are not kept.
    reader.SetFieldLimit(m_columns.size());

    Calculator calculator;
    Outcome outcome;
    Failure failure;
    int status = 0;
    for (long long row = 1;; ++row) {
        CsvReader::Result result = reader.Next(m_fields, m_count);
        if (reader.HasNotice()) Notice(reader);
        if (result == CsvReader::Result::End) {
            if (!m_out.Flush()) {
                WriteError(std::string(kProgram) +
                           Format(Tr("cannot write the output: %s"), {std::strerror(errno)}));
                return 1;
            }
            return status;
        }
        if (result == CsvReader::Result::Failed) return Malformed(reader.Line(), reader.Error());
        if (result == CsvReader::Result::Record && reader.Blank(m_fields, m_count)) {
            --row;  // a spreadsheet's empty row is no rig channel
            continue;
        }
        // A record of another length is this row's fault; its fields are
        // written back as far as the header goes.
        for (std::size_t i = m_count; i < m_columns.size(); ++i) m_fields[i].clear();
        // An overridden column shows the value the row was computed with, so
        // the output read back gives the same rows.
        for (const auto& [column, input] : m_overridden)
            m_fields[column] = m_base.inputs.Text(input);
        // Empty fields past the header's are no fault (a spreadsheet pads
        // its rows so).
        if (m_count > m_columns.size() && reader.RestBlank()) m_count = m_columns.size();
        bool miscounted = false;
        if (result == CsvReader::Result::Record && m_count != m_columns.size()) {
            result = CsvReader::Result::BadRecord;
            miscounted = true;
        }

        bool failed = true;
        if (m_errorColumn && result == CsvReader::Result::Record &&
            m_recordFaults->Holds(m_fields[*m_errorColumn])) {
            // The tool's own row of a malformed record keeps its reason.
            failure = {"EBadRecord", m_fields[*m_errorColumn], {}};
            status = 2;
        } else if (result == CsvReader::Result::BadRecord) {
            std::string what = reader.Error();
            if (miscounted) {
                what = Format(TrN(kMiscounted.singular, kMiscounted.plural, m_count),
                              {std::to_string(m_count), std::to_string(m_columns.size())});
            }
            failure = {"EBadRecord", ShortenedInTheMiddle(what), {}};
            status = 2;
        } else {
            // Every row sets the same columns over the command line's inputs.
            // Choice words are read without blanks around them, numbers as
            // the window reads its fields.
            InputTexts& inputs = m_inputs;
            for (std::size_t i = 0; i < m_count; ++i) {
                const std::optional<Input> input = m_columns[i].input;
                if (!input) continue;
                const bool choice = *input == Input::Transducer || *input == Input::Compression ||
                                    *input == Input::Processor;
                inputs.Set(*input, choice ? TrimmedBlanks(m_fields[i]) : m_fields[i]);
            }
            std::vector<Input> refused;
            if (std::string reason = ApplyInputs(inputs, m_row, "", &refused, &m_inputNames);
                !reason.empty()) {
                failure = {"EInvalidInput", ShortenedInTheMiddle(reason), m_inputNames.Of(refused)};
            } else {
                try {
                    calculator.Run(m_row, outcome);
                    failed = false;
                } catch (const Exception& error) {
                    failure = {std::string(FailureKind(error)),
                               ShortenedInTheMiddle(ErrorBoxText(error.Message())),
                               m_inputNames.Of(FailingInputs(m_row))};
                }
            }
            if (failed && status == 0) status = 1;
        }
        WriteRow(row, failed ? nullptr : &outcome, failed ? &failure : nullptr);
        // The rows before a failed row's message first, so that output and
        // errors sent to the same place stay in order (as GNU tools flush
        // stdout first).
        if (failed) m_out.Flush();
        if (m_out.Failed()) {  // a full disk or a closed pipe: no use going on
            m_out.Flush();
            WriteError(std::string(kProgram) +
                       Format(Tr("cannot write the output: %s"), {std::strerror(errno)}));
            return 1;
        }
        if (failed) {
            WriteError(std::string(kProgram) + m_fileName + ":" + std::to_string(reader.Line()) +
                       ": " + FailureText(failure));
        }
    }
}

}  // namespace

int RunBatch(const Request& request, Output& out) {
    const std::string& path = *request.batchFile;
    const bool standardInput = path == "-";
    const std::string fileName = standardInput ? "<stdin>" : path;
#ifdef _WIN32
    // The name in UTF-8 as the program keeps it; Windows opens it in UTF-16.
    std::FILE* stream =
        standardInput ? stdin : _wfopen(platform::WideFromUtf8(path).c_str(), L"rb");
#else
    std::FILE* stream = standardInput ? stdin : std::fopen(path.c_str(), "rb");
#endif
    if (stream == nullptr) {
        const std::string what = fileName + ": " + std::strerror(errno);
        if (request.json) {
            out.Text() += FailureJson({"EBadFile", what, {}}, true);
            out.Flush();
        }
        WriteError(std::string(kProgram) + what);
        return 2;
    }
    Batch batch(request, out, fileName);
    const int status = batch.Run(stream);
    if (!standardInput) std::fclose(stream);
    return status;
}

}  // namespace limitcalc::cli
