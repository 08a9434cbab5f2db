/*
 * Checks that FloatEnvironmentProblem finds nothing wrong in the environment the tests start in,
 * and that it names the right faults once that environment has been changed on purpose. The
 * changes come from a list built for the target: rounding modes, SSE flush flags, x87 precision.
 * Each test applies one change, asks for the problem text, undoes the change and only then judges
 * the text. That order matters because the modes belong to the running thread, so a change left in
 * place would also affect the tests that follow.
 */
#include "FloatEnvironment.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <functional>
#include <string>
#include <vector>

// SSE's flush modes, where doubles are computed with SSE.
#if defined(__x86_64__) || (defined(__i386__) && defined(__SSE2_MATH__))
#define LIMITCALC_TEST_SSE_FLAGS 1
#include <xmmintrin.h>
#else
#define LIMITCALC_TEST_SSE_FLAGS 0
#endif

#include "Extended.h"

using namespace limitcalc;

namespace {

TEST(FloatEnvironment, HoldsAsBuilt) { EXPECT_EQ(FloatEnvironmentProblem(), ""); }

// A change of the floating-point environment that a fast-math start-up code or
// a stray library call makes, the faults it must be reported with, and how to
// undo it.
struct EnvironmentChange {
    const char* name;
    std::function<bool()> apply;  // false where the target has no such mode
    std::function<void()> undo;
    // In the order in which the message lists them, because the test compares the two lists as a
    // whole.
    std::vector<std::string> faults;
};

void PrintTo(const EnvironmentChange& c, std::ostream* out) { *out << c.name; }

#if LIMITCALC_TEST_SSE_FLAGS
// SSE's control register: what crtfastmath.o sets (flush-to-zero, bit 15;
// denormals-are-zero, bit 6) and what rounding it keeps.
bool SetSseFlags(unsigned flags) {
    // Adds the flags to the register as it stands, so its rounding bits and exception masks keep
    // their values.
    _mm_setcsr(_mm_getcsr() | flags);
    return true;
}
// Clears both flush bits whichever of them was set, so one undo serves all three SSE changes.
void ClearSseFlags() { _mm_setcsr(_mm_getcsr() & ~0x8040u); }
#endif

#if LIMITCALC_NATIVE_EXTENDED
// The x87 precision control (bits 8 and 9): 10 rounds to double's 53 bits.
void SetX87Precision(unsigned short bits) {
    unsigned short word = 0;
    asm volatile("fnstcw %0" : "=m"(word));
    // Both precision bits are cleared before the new ones go in: with 0x300 still set, or-ing in
    // 0x200 would leave the unit at 64 bits.
    word = static_cast<unsigned short>((word & ~0x300u) | bits);
    asm volatile("fldcw %0" ::"m"(word));
}
#endif

std::vector<EnvironmentChange> Changes() {
    std::vector<EnvironmentChange> changes;
    // Builds a change of rounding mode. The mode is captured by value, since the lambda runs long
    // after this call has returned.
    auto rounding = [](const char* name, int mode) {
        std::vector<std::string> faults{"doubles are not rounded to nearest"};
        if (LIMITCALC_NATIVE_EXTENDED)
            faults.emplace_back("the extended type is not rounded to nearest at 64 bits");
        // A nonzero result from fesetround means the mode was not set, so the test skips with
        // nothing to undo.
        return EnvironmentChange{name, [mode] { return std::fesetround(mode) == 0; },
                                 [] { std::fesetround(FE_TONEAREST); }, faults};
    };
#ifdef FE_UPWARD
    changes.push_back(rounding("RoundingUpward", FE_UPWARD));
#endif
#ifdef FE_DOWNWARD
    changes.push_back(rounding("RoundingDownward", FE_DOWNWARD));
#endif
#ifdef FE_TOWARDZERO
    changes.push_back(rounding("RoundingTowardZero", FE_TOWARDZERO));
#endif
#if LIMITCALC_TEST_SSE_FLAGS
    changes.push_back({"FlushToZero",
                       [] { return SetSseFlags(0x8000); },
                       ClearSseFlags,
                       {"subnormal results are flushed to zero"}});
    changes.push_back({"DenormalsAreZero",
                       [] { return SetSseFlags(0x0040); },
                       ClearSseFlags,
                       {"subnormal operands are read as zero"}});
    // As a program linked with -ffast-math starts.
    changes.push_back(
        {"BothAsCrtFastMathSetsThem",
         [] { return SetSseFlags(0x8040); },
         ClearSseFlags,
         {"subnormal results are flushed to zero", "subnormal operands are read as zero"}});
#endif
#if LIMITCALC_NATIVE_EXTENDED
    changes.push_back({"X87AtDoublePrecision",
                       [] {
                           SetX87Precision(0x200);
                           return true;
                       },
                       [] { SetX87Precision(0x300); },
                       {"the extended type is not rounded to nearest at 64 bits"}});
#endif
    return changes;
}

class FloatEnvironmentChanged : public testing::TestWithParam<EnvironmentChange> {};

TEST_P(FloatEnvironmentChanged, IsReportedWithWhatIsWrong) {
    const EnvironmentChange& change = GetParam();
    if (!change.apply()) GTEST_SKIP() << "the target has no such mode";
    const std::string problem = FloatEnvironmentProblem();
    // Undone before the first assertion, because a failed ASSERT leaves the function at once and
    // would keep the changed mode for later tests.
    change.undo();
    ASSERT_EQ(FloatEnvironmentProblem(), "") << "the change was not undone";
    // "... the calculation needs (FAULT; FAULT), so it ... without -ffast-math, ..."
    const std::string opening = "not the IEEE arithmetic the calculation needs (";
    const std::size_t from = problem.find(opening);
    const std::size_t to = problem.find("), so it would give wrong results and computes nothing");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos && from < to) << problem;
    EXPECT_NE(problem.find("without -ffast-math", to), std::string::npos) << problem;
    std::vector<std::string> listed;
    const std::string list = problem.substr(from + opening.size(), to - from - opening.size());
    // Splits the list at "; ". For "A; B" the first pass takes "A" and moves start to 3; the
    // second finds no separator, takes the rest and ends the loop.
    for (std::size_t start = 0;;) {
        const std::size_t end = list.find("; ", start);
        listed.push_back(list.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    EXPECT_EQ(listed, change.faults);
}

INSTANTIATE_TEST_SUITE_P(Modes, FloatEnvironmentChanged, testing::ValuesIn(Changes()),
                         [](const testing::TestParamInfo<EnvironmentChange>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
