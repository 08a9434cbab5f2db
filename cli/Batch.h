#pragma once

#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Options.h"
#include "Output.h"

namespace limitcalc::cli {

// Reads CSV records (RFC 4180) from a C stream in blocks: fields separated by
// one character (a comma unless told otherwise), records by CR LF, LF or a CR
// alone (as old Mac programs end lines); a field in double quotes may hold
// separators, line breaks and quotes (written twice). A line with nothing on
// it is skipped. The bytes of a field are kept as they are.
// The text is taken as `encoding` says. By default a byte order mark at the
// start is skipped and says which (UTF-8, or UTF-16 of either byte order,
// converted to UTF-8 with iconv), and a file without one is UTF-8 unless its
// first character beyond ASCII is not, when the whole file is read as
// Windows-1252 (converted to UTF-8) with a notice.
class CsvReader {
public:
    // Record: a record was read. BadRecord: a record was read to its end, but
    // it holds a fault (Error() says which, Line() where); the next record
    // follows as usual. End: no more records. Failed: the reading cannot go on
    // (a read error, invalid UTF-16, a quoted field open at the end of the
    // file, a header line too long).
    enum class Result { Record, BadRecord, End, Failed };

    // beforeRead, when given, runs each time the reader is about to wait for
    // more input (the batch hands over the rows it has written by then).
    explicit CsvReader(std::FILE* stream, std::function<void()> beforeRead = {},
                       Encoding encoding = Encoding::Automatic);
    ~CsvReader();
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    // Reads the opening of the file: the byte order mark, and a first line
    // "sep=X" as a spreadsheet writes it to name its separator, which is then
    // taken and the line skipped. Call once, before anything else; false when
    // the file cannot be read (Error() says why).
    bool Start();
    // Whether the file began with a UTF-8 byte order mark.
    bool Utf8Mark() const { return m_utf8Mark; }
    // The notice that the file is read as Windows-1252 ("LINE: what"), once,
    // when that is found ("" otherwise); the next call gives "".
    std::string TakeNotice() { return std::exchange(m_notice, {}); }
    bool HasNotice() const { return !m_notice.empty(); }
    // The separator that a "sep=" line named, if any.
    std::optional<char> NamedSeparator() const { return m_namedSeparator; }
    void SetSeparator(char separator);

    // Mark() brings the whole next record into memory, so that Rewind() can
    // go back to it: the header is read with each candidate separator in turn.
    // Mark() fails when the record is longer than kMarkLimit bytes.
    bool Mark();
    void Rewind();
    void Unmark() { m_marked = false; }
    static constexpr std::size_t kMarkLimit = 1024 * 1024;
    // A field longer than this makes its record a BadRecord ("field longer
    // than 1 MiB"), the rest of the record passed over unkept, so that memory
    // stays bounded whatever the input.
    static constexpr std::size_t kFieldLimit = 1024 * 1024;

    // Fields after the first `limit` of a record are counted but not kept (a
    // record with more fields than the header is an error anyway, however
    // long its line).
    void SetFieldLimit(std::size_t limit) { m_fieldLimit = limit; }

    // The next record into fields[0 .. min(count, limit)), reusing their
    // memory; count is the number of fields the record has.
    Result Next(std::vector<std::string>& fields, std::size_t& count);

    // Whether the fields of the last record past the field limit, counted but
    // not kept, are all empty or blanks (a spreadsheet pads rows so).
    bool RestBlank() const { return m_discardedBlank; }
    // Whether every field of the last record, read into fields and count, is
    // empty or blanks (spaces, tabs).
    bool Blank(const std::vector<std::string>& fields, std::size_t count) const;
    // The line on which the last record began, or where the fault was found.
    long long Line() const { return m_recordLine; }
    const std::string& Error() const { return m_error; }

private:
    int Get();                 // the next byte, or EOF (end of file or read error)
    void Unget() { --m_pos; }  // only right after a Get that gave a byte
    // Appends the next bytes of the file to the buffer at m_end; false at the
    // end of the file or on an error (m_readErrno, m_error).
    bool ReadMore();
    std::size_t ReadRaw(char* into, std::size_t capacity);
    bool ReadFailed();  // whether the reading has failed; then Error() says why
    // Converts the bytes in m_raw as m_decoding says into `into`, taking
    // them from m_raw; the number of bytes written (0: more bytes are needed).
    std::size_t Decode(char* into, std::size_t capacity);
    // While the bytes read so far are ASCII: looks at those from m_buffer[from]
    // to m_end, just read as they are. The first byte beyond ASCII decides:
    // UTF-8 reads on as it is, Windows-1252 is converted from it on.
    void Decide(std::size_t from);
    std::size_t DecodeWindows1252(char* into, std::size_t capacity);
    // Opens iconv from UTF-16 of that byte order; false (Error()) if it cannot.
    bool OpenUtf16(bool littleEndian);
    // Appends the byte just taken and those after it in the buffer up to the
    // first that ends a field's plain run: a quote or a line feed, and in an
    // unquoted field the separator or a carriage return too. That byte stays
    // to be taken.
    void AppendSpan(std::string& field, bool quoted);
    void Fault(const char* what);  // the first fault of a record
    // After a field grew past kFieldLimit (in quotes or not): the record's
    // fault, and the rest of the record read to its end without keeping it.
    Result SkipLongRecord(bool quoted);
    // The next record when it is the common kind, a whole line already in the
    // buffer with no quote and no carriage return, read in one pass as Next
    // would read it; false, with nothing taken, for any other.
    bool NextPlain(std::vector<std::string>& fields, std::size_t& count);

    std::FILE* m_stream;
    int m_descriptor;  // -1 for a stream without one (a string in memory)
    std::function<void()> m_beforeRead;
    std::vector<char> m_buffer;
    // How the file's bytes become the buffer's UTF-8: read into it as they
    // are (Direct, and Undecided until Decide() finds the first byte beyond
    // ASCII), or through m_raw, from Windows-1252 or with iconv from UTF-16.
    enum class Decoding { Direct, Undecided, Windows1252, Utf16 };
    Encoding m_encoding;
    Decoding m_decoding = Decoding::Direct;
    bool m_utf8Mark = false;
    std::string m_notice;
    void* m_converter = nullptr;  // iconv_t from UTF-16
    std::vector<char> m_raw;      // bytes not converted yet
    std::size_t m_rawEnd = 0;
    bool m_atEnd = false;
    bool m_rawAtEnd = false;
    int m_readErrno = 0;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    bool m_marked = false;
    long long m_markLine = 1;
    char m_separator = ',';
    std::array<bool, 256> m_endsPlainRun{};  // the bytes that end an unquoted field's plain run
    std::optional<char> m_namedSeparator;
    std::size_t m_fieldLimit = static_cast<std::size_t>(-1);
    std::string m_discarded;       // a field past the limit
    bool m_discardedBlank = true;  // the fields past the limit are all blank
    bool m_recordFault = false;
    long long m_line = 1;
    long long m_recordLine = 1;
    std::string m_error;
};

// The header of a batch file as read: its fields with the separator that
// makes their names known, or why no separator does.
struct HeaderRow {
    std::vector<std::string> fields;  // empty when the header cannot be used
    char separator = ',';
    std::string error;  // why the header cannot be used
    long long line = 1;
    std::string notice;  // a title line skipped before the header
    long long noticeLine = 1;
};

// Reads the opening of the file (CsvReader::Start) and its header, with the
// separator a "sep=" line names, or else with the first of comma, semicolon
// and tab (the semicolon first where the decimal separator is a comma) with
// which `known` knows every name (names left empty aside, as long as one is
// known). A first line that no separator makes a header, followed by one
// that is (after blank rows, if any), is a title: it is skipped, and the
// notice says so. Leaves the reader after the header, with that separator set.
//   "Name;Count" -> fields {"Name", "Count"}, separator ';'
//   "name|count" -> error "no known column in the header 'name|count'; ..."
//   "Rig 12\nName;Count" -> fields {"Name", "Count"}, notice on line 1
HeaderRow ReadHeaderRow(CsvReader& reader, const std::function<bool(std::string_view)>& known);

// Runs --batch: the file's rows through the calculation, one output row per
// input row as it comes. `request` holds the command line's inputs, which are
// the defaults of every row; an option given there overrides a column of the
// same input. Returns the exit status: 0 every row computed, 1 a row failed or
// the output could not be written, 2 a record was malformed or the file could
// not be read (the message "FILE:LINE: what" on stderr).
int RunBatch(const Request& request, Output& out);

}  // namespace limitcalc::cli
