// Fuzzes the batch file reader and the choice of its separator. The first
// byte picks what is fuzzed: the reading of any bytes (the second byte then
// picks the separator, comma, semicolon or tab, the rest is the file), or a
// header that a spreadsheet could have written (names of columns separated by
// one of them, quoted or not, after a "sep=" line or not, in UTF-8 or UTF-16),
// followed by any bytes; and whether the decimal separator is a comma.
// Properties of the reading:
// - any bytes are read to their end or to a fault, with a reason and a line
//   that never goes backwards;
// - the header read after going back to it (Mark, Rewind), with each
//   separator in turn, reads the same with the same separator;
// - the records read, written out again with every field quoted, with the
//   separator named on a "sep=" line, as UTF-8 with its byte order mark (so
//   that bytes that are not UTF-8 are not read as Windows-1252), read back as
//   the same records, with that separator named;
// - the separator is chosen from the header of any bytes without a failure,
//   and a header's choice never names an unusable header usable;
// - a spreadsheet's header is read with its own separator (for two names or
//   more, or a named one) into its own names, whatever follows it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Batch.h"
#include "FuzzChecks.h"
#include "NumberText.h"

using limitcalc::cli::CsvReader;
using limitcalc::cli::HeaderRow;

namespace {

using Records = std::vector<std::vector<std::string>>;
constexpr char kSeparators[] = {',', ';', '\t'};

struct Reading {
    Records records;
    bool failed = false;
    std::optional<char> named;
};

// Reads the header with every separator, going back each time, and then the
// whole file with `separator` (or the one a "sep=" line names).
Reading ReadAll(const std::string& text, char separator) {
    Reading reading;
    std::FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    if (stream == nullptr) return reading;  // fmemopen refuses an empty buffer on old glibc
    CsvReader reader(stream);
    if (!reader.Start()) {
        FUZZ_CHECK(!reader.Error().empty(), "a failed start without a reason");
        reading.failed = true;
        std::fclose(stream);
        return reading;
    }
    reading.named = reader.NamedSeparator();
    if (reading.named) separator = *reading.named;
    std::vector<std::string> fields;
    std::size_t count = 0;
    if (!reader.Mark()) {
        FUZZ_CHECK(!reader.Error().empty(), "a failed mark without a reason");
        reading.failed = true;
        std::fclose(stream);
        return reading;
    }
    std::optional<std::vector<std::string>> header;
    std::optional<CsvReader::Result> headerResult;
    for (const char candidate : kSeparators) {
        reader.Rewind();
        reader.SetSeparator(candidate);
        const CsvReader::Result result = reader.Next(fields, count);
        if (candidate == separator) {
            headerResult = result;
            header.emplace(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(count));
        }
    }
    reader.Rewind();
    reader.SetSeparator(separator);
    reader.Unmark();

    long long line = 0;
    for (bool first = true;; first = false) {
        const CsvReader::Result result = reader.Next(fields, count);
        if (first && headerResult) {
            FUZZ_CHECK(result == *headerResult, "the header reads otherwise after going back");
            if (result == CsvReader::Result::Record || result == CsvReader::Result::BadRecord) {
                FUZZ_CHECK(std::vector<std::string>(
                               fields.begin(),
                               fields.begin() + static_cast<std::ptrdiff_t>(count)) == *header,
                           "the header's fields differ after going back");
            }
        }
        FUZZ_CHECK(reader.Line() >= line, "the line went backwards");
        line = reader.Line();
        if (result == CsvReader::Result::End) break;
        if (result == CsvReader::Result::Failed) {
            FUZZ_CHECK(!reader.Error().empty(), "a fault without a reason");
            reading.failed = true;
            break;
        }
        if (result == CsvReader::Result::BadRecord) {
            FUZZ_CHECK(!reader.Error().empty(), "a bad record without a reason");
        }
        FUZZ_CHECK(count >= 1 && count <= fields.size(), "a record without fields");
        reading.records.emplace_back(fields.begin(),
                                     fields.begin() + static_cast<std::ptrdiff_t>(count));
    }
    std::fclose(stream);
    return reading;
}

std::string Quoted(const Records& records, char separator) {
    std::string text = std::string("\xEF\xBB\xBFsep=") + separator + "\r\n";
    for (const std::vector<std::string>& record : records) {
        for (std::size_t i = 0; i < record.size(); ++i) {
            if (i > 0) text += separator;
            text += '"';
            for (const char c : record[i]) {
                if (c == '"') text += '"';
                text += c;
            }
            text += '"';
        }
        text += "\r\n";
    }
    return text;
}

// Names a header may hold, as the batch knows them; "Mid, L" and "x\"y" are
// none, and need quotes.
constexpr const char* kNames[] = {"name",  "impedance", "Unit Power", "amp_power",
                                  "count", "Mid, L",    "x\"y",       " gain "};
bool Known(std::string_view name) {
    return name != "Mid, L" && name != "x\"y" &&
           std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

std::string Utf16(const std::string& ascii, bool little) {
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const char c : ascii) {
        out += little ? c : '\0';
        out += little ? '\0' : c;
    }
    return out;
}

HeaderRow ReadHeaderOf(const std::string& text) {
    HeaderRow header;
    std::FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    if (stream == nullptr) return header;
    CsvReader reader(stream);
    header = limitcalc::cli::ReadHeaderRow(reader, Known);
    if (header.error.empty()) {
        FUZZ_CHECK(!header.fields.empty(), "a header without fields");
        FUZZ_CHECK(std::any_of(header.fields.begin(), header.fields.end(), Known),
                   "a header with no known name taken");
        // The records after it read to their end or to a fault.
        std::vector<std::string> fields;
        std::size_t count = 0;
        long long line = header.line;
        for (;;) {
            const CsvReader::Result result = reader.Next(fields, count);
            FUZZ_CHECK(reader.Line() >= line, "the line went backwards after the header");
            line = reader.Line();
            if (result == CsvReader::Result::End || result == CsvReader::Result::Failed) break;
        }
    }
    std::fclose(stream);
    return header;
}

// A header as a spreadsheet writes it, from the fuzz bytes; the rest follows.
void SpreadsheetHeader(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return;
    const char separator = kSeparators[data[0] % 3];
    const std::size_t names = 1 + (data[0] >> 2) % 6;
    const bool sepLine = (data[0] & 0x80) != 0;
    const unsigned encoding = data[1] % 4;  // UTF-8, with its mark, UTF-16 LE, BE
    const unsigned quoteMask = data[1] >> 2;
    data += 2;
    size -= 2;
    if (size < names) return;
    std::string header = sepLine ? std::string("sep=") + separator + "\r\n" : "";
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < names; ++i) {
        const std::string name = kNames[data[i] % 8];
        const bool quoted = ((quoteMask >> (i % 6)) & 1) != 0 ||
                            name.find(',') != std::string::npos ||
                            name.find('"') != std::string::npos;
        if (i > 0) header += separator;
        if (quoted) {
            header += '"';
            for (const char c : name) {
                if (c == '"') header += '"';
                header += c;
            }
            header += '"';
        } else {
            header += name;
        }
        expected.push_back(name);
    }
    // With a name the batch does not know the choice may go another way.
    if (!std::all_of(expected.begin(), expected.end(), Known)) return;
    header += "\r\n";
    const std::string tail(reinterpret_cast<const char*>(data) + names, size - names);
    std::string text;
    switch (encoding) {
        case 0:
            text = header + tail;
            break;
        case 1:
            text = "\xEF\xBB\xBF" + header + tail;
            break;
        default:
            // The tail stays as it is: whatever the bytes, the header reads.
            text = Utf16(header, encoding == 2) + tail;
            break;
    }
    const HeaderRow got = ReadHeaderOf(text);
    FUZZ_CHECK(got.error.empty(), "a spreadsheet's header refused");
    FUZZ_CHECK(got.fields == expected, "a spreadsheet's header read into other names");
    if (names >= 2 || sepLine) {
        FUZZ_CHECK(got.separator == separator,
                   "a spreadsheet's header read with another separator");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    limitcalc::SetDecimalSeparator((data[0] & 2) != 0 ? ',' : '.');
    if ((data[0] & 1) != 0) {
        SpreadsheetHeader(data + 1, size - 1);
        return 0;
    }
    const char separator = kSeparators[data[1] % 3];
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    ReadHeaderOf(text);
    const Reading first = ReadAll(text, separator);
    const char used = first.named.value_or(separator);
    if (used == '"' || used == '\r' || used == '\n') return 0;
    const Reading again = ReadAll(Quoted(first.records, used), ',');
    FUZZ_CHECK(again.records == first.records, "records do not read back");
    FUZZ_CHECK(!again.failed, "quoted records fail");
    FUZZ_CHECK(again.named == used, "the sep= line is not taken");
    return 0;
}
