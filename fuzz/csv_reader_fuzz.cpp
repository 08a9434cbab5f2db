// Fuzzes the batch file reader. Properties:
// - any bytes are read to their end or to a fault, with a reason and a line
//   that never goes backwards;
// - the records read, written out again with every field quoted, read back
//   as the same records.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Batch.h"
#include "FuzzChecks.h"

using limitcalc::cli::CsvReader;

namespace {

std::vector<std::vector<std::string>> ReadAll(const std::string& text, bool& malformed) {
    std::vector<std::vector<std::string>> records;
    malformed = false;
    std::FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    if (stream == nullptr) return records;  // fmemopen refuses an empty buffer on old glibc
    CsvReader reader(stream);
    std::vector<std::string> fields;
    std::size_t count = 0;
    long long line = 0;
    for (;;) {
        const CsvReader::Result result = reader.Next(fields, count);
        FUZZ_CHECK(reader.Line() >= line, "the line went backwards");
        line = reader.Line();
        if (result == CsvReader::Result::End) break;
        if (result == CsvReader::Result::Malformed) {
            FUZZ_CHECK(!reader.Error().empty(), "a fault without a reason");
            malformed = true;
            break;
        }
        FUZZ_CHECK(count >= 1 && count <= fields.size(), "a record without fields");
        records.emplace_back(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(count));
    }
    std::fclose(stream);
    return records;
}

std::string Quoted(const std::vector<std::vector<std::string>>& records) {
    std::string text;
    for (const std::vector<std::string>& record : records) {
        for (std::size_t i = 0; i < record.size(); ++i) {
            if (i > 0) text += ',';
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
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    bool malformed = false;
    const auto records = ReadAll(text, malformed);
    bool again = false;
    FUZZ_CHECK(ReadAll(Quoted(records), again) == records, "records do not read back");
    FUZZ_CHECK(!again, "quoted records are malformed");
    return 0;
}
