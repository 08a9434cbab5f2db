#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Options.h"
#include "Output.h"

namespace limitcalc::cli {

// Reads CSV records (RFC 4180) from a C stream in blocks: fields separated by
// commas, records by CR LF or LF; a field in double quotes may hold commas,
// line breaks and quotes (written twice). A UTF-8 byte order mark at the start
// is skipped, and so is a line with nothing on it (an empty field must then be
// written ""). The bytes of a field are kept as they are.
class CsvReader {
public:
    enum class Result { Record, End, Malformed };

    // beforeRead, when given, runs each time the reader is about to wait for
    // more input (the batch hands over the rows it has written by then).
    explicit CsvReader(std::FILE* stream, std::function<void()> beforeRead = {});

    // The next record into fields[0 .. count), reusing their memory. On
    // Malformed, Error() says why and Line() where.
    Result Next(std::vector<std::string>& fields, std::size_t& count);

    // The line on which the last record began, or where the fault was found.
    long long Line() const { return m_recordLine; }
    const std::string& Error() const { return m_error; }

private:
    int Get();                 // the next byte, or EOF (end of file or read error)
    bool ReadFailed();         // whether a read failed; then Error() says why
    void Unget() { --m_pos; }  // only right after a Get that gave a byte
    Result EndOfRecord(std::vector<std::string>& fields);
    // Appends the byte just taken and those after it in the buffer up to the
    // first that ends a field's plain run: a quote or a line feed, and in an
    // unquoted field a comma or a carriage return too. That byte stays to be
    // taken.
    void AppendSpan(std::string& field, bool quoted);

    std::FILE* m_stream;
    int m_descriptor;  // -1 for a stream without one (a string in memory)
    std::function<void()> m_beforeRead;
    std::vector<char> m_buffer;
    bool m_atEnd = false;
    int m_readErrno = 0;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    bool m_firstRecord = true;
    long long m_line = 1;
    long long m_recordLine = 1;
    std::string m_error;
};

// Runs --batch: the file's rows through the calculation, one output row per
// input row as it comes. `request` holds the command line's inputs, which are
// the defaults of every row. Returns the exit status: 0 every row computed, 1
// a row failed or the output could not be written, 2 the file is unreadable or
// malformed (the message "FILE:LINE: what" on stderr).
int RunBatch(const Request& request, Output& out);

}  // namespace limitcalc::cli
