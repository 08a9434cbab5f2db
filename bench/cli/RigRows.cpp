// Writes the batch benchmark's CSV file: the header and N rig channels, the
// rows of RigRows.h taken in turn, each name numbered.
//   limitcalc_rig_rows N FILE
#include <cstdio>
#include <cstdlib>

#include "RigRows.h"

using namespace limitcalc::bench;

namespace {

int WriteRows(long long count, const char* path) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        std::perror(path);
        return 1;
    }
    std::fprintf(file, "%s\n", kHeader);
    for (long long i = 0; i < count; ++i) {
        const auto& row = kRows[static_cast<std::size_t>(i) % kRowCount];
        std::fprintf(file, "%s %lld,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s\n", row[0], i, row[1], row[2],
                     row[3], row[4], row[5], row[6], row[7], row[8], row[9], row[10]);
    }
    return std::fclose(file) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: limitcalc_rig_rows N FILE\n");
        return 2;
    }
    return WriteRows(std::atoll(argv[1]), argv[2]);
}
