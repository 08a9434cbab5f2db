// Runs programs in turn, each a number of times, and reports the median wall
// time from process start to exit and the median peak resident memory of
// each, as a ratio of the last one's (the baseline). Several programs (a
// build before and after a change) are measured in the same run, so that
// drift in the machine's load falls on all alike.
//   startup-runner RUNS PROGRAM... BASELINE
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Sample {
    double wallMs;
    double peakMb;
};

// One run of `program`; false when it could not be started or failed.
bool RunOnce(const char* program, Sample& sample) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // The programs' own chatter (platform warnings) is not part of the report.
        if (FILE* null = std::freopen("/dev/null", "w", stderr); null == nullptr) _exit(126);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return false;
    const auto end = std::chrono::steady_clock::now();
    sample.wallMs = std::chrono::duration<double, std::milli>(end - start).count();
    sample.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: %s RUNS PROGRAM... BASELINE\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const std::vector<const char*> programs(argv + 2, argv + argc);
    const std::size_t count = programs.size();
    std::vector<std::vector<double>> wall(count), peak(count);
    // Two warm-up runs each fill the file cache; then they take turns.
    for (int i = -2; i < runs; ++i) {
        for (std::size_t p = 0; p < count; ++p) {
            Sample sample{};
            if (!RunOnce(programs[p], sample)) {
                std::fprintf(stderr, "startup-runner: %s failed\n", programs[p]);
                return 1;
            }
            if (i >= 0) {
                wall[p].push_back(sample.wallMs);
                peak[p].push_back(sample.peakMb);
            }
        }
    }
    const double wallBase = Median(wall[count - 1]), peakBase = Median(peak[count - 1]);
    for (std::size_t p = 0; p + 1 < count; ++p) {
        const double wallA = Median(wall[p]), peakA = Median(peak[p]);
        if (count > 2) std::printf("%s\n", programs[p]);
        std::printf("start-up time  %.2fx  (%.1f ms vs %.1f ms bare window, median of %d)\n",
                    wallA / wallBase, wallA, wallBase, runs);
        std::printf("peak memory    %.2fx  (%.1f MB vs %.1f MB bare window)\n", peakA / peakBase,
                    peakA, peakBase);
    }
    return 0;
}
