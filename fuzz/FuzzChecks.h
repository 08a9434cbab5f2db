#pragma once

#include <cstdio>
#include <cstdlib>

// A property that failed: print what and stop the fuzzer with a crash report.
#define FUZZ_CHECK(cond, what)                                                   \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::fprintf(stderr, "property violated: %s (%s)\n", (what), #cond); \
            std::abort();                                                        \
        }                                                                        \
    } while (0)
