#include "Batch.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>

#include "Failures.h"
#include "Json.h"
#include "Session.h"
#include "VisibleText.h"

namespace limitcalc::cli {

// ---- Reading CSV --------------------------------------------------------------

CsvReader::CsvReader(std::FILE* stream, std::function<void()> beforeRead)
    : m_stream(stream),
      m_descriptor(fileno(stream)),
      m_beforeRead(std::move(beforeRead)),
      m_buffer(64 * 1024) {}

int CsvReader::Get() {
    if (m_pos == m_end) {
        if (m_atEnd) return EOF;
        if (m_beforeRead) m_beforeRead();
        m_pos = 0;
        if (m_descriptor >= 0) {
            // read(2) gives what has arrived, where fread would wait for a
            // whole block: rows typed or piped slowly are answered as they come.
            ssize_t got = 0;
            do {
                got = read(m_descriptor, m_buffer.data(), m_buffer.size());
            } while (got < 0 && errno == EINTR);
            if (got < 0) m_readErrno = errno;
            m_end = got < 0 ? 0 : static_cast<std::size_t>(got);
        } else {
            m_end = std::fread(m_buffer.data(), 1, m_buffer.size(), m_stream);
            if (m_end == 0 && std::ferror(m_stream)) m_readErrno = errno != 0 ? errno : EIO;
        }
        if (m_end == 0) {
            m_atEnd = true;
            return EOF;
        }
    }
    return static_cast<unsigned char>(m_buffer[m_pos++]);
}

bool CsvReader::ReadFailed() {
    if (m_readErrno == 0) return false;
    m_error = std::string("cannot read: ") + std::strerror(m_readErrno);
    return true;
}

namespace {
// The UTF-8 byte order mark, which may open the file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
}  // namespace

void CsvReader::AppendSpan(std::string& field, bool quoted) {
    const std::size_t start = m_pos - 1;  // the byte just taken
    while (m_pos < m_end) {
        const char c = m_buffer[m_pos];
        if (c == '"' || c == '\n' || (!quoted && (c == ',' || c == '\r'))) break;
        ++m_pos;
    }
    field.append(m_buffer.data() + start, m_pos - start);
}

CsvReader::Result CsvReader::EndOfRecord(std::vector<std::string>& fields) {
    if (m_firstRecord) {
        m_firstRecord = false;
        if (fields[0].starts_with(kByteOrderMark)) fields[0].erase(0, kByteOrderMark.size());
    }
    return Result::Record;
}

CsvReader::Result CsvReader::Next(std::vector<std::string>& fields, std::size_t& count) {
    const auto field = [&]() -> std::string& {
        if (fields.size() <= count) fields.emplace_back();
        std::string& f = fields[count];
        f.clear();
        return f;
    };

    // Lines with nothing on them are skipped; a lone CR is data.
    int c = Get();
    while (c == '\n' || c == '\r') {
        if (c == '\r') {
            const int next = Get();
            if (next != '\n') {
                if (next != EOF) Unget();
                break;
            }
        }
        ++m_line;
        c = Get();
    }
    m_recordLine = m_line;
    count = 0;
    if (c == EOF) {
        return ReadFailed() ? Result::Malformed : Result::End;
    }

    std::string* current = &field();
    ++count;
    bool quoted = false;      // inside a quoted field
    bool wasQuoted = false;   // the field was quoted and its closing quote seen
    long long quoteLine = 0;  // where the open quoted field began
    for (;; c = Get()) {
        if (quoted) {
            if (c == EOF) {
                if (!ReadFailed()) {
                    m_error = "quoted field not closed before the end of the file";
                    m_recordLine = quoteLine;
                }
                return Result::Malformed;
            }
            if (c == '"') {
                const int next = Get();
                if (next == '"') {
                    *current += '"';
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
                continue;
            }
        }
        if (c == ',') {
            current = &field();
            ++count;
            wasQuoted = false;
            continue;
        }
        if (c == '\n' || c == EOF) {
            if (c == '\n') ++m_line;
            if (c == EOF && ReadFailed()) return Result::Malformed;
            return EndOfRecord(fields);
        }
        if (c == '\r') {
            const int next = Get();
            if (next == '\n') {
                ++m_line;
                return EndOfRecord(fields);
            }
            if (next != EOF) Unget();
            if (wasQuoted) {
                m_error = "text after the closing quote of a field";
                m_recordLine = m_line;
                return Result::Malformed;
            }
            *current += '\r';
            continue;
        }
        if (wasQuoted) {
            m_error = "text after the closing quote of a field";
            m_recordLine = m_line;
            return Result::Malformed;
        }
        if (c == '"') {
            if (m_firstRecord && count == 1) {
                // The file's first field is quoted: a mark before it is no data,
                // and what the quotes hold is kept whole.
                if (*current == kByteOrderMark) current->clear();
                m_firstRecord = false;
            }
            if (!current->empty()) {
                m_error = "quote inside a field that does not begin with one";
                m_recordLine = m_line;
                return Result::Malformed;
            }
            quoted = true;
            quoteLine = m_line;
            continue;
        }
        AppendSpan(*current, false);
    }
}

// ---- The batch ----------------------------------------------------------------

namespace {

constexpr std::string_view kProgram = "limitcalc-cli: ";
constexpr std::string_view kNameColumn = "name";
constexpr const char* kResultColumns =
    "impedance_text,total_power_text,threshold_text,attack_text,release_text,error";

// A field of the CSV output, in quotes when it holds a comma or a quote
// (doubled inside them). User text is made visible; the program's own texts
// need no such care.
void AppendCsvField(std::string& out, std::string_view text, bool userText = true) {
    const auto append = [&](std::string_view piece) {
        if (userText) {
            AppendVisible(out, piece);
        } else {
            out.append(piece);
        }
    };
    if (std::memchr(text.data(), ',', text.size()) == nullptr &&
        std::memchr(text.data(), '"', text.size()) == nullptr) {
        append(text);
        return;
    }
    out += '"';
    for (std::size_t start = 0;;) {
        const std::size_t quote = text.find('"', start);
        append(text.substr(start, quote - start));
        if (quote == std::string_view::npos) break;
        out += "\"\"";
        start = quote + 1;
    }
    out += '"';
}

// The column names that a header may hold, for suggestions.
std::optional<std::string_view> ClosestColumn(std::string_view name) {
    const auto closest = ClosestOption(name);
    if (closest && (InputNamed(*closest) || *closest == kNameColumn)) return closest;
    return std::nullopt;
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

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
    // The file is unusable: the message on stderr (and as JSON on stdout).
    int Malformed(long long line, const std::string& what);
    bool ReadHeader(CsvReader& reader);
    void WriteRow(long long row, const Outcome* outcome, const Failure* failure);

    const Request& m_base;
    Request m_row;
    Output& m_out;
    std::string m_fileName;

    std::vector<std::optional<Input>> m_columns;  // per column: its input, or none for "name"
    std::vector<std::string> m_names;             // the header's column names
    std::optional<RowJsonWriter> m_json;
    std::vector<std::string> m_fields;
    std::size_t m_count = 0;
    InputTexts m_inputs;
    InputNames m_inputNames;  // how a row's failure names the inputs
};

int Batch::Malformed(long long line, const std::string& what) {
    const std::string where = m_fileName + ":" + std::to_string(line) + ": " + what;
    if (m_base.json) {
        m_out.Text() += FailureJson({"EBadFile", where, {}}, true);
        m_out.Written();
    }
    m_out.Flush();
    WriteError(std::string(kProgram) + where);
    return 2;
}

bool Batch::ReadHeader(CsvReader& reader) {
    switch (reader.Next(m_fields, m_count)) {
        case CsvReader::Result::Record:
            break;
        case CsvReader::Result::End:
            Malformed(reader.Line(), "no header row (the file is empty)");
            return false;
        case CsvReader::Result::Malformed:
            Malformed(reader.Line(), reader.Error());
            return false;
    }
    for (std::size_t i = 0; i < m_count; ++i) {
        const std::string name = Trimmed(m_fields[i]);
        for (const std::string& earlier : m_names) {
            if (earlier == name) {
                Malformed(reader.Line(), "column '" + name + "' given twice");
                return false;
            }
        }
        const std::optional<Input> input = InputNamed(name);
        if (!input && name != kNameColumn) {
            std::string what = "unknown column '" + name + "'";
            if (const auto closest = ClosestColumn(name)) {
                what += "; did you mean " + std::string(*closest) + "?";
            }
            Malformed(reader.Line(), what);
            return false;
        }
        if (input && m_base.inputs.Given(*input)) {
            Malformed(reader.Line(),
                      "column '" + name + "' is also given as --" + name + " on the command line");
            return false;
        }
        m_columns.push_back(input);
        m_names.push_back(name);
        if (input) m_inputNames.Column(*input, name);
    }
    if (m_base.json) {
        m_json.emplace(m_names);
    } else {
        std::string& out = m_out.Text();
        for (const std::string& name : m_names) {
            AppendCsvField(out, name);
            out += ',';
        }
        out += kResultColumns;
        out += '\n';
        m_out.Written();
    }
    return true;
}

void Batch::WriteRow(long long row, const Outcome* outcome, const Failure* failure) {
    std::string& out = m_out.Text();
    if (m_base.json) {
        m_json->Append(out, row, m_fields.data(), outcome, failure);
    } else {
        for (std::size_t i = 0; i < m_count; ++i) {
            AppendCsvField(out, m_fields[i]);
            out += ',';
        }
        if (failure) {
            out += ",,,,,";
            AppendCsvField(out, failure->message);
        } else {
            for (const std::string* text :
                 {&outcome->impedanceLine, &outcome->totalPowerLine, &outcome->thresholdLine,
                  &outcome->attackLine, &outcome->releaseLine}) {
                AppendCsvField(out, *text, false);
                out += ',';
            }
        }
        out += '\n';
    }
    m_out.Written();
}

int Batch::Run(std::FILE* stream) {
    // What is written is handed on whenever the reader must wait for more
    // input, so that a pipeline sees each row's answer once its row is in.
    CsvReader reader(stream, [this] { m_out.Flush(); });
    if (!ReadHeader(reader)) return 2;

    Calculator calculator;
    Outcome outcome;
    Failure failure;
    bool anyFailed = false;
    for (long long row = 1;; ++row) {
        switch (reader.Next(m_fields, m_count)) {
            case CsvReader::Result::Record:
                break;
            case CsvReader::Result::End:
                if (!m_out.Flush()) {
                    WriteError(std::string(kProgram) +
                               "cannot write the output: " + std::strerror(errno));
                    return 1;
                }
                return anyFailed ? 1 : 0;
            case CsvReader::Result::Malformed:
                return Malformed(reader.Line(), reader.Error());
        }
        if (m_count != m_columns.size()) {
            return Malformed(reader.Line(),
                             std::to_string(m_count) + " field" + (m_count == 1 ? "" : "s") +
                                 " where the header has " + std::to_string(m_columns.size()));
        }

        // Every row sets the same columns over the command line's inputs.
        InputTexts& inputs = m_inputs;
        for (std::size_t i = 0; i < m_count; ++i) {
            if (m_columns[i]) inputs.Set(*m_columns[i], m_fields[i]);
        }
        bool failed = false;
        std::vector<Input> refused;
        if (std::string reason = ApplyInputs(inputs, m_row, "", &refused); !reason.empty()) {
            failure = {"EInvalidInput", std::move(reason), m_inputNames.Of(refused)};
            failed = true;
        } else {
            try {
                calculator.Run(m_row, outcome);
            } catch (const Exception& error) {
                failure = {std::string(FailureKind(error)), ErrorBoxText(error.what()),
                           m_inputNames.Of(FailingInputs(m_row))};
                failed = true;
            }
        }
        WriteRow(row, failed ? nullptr : &outcome, failed ? &failure : nullptr);
        // The rows before a failed row's message first, so that output and
        // errors sent to the same place stay in order (as GNU tools flush
        // stdout first).
        if (failed) m_out.Flush();
        if (m_out.Failed()) {  // a full disk or a closed pipe: no use going on
            m_out.Flush();
            WriteError(std::string(kProgram) + "cannot write the output: " + std::strerror(errno));
            return 1;
        }
        if (failed) {
            anyFailed = true;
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
    std::FILE* stream = standardInput ? stdin : std::fopen(path.c_str(), "rb");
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
