// Fuzzes the batch file reader. The first byte picks the separator (comma,
// semicolon or tab) that the header is read with, as the batch tries them in
// turn; the rest is the file. Properties:
// - any bytes are read to their end or to a fault, with a reason and a line
//   that never goes backwards;
// - the header read after going back to it (Mark, Rewind), with each
//   separator in turn, reads the same with the same separator;
// - the records read, written out again with every field quoted, with the
//   separator named on a "sep=" line, read back as the same records, with
//   that separator named.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Batch.h"
#include "FuzzChecks.h"

using limitcalc::cli::CsvReader;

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
    std::string text = std::string("sep=") + separator + "\r\n";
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const char separator = kSeparators[data[0] % 3];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const Reading first = ReadAll(text, separator);
    const char used = first.named.value_or(separator);
    if (used == '"' || used == '\r' || used == '\n') return 0;
    const Reading again = ReadAll(Quoted(first.records, used), ',');
    FUZZ_CHECK(again.records == first.records, "records do not read back");
    FUZZ_CHECK(!again.failed, "quoted records fail");
    FUZZ_CHECK(again.named == used, "the sep= line is not taken");
    return 0;
}
