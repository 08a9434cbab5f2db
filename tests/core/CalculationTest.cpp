/*
 * Checks the calculator's arithmetic from field texts to stored numbers, readout texts and the
 * order of display updates. A shared fixture holds the state, the fields and a recording sink; its
 * start-up step supplies the profile and the resulting impedance that later calculations read from
 * the state. One table covers calculations that succeed and another those that fail, where steps
 * finished before the failure stay stored and the failing one keeps its old result. Some expected
 * values depend on Extended arithmetic rounded once to double, so they are compared exactly.
 */
#include "Calculation.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Failures.h"
#include "NumberText.h"
#include "RecordingSink.h"

using namespace limitcalc;

namespace {

using Updates = std::vector<DisplayUpdate>;

DisplayUpdate Caption(Control control, const char* text) {
    return DisplayUpdate::Caption(control, text);
}

// Whether a stored double reads as a value quoted to a few decimals, rounded.
::testing::AssertionResult Reads(double actual, const char* shown) {
    const std::string text(shown);
    // The digits after the point set the tolerance: 14.2736 has four, so scale is 10000 and the
    // stored double may be off by up to 0.00005. A text without a point allows 0.5.
    const std::size_t point = text.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
    const double scale = std::pow(10.0, decimals);
    double quoted = 0;
    // from_chars expects a point whatever decimal separator the calculator or the C locale uses,
    // so the quoted values are written the same way in any test.
    std::from_chars(text.data(), text.data() + text.size(), quoted);
    if (std::fabs(actual - quoted) <= 0.5 / scale) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " does not read " << shown;
}

// The start-up step of the window: the profiles, then both refreshes, with the
// design-time field texts unless a case changes them.
class CalculationTest : public testing::Test {
public:
    // The separator is kept outside the state and the fixture, so a test that sets the comma would
    // otherwise pass it on to the next test in the same process.
    void SetUp() override { SetDecimalSeparator('.'); }
    void TearDown() override { SetDecimalSeparator('.'); }

    void StartUp() {
        ResetProfile(m_state);
        RefreshImpedance(m_state, m_fields, m_sink);
        RefreshTotalPower(m_state, m_fields, m_sink);
        // Start-up captions are dropped, so a later comparison sees just the updates that follow.
        m_sink.updates.clear();
    }
    void UseGain(const char* gain) {
        // Calculate takes the gain route when Edit7 is empty and Edit6 is filled; with both filled
        // it reads neither and keeps the stored sensitivity.
        m_fields.Edit7 = "";
        m_fields.Edit6 = gain;
    }
    void ChooseDriver() {
        ApplyTransducerType(m_state, 1, m_sink);
        // The sink only records updates and does not write them back to the fields, so what row 1
        // would put on display is copied by hand. Without this, Calculate would still read an
        // attack divisor of 1 and take a compression divisor of 2.
        m_fields.Edit8 = "2";
        m_fields.RadioButton1Checked = true;
        m_fields.RadioButton2Checked = false;
        m_sink.updates.clear();
    }
    void Calc() { Calculate(m_state, m_fields, m_sink); }

    CalcState m_state;
    FieldTexts m_fields;
    RecordingSink m_sink;
};

// Runs the three start-up calls itself, because StartUp would clear the updates compared here. The
// figures follow from the default fields: 8 ohms / 4 = 2 ohms, and 600 W x 4 = 2400 W.
TEST_F(CalculationTest, DesignTimeStartUp) {
    ResetProfile(m_state);
    RefreshImpedance(m_state, m_fields, m_sink);
    RefreshTotalPower(m_state, m_fields, m_sink);
    const Updates expected = {Caption(Control::Label5, "2 ohms"),
                              Caption(Control::Label18, "2 ohms"),
                              Caption(Control::Label12, "2400 W")};
    EXPECT_EQ(m_sink.updates, expected);
    EXPECT_EQ(m_state.NominalImpedance, 8);
    EXPECT_EQ(m_state.ParallelCount, 4);
    EXPECT_EQ(m_state.ResultingImpedance, 2);
    EXPECT_EQ(m_state.UnitPower, 600);
    EXPECT_EQ(m_state.AmpPower, 3200);
    EXPECT_EQ(m_state.TotalPower, 2400);
}

// The limit is 2400 W x 4 / 2 = 4800 W, above the amplifier's 3200 W, so the threshold is just the
// sensitivity of 4. A cutoff of 1000 Hz with divisor 1 gives an attack of 1 ms, and the release is
// 20 times that.
TEST_F(CalculationTest, DesignTimeCalculation) {
    StartUp();
    Calc();
    const Updates expected = {Caption(Control::Label12, "2400 W"), DisplayUpdate::Fresh(),
                              Caption(Control::Panel4, "ATTACK = 1ms"),
                              Caption(Control::Panel5, "RELEASE = 20 ms"),
                              Caption(Control::Panel3, "THRESHOLD = 4dBu")};
    EXPECT_EQ(m_sink.updates, expected);
    EXPECT_EQ(m_state.AttackDivisor, 1);
    EXPECT_EQ(m_state.CompressionDivisor, 2);
    EXPECT_EQ(m_state.SensitivityDbu, 4);
    EXPECT_EQ(m_state.CutoffFrequency, 1000);
    EXPECT_EQ(m_state.AttackMs, 1);
    EXPECT_EQ(m_state.ReleaseMs, 20);
    EXPECT_EQ(m_state.LimitPower, 4800);
    EXPECT_EQ(m_state.ThresholdLevel, 4);
    EXPECT_EQ(m_state.PowerRatioDb, 0);  // no logarithm taken
    EXPECT_EQ(m_state.GainDb, 0);        // gain route not taken
}

TEST_F(CalculationTest, CommaSeparatorReadsAndWritesWithComma) {
    SetDecimalSeparator(',');
    m_fields.Edit1 = "8";
    m_fields.Edit2 = "3";
    StartUp();
    EXPECT_EQ(m_state.ResultingImpedance, 8.0 / 3);
    // StartUp cleared the sink, so the refresh is repeated to obtain the caption, which shows 8 /
    // 3 with 15 significant digits.
    RefreshImpedance(m_state, m_fields, m_sink);
    EXPECT_EQ(m_sink.updates.front(), Caption(Control::Label5, "2,66666666666667 ohms"));
    m_fields.Edit2 = "4";
    m_fields.Edit7 = "0,5";
    // The total is worked out again from Edit2, giving a limit of 4800 W against 3200 W, so the
    // threshold equals the 0.5 typed in.
    Calc();
    EXPECT_EQ(m_sink.updates.back(), Caption(Control::Panel3, "THRESHOLD = 0,5dBu"));
    // With the comma in force, a point is a conversion failure and not a second accepted form.
    m_fields.Edit7 = "0.5";
    EXPECT_THROW(Calc(), EConvertError);
}

// Each stored value is its expression evaluated with a 64-bit significand and
// rounded to double once: plain double arithmetic gives a neighbouring double
// for each of these.
TEST_F(CalculationTest, StoredValuesAreRoundedOnceFromExtended) {
    m_fields.Edit1 = "17.5";
    m_fields.Edit2 = "16.7";
    RefreshImpedance(m_state, m_fields, m_sink);
    EXPECT_EQ(m_state.ResultingImpedance, 1.0479041916167664);  // double: ...666

    // Fresh fields undo the 17.5 and 16.7 above, and StartUp brings the resulting impedance back
    // to 2 ohms, which the gain route reads from the state.
    m_fields = FieldTexts{};
    StartUp();
    UseGain("26");
    Calc();
    EXPECT_EQ(m_state.GainAttenuation, 0.050118723362727227);  // double: ...722
    EXPECT_EQ(m_state.SensitivityDbu, 14.273593945823851);     // double: ...853
}

// Successful calculations from the design-time start-up, each changing a few
// inputs first.
struct ResultCase {
    const char* name;
    // Runs after StartUp and may change fields or state, or call fixture helpers. Changing Edit1
    // or Edit2 alone leaves ResultingImpedance as it was; that takes a RefreshImpedance.
    std::function<void(CalculationTest&, CalcState&, FieldTexts&)> arrange;
    const char* threshold;  // Panel3
    const char* attack;     // Panel4
    const char* release;    // Panel5
    // Looks at the stored values, which the rounded captions cannot pin down.
    std::function<void(const CalcState&)> check;
};

void PrintTo(const ResultCase& c, std::ostream* out) { *out << c.name; }

class CalculationResults : public CalculationTest,
                           public testing::WithParamInterface<ResultCase> {};

// Counts need not be whole: 2.5 units of 600 W make 1500 W, the limit is 3000 W, and 10 x
// log10(3000 / 3200) = -0.28 turns a sensitivity of 4 into 3.7. Likewise a cutoff of 21000 Hz
// gives an attack of 1000 / 21000 = 0.0476 ms and a release of 0.9524 ms.
const ResultCase kResultCases[] = {
    {"GainTwentySix",
     [](CalculationTest&, CalcState&, FieldTexts& f) {
         f.Edit7 = "";
         f.Edit6 = "26";
     },
     "THRESHOLD = 14.3dBu", "ATTACK = 1ms", "RELEASE = 20 ms",
     [](const CalcState& s) {
         EXPECT_EQ(s.GainDb, 26);
         // This is 10^(-26 / 20). The amplifier's 3200 W into 2 ohms is sqrt(3200 x 2) = 80 V, and
         // the factor brings that down to about 4.01 V, the level that SensitivityDbu expresses.
         // Six dB more gain, as in the next case, lowers it by six.
         EXPECT_TRUE(Reads(s.GainAttenuation, "0.0501187"));
         EXPECT_TRUE(Reads(s.SensitivityDbu, "14.2736"));
         EXPECT_EQ(s.ThresholdLevel, s.SensitivityDbu);
     }},
    {"GainThirtyTwo",
     [](CalculationTest&, CalcState&, FieldTexts& f) {
         f.Edit7 = "";
         f.Edit6 = "32";
     },
     "THRESHOLD = 8.3dBu", "ATTACK = 1ms", "RELEASE = 20 ms",
     [](const CalcState& s) { EXPECT_TRUE(Reads(s.SensitivityDbu, "8.2736")); }},
    {"OneUnitRefreshed",
     [](CalculationTest&, CalcState& s, FieldTexts& f) {
         f.Edit2 = "1";
         RecordingSink ignored;
         RefreshImpedance(s, f, ignored);
     },
     "THRESHOLD = - 0.3dBu", "ATTACK = 1ms", "RELEASE = 20 ms",
     [](const CalcState& s) {
         EXPECT_EQ(s.ResultingImpedance, 8);
         EXPECT_EQ(s.TotalPower, 600);
         EXPECT_EQ(s.LimitPower, 1200);
         // 1200 W over 3200 W is 0.375, and 10 x log10(0.375) = -4.2597. Added to the sensitivity
         // of 4 this gives -0.2597, shown as - 0.3 with a space after the sign.
         EXPECT_TRUE(Reads(s.PowerRatioDb, "-4.2597"));
         EXPECT_TRUE(Reads(s.ThresholdLevel, "-0.2597"));
     }},
    {"OneUnitRefreshedGainTwentySix",
     [](CalculationTest&, CalcState& s, FieldTexts& f) {
         f.Edit2 = "1";
         f.Edit7 = "";
         f.Edit6 = "26";
         RecordingSink ignored;
         RefreshImpedance(s, f, ignored);
     },
     "THRESHOLD = 16dBu", "ATTACK = 1ms", "RELEASE = 20 ms",
     [](const CalcState& s) {
         // Four times the impedance at the same power doubles the voltage, which adds 20 x
         // log10(2) = 6.0206 to 14.2736; the power ratio then takes off 4.2597.
         EXPECT_TRUE(Reads(s.SensitivityDbu, "20.2942"));
         EXPECT_TRUE(Reads(s.ThresholdLevel, "16.0345"));
     }},
    // The button pressed from the keyboard: no refresh after the count changed.
    {"OneUnitNotRefreshedGainTwentySix",
     [](CalculationTest&, CalcState&, FieldTexts& f) {
         f.Edit2 = "1";
         f.Edit7 = "";
         f.Edit6 = "26";
     },
     "THRESHOLD = 10dBu", "ATTACK = 1ms", "RELEASE = 20 ms",
     [](const CalcState& s) {
         // Calculate reads the count again for the total power but takes the impedance from the
         // state, so 600 W is combined with the old 2 ohms: 14.2736 - 4.2597 = 10.0139.
         EXPECT_EQ(s.ResultingImpedance, 2);
         EXPECT_TRUE(Reads(s.SensitivityDbu, "14.2736"));
         EXPECT_EQ(s.TotalPower, 600);
         EXPECT_EQ(s.LimitPower, 1200);
         EXPECT_TRUE(Reads(s.ThresholdLevel, "10.0139"));
     }},
    {"ProcessorInDb", [](CalculationTest&, CalcState& s, FieldTexts&) { ApplyProcessor(s, 2); },
     "THRESHOLD = -18dB", "ATTACK = 1ms", "RELEASE = 20 ms",
     [](const CalcState& s) { EXPECT_EQ(s.ThresholdLevel, -18); }},
    {"Driver", [](CalculationTest& t, CalcState&, FieldTexts&) { t.ChooseDriver(); },
     "THRESHOLD = 4dBu", "ATTACK = 0.5ms", "RELEASE = 10 ms",
     [](const CalcState& s) {
         EXPECT_EQ(s.CompressionDivisor, 1.0);
         EXPECT_EQ(s.AttackDivisor, 2);
         EXPECT_EQ(s.AttackMs, 0.5);
         EXPECT_EQ(s.ReleaseMs, 10);
         // 2400 x 1.6 / 1 = 3840, still above 3200, so no power ratio enters the threshold.
         EXPECT_EQ(s.LimitPower, 3840);
         EXPECT_EQ(s.ThresholdLevel, 4);
     }},
    // ResetProfile after the driver was chosen: PowerFactor 4 with the
    // driver's divisor 1.
    {"ResetAfterDriver",
     [](CalculationTest& t, CalcState& s, FieldTexts&) {
         t.ChooseDriver();
         // This sets the divisor back to 2, but Calculate takes it from the checked radio button
         // again and uses 1. Edit8 still holds 2, which keeps the attack at 0.5 ms.
         ResetProfile(s);
     },
     "THRESHOLD = 4dBu", "ATTACK = 0.5ms", "RELEASE = 10 ms",
     [](const CalcState& s) {
         EXPECT_EQ(s.PowerFactor, 4.0);
         EXPECT_EQ(s.CompressionDivisor, 1.0);
         EXPECT_EQ(s.LimitPower, 9600);
     }},
    {"MaximumCompression",
     [](CalculationTest&, CalcState&, FieldTexts& f) {
         f.RadioButton1Checked = true;
         f.RadioButton2Checked = false;
     },
     "THRESHOLD = 4dBu", "ATTACK = 1ms", "RELEASE = 20 ms",
     [](const CalcState& s) {
         EXPECT_EQ(s.CompressionDivisor, 1.0);
         EXPECT_EQ(s.LimitPower, 9600);
     }},
    // Both checked cannot happen in the window; the second test wins.
    {"BothRadiosCheckedLastWins",
     [](CalculationTest&, CalcState&, FieldTexts& f) { f.RadioButton1Checked = true; },
     "THRESHOLD = 4dBu", "ATTACK = 1ms", "RELEASE = 20 ms",
     [](const CalcState& s) { EXPECT_EQ(s.CompressionDivisor, 1.0); }},
    {"NeitherRadioKeepsDivisor",
     [](CalculationTest&, CalcState& s, FieldTexts& f) {
         // With no radio button checked, Calculate leaves the divisor alone, so the 1.0 set here
         // in place of the profile's 2.0 must survive.
         f.RadioButton2Checked = false;
         s.CompressionDivisor = 1.0;
     },
     "THRESHOLD = 4dBu", "ATTACK = 1ms", "RELEASE = 20 ms",
     [](const CalcState& s) { EXPECT_EQ(s.CompressionDivisor, 1.0); }},
    // LimitPower equal to AmpPower: no logarithm, PowerRatioDb keeps its value.
    {"LimitEqualsAmplifier",
     [](CalculationTest&, CalcState& s, FieldTexts& f) {
         f.Edit4 = "4800";
         // A marker value: if the ratio branch ran for equal powers, 10 x log10(1) would replace
         // it with 0.
         s.PowerRatioDb = -7.25;
     },
     "THRESHOLD = 4dBu", "ATTACK = 1ms", "RELEASE = 20 ms",
     [](const CalcState& s) {
         EXPECT_EQ(s.LimitPower, s.AmpPower);
         EXPECT_EQ(s.ThresholdLevel, s.SensitivityDbu);
         EXPECT_EQ(s.PowerRatioDb, -7.25);
     }},
    {"AmplifierZeroDirectRoute", [](CalculationTest&, CalcState&, FieldTexts& f) { f.Edit4 = "0"; },
     "THRESHOLD = 4dBu", "ATTACK = 1ms", "RELEASE = 20 ms",
     [](const CalcState& s) { EXPECT_EQ(s.ThresholdLevel, 4); }},
    // Both powers negative: the ratio is positive, so is its logarithm.
    {"BothPowersNegative",
     [](CalculationTest&, CalcState&, FieldTexts& f) {
         f.Edit3 = "-600";
         f.Edit4 = "-480";
     },
     "THRESHOLD = 14dBu", "ATTACK = 1ms", "RELEASE = 20 ms",
     [](const CalcState& s) {
         // -4800 is less than -480, so the ratio branch runs: the quotient is 10, and 10 x
         // log10(10) = 10 is added to the sensitivity of 4.
         EXPECT_EQ(s.LimitPower, -4800);
         EXPECT_NEAR(s.PowerRatioDb, 10, 1e-15);
     }},
    // Both sensitivity fields filled: the sensitivity of the last preset stays.
    {"BothSensitivityFieldsKeepPreset",
     [](CalculationTest&, CalcState& s, FieldTexts& f) {
         RecordingSink ignored;
         // Button3 stores a sensitivity of 0, which differs from the 4 in Edit7, so the result
         // shows that neither field was read.
         ApplySensitivityPreset(s, SensitivityPreset::Button3, ignored);
         f.Edit7 = "4";
         f.Edit6 = "26";
     },
     "THRESHOLD = 0dBu", "ATTACK = 1ms", "RELEASE = 20 ms",
     [](const CalcState& s) {
         EXPECT_EQ(s.SensitivityDbu, 0);
         EXPECT_EQ(s.GainDb, 0);
     }},
    // A gain so high that the attenuation is a subnormal number, not 0.
    {"SubnormalAttenuation",
     [](CalculationTest&, CalcState&, FieldTexts& f) {
         f.Edit7 = "";
         // 10^(-6472 / 20) is about 2.51e-324, just over half the smallest subnormal double, so it
         // rounds up to 4.94e-324. The sensitivity is computed from that stored value, which is
         // why the threshold is -6425.9 and not about -6431.7.
         f.Edit6 = "6472";
     },
     "THRESHOLD = -6425.9dBu", "ATTACK = 1ms", "RELEASE = 20 ms",
     [](const CalcState& s) {
         EXPECT_GT(s.GainAttenuation, 0);
         EXPECT_LT(s.GainAttenuation, std::numeric_limits<double>::min());
     }},
    {"HighestAttenuationBelowOverflow",
     [](CalculationTest&, CalcState&, FieldTexts& f) {
         f.Edit7 = "";
         // 10^(6165 / 20) is about 1.78e308, just under the largest double, about 1.80e308. A
         // tenth of a dB further is an overflow case in the failure table.
         f.Edit6 = "-6165";
     },
     "THRESHOLD = 6205.3dBu", "ATTACK = 1ms", "RELEASE = 20 ms",
     [](const CalcState& s) { EXPECT_GT(s.GainAttenuation, 1e308); }},
    {"ReleaseBetweenPointNineAndOne",
     [](CalculationTest&, CalcState&, FieldTexts& f) { f.Edit5 = "21000"; }, "THRESHOLD = 4dBu",
     "ATTACK = 0.05ms", "RELEASE = 0.95 ms",
     [](const CalcState& s) { EXPECT_TRUE(Reads(s.ReleaseMs, "0.9524")); }},
    {"FractionalCount", [](CalculationTest&, CalcState&, FieldTexts& f) { f.Edit2 = "2.5"; },
     "THRESHOLD = 3.7dBu", "ATTACK = 1ms", "RELEASE = 20 ms",
     [](const CalcState& s) { EXPECT_EQ(s.TotalPower, 1500); }},
    // The power ratio's logarithm rounded to the nearest Extended value; with
    // the C library's log10l, PowerRatioDb is one double step lower, the
    // threshold -0.10000000000000142 and the readout "THRESHOLD = - 0.1dBu".
    {"DriverRatioLogarithmNearest",
     [](CalculationTest& t, CalcState&, FieldTexts& f) {
         t.ChooseDriver();
         f.Edit7 = "22.0";
         f.Edit4 = "1000.0";
         f.Edit3 = "0.963429690408566";
     },
     "THRESHOLD = -.1dBu", "ATTACK = 0.5ms", "RELEASE = 10 ms",
     [](const CalcState& s) {
         EXPECT_EQ(s.LimitPower, 6.165950018614822);
         // 6.16595 W against 1000 W is -22.1 dB, so 22 - 22.1 lands next to -0.1. The two
         // neighbouring results fall on either side of -0.1 and get different texts, so the last
         // bit of the logarithm reaches the display.
         EXPECT_EQ(s.ThresholdLevel, -0.09999999999999787);
     }},
    // log10l gives 0.9900000000000015.
    {"CompressionRatioLogarithmNearest",
     [](CalculationTest&, CalcState&, FieldTexts& f) {
         f.RadioButton1Checked = true;
         f.RadioButton2Checked = false;
         f.Edit2 = "1";
         f.Edit7 = "2.48";
         f.Edit4 = "3200.0";
         // 567.66 W x 4 / 1 is about 2270.65 W; against 3200 W that is -1.49 dB, and 2.48 - 1.49 =
         // 0.99 is shown as 1.
         f.Edit3 = "567.6622143707112";
     },
     "THRESHOLD = 1dBu", "ATTACK = 1ms", "RELEASE = 20 ms",
     [](const CalcState& s) { EXPECT_EQ(s.ThresholdLevel, 0.9900000000000018); }},
};

TEST_P(CalculationResults, Readouts) {
    const ResultCase& c = GetParam();
    StartUp();
    c.arrange(*this, m_state, m_fields);
    m_sink.updates.clear();
    Calc();
    // Stops the test on a wrong count, since the lines below index into the vector.
    ASSERT_EQ(m_sink.updates.size(), 5u);
    // Only the control is compared, because the total power in this caption varies between cases,
    // for example 600 W or 1500 W.
    EXPECT_EQ(m_sink.updates[0].control, Control::Label12);
    EXPECT_EQ(m_sink.updates[1], DisplayUpdate::Fresh());
    EXPECT_EQ(m_sink.updates[2], Caption(Control::Panel4, c.attack));
    EXPECT_EQ(m_sink.updates[3], Caption(Control::Panel5, c.release));
    EXPECT_EQ(m_sink.updates[4], Caption(Control::Panel3, c.threshold));
    c.check(m_state);
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, CalculationResults, testing::ValuesIn(kResultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Failures: kind, message, what stays stored, which updates were produced.

enum class Operation { Impedance, TotalPower, Calculate };
// One value for each exception class that OutcomeOf catches. It is compared along with the
// message, so the right text thrown as the wrong class still fails.
enum class Kind { Convert, ZeroDivide, InvalidOp, Overflow };

struct Outcome {
    bool failed = false;
    Kind kind = Kind::Convert;
    std::string message;
};

// Which of the four kinds an operation failed with, and its message.
template <typename Operation>
Outcome OutcomeOf(Operation operation) {
    // An exception of another type is not caught and reaches GoogleTest, which reports it as a
    // test failure. Inside this function the template parameter hides the enum Operation, so the
    // name means the callable.
    try {
        operation();
    } catch (const EConvertError& e) {
        return {true, Kind::Convert, e.what()};
    } catch (const EZeroDivide& e) {
        return {true, Kind::ZeroDivide, e.what()};
    } catch (const EInvalidOp& e) {
        return {true, Kind::InvalidOp, e.what()};
    } catch (const EOverflow& e) {
        return {true, Kind::Overflow, e.what()};
    }
    return {};
}

struct FailureCase {
    const char* name;
    bool startUp;  // run the design-time start-up first
    std::function<void(CalcState&, FieldTexts&)> arrange;
    Operation operation;
    Kind kind;
    const char* message;
    Updates updates;
    // Receives the state from both sides of the operation, so a case can show which values were
    // stored and which kept their old value.
    std::function<void(const CalcState& before, const CalcState& after)> check;
};

const Updates kNoUpdates = {};
// Calculate sends these two before it reads the sensitivity, so a failure in the sensitivity,
// cutoff, attack or release steps leaves exactly this list.
const Updates kUpToFreshLook = {Caption(Control::Label12, "2400 W"), DisplayUpdate::Fresh()};
const Updates kUpToRelease = {Caption(Control::Label12, "2400 W"), DisplayUpdate::Fresh(),
                              Caption(Control::Panel4, "ATTACK = 1ms"),
                              Caption(Control::Panel5, "RELEASE = 20 ms")};
const char* const kZeroDivide = "Floating point division by zero";
const char* const kInvalidOp = "Invalid floating point operation";
const char* const kOverflow = "Floating point overflow";

const FailureCase kFailureCases[] = {
    {"CountZero", true, [](CalcState&, FieldTexts& f) { f.Edit2 = "0"; }, Operation::Impedance,
     Kind::ZeroDivide, kZeroDivide, kNoUpdates,
     [](const CalcState& b, const CalcState& a) {
         // The count is stored before the division, so it is already 0 when 8 / 0 fails; the
         // quotient keeps its earlier value and no caption is sent.
         EXPECT_EQ(a.ParallelCount, 0);
         EXPECT_EQ(a.ResultingImpedance, b.ResultingImpedance);
     }},
    {"ImpedanceAndCountZero", true,
     [](CalcState&, FieldTexts& f) {
         f.Edit1 = "0";
         f.Edit2 = "0";
     },
     Operation::Impedance, Kind::InvalidOp, kInvalidOp, kNoUpdates,
     [](const CalcState& b, const CalcState& a) {
         // With a zero numerator as well, 0 / 0 counts as an invalid operation and not as a
         // division by zero.
         EXPECT_EQ(a.NominalImpedance, 0);
         EXPECT_EQ(a.ResultingImpedance, b.ResultingImpedance);
     }},
    {"ImpedanceQuotientBeyondDouble", true,
     [](CalcState&, FieldTexts& f) {
         f.Edit1 = "1e300";
         f.Edit2 = "1e-300";
     },
     Operation::Impedance, Kind::Overflow, kOverflow, kNoUpdates,
     [](const CalcState& b, const CalcState& a) {
         // The quotient 1e600 fits the Extended range but not a double, so the overflow comes from
         // storing it and not from the division.
         EXPECT_EQ(a.ParallelCount, 1e-300);
         EXPECT_EQ(a.ResultingImpedance, b.ResultingImpedance);
     }},
    {"ImpedanceNotANumber", true, [](CalcState&, FieldTexts& f) { f.Edit1 = "abc"; },
     Operation::Impedance, Kind::Convert, "'abc' is not a valid floating point value", kNoUpdates,
     [](const CalcState& b, const CalcState& a) {
         EXPECT_EQ(a.NominalImpedance, b.NominalImpedance);
     }},
    {"TotalPowerUnitBeyondDouble", true, [](CalcState&, FieldTexts& f) { f.Edit3 = "1e309"; },
     Operation::TotalPower, Kind::Overflow, kOverflow, kNoUpdates,
     [](const CalcState& b, const CalcState& a) { EXPECT_EQ(a.UnitPower, b.UnitPower); }},
    {"TotalPowerReadsCountAfterAmplifier", true,
     [](CalcState&, FieldTexts& f) {
         // Edit4 and Edit2 are both unreadable, and the message names the one read first. Edit3 is
         // read and stored before either, so UnitPower is already 300.
         f.Edit4 = "x";
         f.Edit2 = "y";
         f.Edit3 = "300";
     },
     Operation::TotalPower, Kind::Convert, "'x' is not a valid floating point value", kNoUpdates,
     [](const CalcState& b, const CalcState& a) {
         EXPECT_EQ(a.UnitPower, 300);
         EXPECT_EQ(a.AmpPower, b.AmpPower);
     }},
    {"TotalPowerProductBeyondDouble", true,
     [](CalcState&, FieldTexts& f) {
         f.Edit3 = "1e200";
         f.Edit2 = "1e200";
     },
     Operation::TotalPower, Kind::Overflow, kOverflow, kNoUpdates,
     [](const CalcState& b, const CalcState& a) {
         // Each factor fits a double but the product 1e400 does not, so the inputs stay stored
         // while TotalPower keeps its earlier 2400.
         EXPECT_EQ(a.ParallelCount, 1e200);
         EXPECT_EQ(a.TotalPower, b.TotalPower);
     }},
    {"UnitBeyondDouble", true, [](CalcState&, FieldTexts& f) { f.Edit3 = "1e309"; },
     Operation::Calculate, Kind::Overflow, kOverflow, kNoUpdates,
     [](const CalcState& b, const CalcState& a) { EXPECT_EQ(a.UnitPower, b.UnitPower); }},
    {"AttackDivisorNotANumber", true,
     [](CalcState&, FieldTexts& f) {
         f.Edit3 = "500";
         f.Edit4 = "1000";
         f.Edit2 = "2";
         // Edit8 is read after the other three, which are therefore stored already, but the total
         // is not worked out again until it has been read.
         f.Edit8 = "";
     },
     Operation::Calculate, Kind::Convert, "'' is not a valid floating point value", kNoUpdates,
     [](const CalcState& b, const CalcState& a) {
         EXPECT_EQ(a.UnitPower, 500);
         EXPECT_EQ(a.AmpPower, 1000);
         EXPECT_EQ(a.ParallelCount, 2);
         EXPECT_EQ(a.AttackDivisor, b.AttackDivisor);
         EXPECT_EQ(a.TotalPower, b.TotalPower);
     }},
    {"TotalProductBeyondDouble", true,
     [](CalcState&, FieldTexts& f) {
         f.Edit3 = "1e200";
         f.Edit2 = "1e200";
     },
     Operation::Calculate, Kind::Overflow, kOverflow, kNoUpdates,
     [](const CalcState& b, const CalcState& a) {
         EXPECT_EQ(a.AttackDivisor, 1);
         EXPECT_EQ(a.TotalPower, b.TotalPower);
     }},
    {"BothSensitivityFieldsEmpty", true,
     [](CalcState&, FieldTexts& f) {
         f.Edit7 = "";
         f.Edit6 = "";
     },
     Operation::Calculate, Kind::Convert, "'' is not a valid floating point value", kUpToFreshLook,
     [](const CalcState& b, const CalcState& a) {
         // With both fields empty, the empty text goes to the conversion and fails there; it is
         // not treated as 0, and the earlier sensitivity stays.
         EXPECT_EQ(a.CompressionDivisor, 2.0);
         EXPECT_EQ(a.SensitivityDbu, b.SensitivityDbu);
     }},
    {"SensitivityOneBlank", true, [](CalcState&, FieldTexts& f) { f.Edit7 = " "; },
     Operation::Calculate, Kind::Convert, "' ' is not a valid floating point value", kUpToFreshLook,
     [](const CalcState& b, const CalcState& a) { EXPECT_EQ(a.SensitivityDbu, b.SensitivityDbu); }},
    {"SensitivityReadBeforeCutoff", true,
     [](CalcState&, FieldTexts& f) {
         // Edit5 is unreadable too, but the message names the text of Edit6, which fixes the
         // reading order.
         f.Edit7 = "";
         f.Edit6 = "gain";
         f.Edit5 = "cutoff";
     },
     Operation::Calculate, Kind::Convert, "'gain' is not a valid floating point value",
     kUpToFreshLook, [](const CalcState&, const CalcState&) {}},
    {"GainBeyondDoublePower", true,
     [](CalcState&, FieldTexts& f) {
         f.Edit7 = "";
         f.Edit6 = "-6165.1";
     },
     Operation::Calculate, Kind::Overflow, kOverflow, kUpToFreshLook,
     [](const CalcState& b, const CalcState& a) {
         // 10^(6165.1 / 20) is about 1.799e308, just above the largest double. GainDb is stored
         // before the power is taken, while the attenuation keeps its old value.
         EXPECT_EQ(a.GainDb, -6165.1);
         EXPECT_EQ(a.GainAttenuation, b.GainAttenuation);
     }},
    {"GainBeyondExtendedPower", true,
     [](CalcState&, FieldTexts& f) {
         f.Edit7 = "";
         // The power 10^(5e298) exceeds even the Extended range, so here the power itself
         // overflows and not just the store to a double.
         f.Edit6 = "-1e300";
     },
     Operation::Calculate, Kind::Overflow, kOverflow, kUpToFreshLook,
     [](const CalcState& b, const CalcState& a) {
         EXPECT_EQ(a.GainAttenuation, b.GainAttenuation);
     }},
    {"GainAttenuationZero", true,
     [](CalcState&, FieldTexts& f) {
         f.Edit7 = "";
         f.Edit6 = "6473";
     },
     Operation::Calculate, Kind::ZeroDivide, kZeroDivide, kUpToFreshLook,
     [](const CalcState& b, const CalcState& a) {
         // 10^(-6473 / 20) is about 2.24e-324, less than half the smallest subnormal, so it rounds
         // to a positive 0 and is stored without a failure. The sensitivity step then fails on the
         // logarithm of a zero voltage.
         EXPECT_EQ(a.GainAttenuation, 0);
         EXPECT_FALSE(std::signbit(a.GainAttenuation));
         EXPECT_EQ(a.SensitivityDbu, b.SensitivityDbu);
     }},
    {"AmplifierZeroGainRoute", true,
     [](CalcState&, FieldTexts& f) {
         f.Edit7 = "";
         f.Edit6 = "26";
         f.Edit4 = "0";
     },
     Operation::Calculate, Kind::ZeroDivide, kZeroDivide, kUpToFreshLook,
     [](const CalcState& b, const CalcState& a) {
         // Zero amplifier power makes the voltage 0, and a logarithm of 0 is reported as a
         // division by zero. On the direct route the same input succeeds, because the limit power
         // is above 0 and no ratio is taken.
         EXPECT_EQ(a.AmpPower, 0);
         EXPECT_EQ(a.SensitivityDbu, b.SensitivityDbu);
     }},
    {"AmplifierNegativeGainRoute", true,
     [](CalcState&, FieldTexts& f) {
         f.Edit7 = "";
         f.Edit6 = "26";
         // -3200 x 2 is negative and has neither a real square root nor a real logarithm, hence an
         // invalid operation where zero power gave a division by zero.
         f.Edit4 = "-3200";
     },
     Operation::Calculate, Kind::InvalidOp, kInvalidOp, kUpToFreshLook,
     [](const CalcState& b, const CalcState& a) { EXPECT_EQ(a.SensitivityDbu, b.SensitivityDbu); }},
    {"CutoffZero", true,
     [](CalcState&, FieldTexts& f) {
         f.Edit5 = "0";
         f.Edit7 = "7";
     },
     Operation::Calculate, Kind::ZeroDivide, kZeroDivide, kUpToFreshLook,
     [](const CalcState& b, const CalcState& a) {
         // The sensitivity of 7 and the cutoff of 0 are both stored before the division for the
         // attack time fails.
         EXPECT_EQ(a.SensitivityDbu, 7);
         EXPECT_EQ(a.CutoffFrequency, 0);
         EXPECT_EQ(a.AttackMs, b.AttackMs);
     }},
    {"AttackBeyondDouble", true,
     [](CalcState&, FieldTexts& f) {
         f.Edit8 = "1e-200";
         f.Edit5 = "1e-200";
     },
     Operation::Calculate, Kind::Overflow, kOverflow, kUpToFreshLook,
     [](const CalcState& b, const CalcState& a) {
         EXPECT_EQ(a.CutoffFrequency, 1e-200);
         EXPECT_EQ(a.AttackMs, b.AttackMs);
     }},
    {"ReleaseBeyondDouble", true, [](CalcState&, FieldTexts& f) { f.Edit5 = "1e-305"; },
     Operation::Calculate, Kind::Overflow, kOverflow, kUpToFreshLook,
     [](const CalcState& b, const CalcState& a) {
         // 1000 / 1e-305 = 1e308 still fits a double, but 20 times that does not. The attack is
         // stored yet its caption is not sent, because both captions wait until the release has
         // been worked out.
         EXPECT_GT(a.AttackMs, 9e307);
         EXPECT_EQ(a.ReleaseMs, b.ReleaseMs);
     }},
    {"LimitPowerBeyondDouble",
     true,
     [](CalcState&, FieldTexts& f) {
         f.Edit3 = "1e308";
         f.Edit2 = "1.5";
     },
     Operation::Calculate,
     Kind::Overflow,
     kOverflow,
     {Caption(Control::Label12, "1.5E308 W"), DisplayUpdate::Fresh(),
      Caption(Control::Panel4, "ATTACK = 1ms"), Caption(Control::Panel5, "RELEASE = 20 ms")},
     [](const CalcState& b, const CalcState& a) {
         // 1.5e308 x 4 / 2 would be 3e308, beyond a double. By this step the attack and release
         // captions have been sent, so only the threshold caption is absent.
         EXPECT_EQ(a.TotalPower, 1.5e308);
         EXPECT_EQ(a.LimitPower, b.LimitPower);
     }},
    {"CountZeroLimitZero",
     true,
     [](CalcState&, FieldTexts& f) { f.Edit2 = "0"; },
     Operation::Calculate,
     Kind::ZeroDivide,
     kZeroDivide,
     {Caption(Control::Label12, "0 W"), DisplayUpdate::Fresh(),
      Caption(Control::Panel4, "ATTACK = 1ms"), Caption(Control::Panel5, "RELEASE = 20 ms")},
     [](const CalcState& b, const CalcState& a) {
         EXPECT_EQ(a.TotalPower, 0);
         // A limit of 0 is below 3200, so the ratio branch runs and fails on the logarithm of 0.
         // LimitPower is stored before that, while PowerRatioDb and ThresholdLevel keep their
         // values.
         EXPECT_EQ(a.LimitPower, 0);
         EXPECT_EQ(a.PowerRatioDb, b.PowerRatioDb);
         EXPECT_EQ(a.ThresholdLevel, b.ThresholdLevel);
     }},
    {"UnitNegative",
     true,
     [](CalcState&, FieldTexts& f) { f.Edit3 = "-600"; },
     Operation::Calculate,
     Kind::InvalidOp,
     kInvalidOp,
     {Caption(Control::Label12, "-2400 W"), DisplayUpdate::Fresh(),
      Caption(Control::Panel4, "ATTACK = 1ms"), Caption(Control::Panel5, "RELEASE = 20 ms")},
     [](const CalcState& b, const CalcState& a) {
         // -4800 / 3200 = -1.5, and the logarithm of a negative number is an invalid operation.
         EXPECT_EQ(a.LimitPower, -4800);
         EXPECT_EQ(a.ThresholdLevel, b.ThresholdLevel);
     }},
    {"LimitNegativeAmplifierZero",
     true,
     [](CalcState&, FieldTexts& f) {
         f.Edit3 = "-600";
         // Here the ratio cannot be formed at all: -4800 / 0 is a division by zero before any
         // logarithm is taken.
         f.Edit4 = "0";
     },
     Operation::Calculate,
     Kind::ZeroDivide,
     kZeroDivide,
     {Caption(Control::Label12, "-2400 W"), DisplayUpdate::Fresh(),
      Caption(Control::Panel4, "ATTACK = 1ms"), Caption(Control::Panel5, "RELEASE = 20 ms")},
     [](const CalcState& b, const CalcState& a) { EXPECT_EQ(a.PowerRatioDb, b.PowerRatioDb); }},
    // Before the start-up profile: PowerFactor 0 makes LimitPower 0.
    {"BeforeResetProfile",
     false,
     [](CalcState&, FieldTexts&) {},
     Operation::Calculate,
     Kind::ZeroDivide,
     kZeroDivide,
     {Caption(Control::Label12, "2400 W"), DisplayUpdate::Fresh(),
      Caption(Control::Panel4, "ATTACK = 1ms"), Caption(Control::Panel5, "RELEASE = 20 ms")},
     [](const CalcState&, const CalcState& a) {
         EXPECT_EQ(a.PowerFactor, 0);
         // The checked radio button still supplies a divisor of 2, so 2400 x 0 / 2 = 0, and the
         // logarithm fails as it does for a count of zero.
         EXPECT_EQ(a.LimitPower, 0);
         EXPECT_EQ(a.LevelUnit, "");
     }},
    // Neither radio checked before the start-up profile: 0 / 0.
    {"BeforeResetProfileNoRadio",
     false,
     [](CalcState&, FieldTexts& f) { f.RadioButton2Checked = false; },
     Operation::Calculate,
     Kind::InvalidOp,
     kInvalidOp,
     {Caption(Control::Label12, "2400 W"), DisplayUpdate::Fresh(),
      Caption(Control::Panel4, "ATTACK = 1ms"), Caption(Control::Panel5, "RELEASE = 20 ms")},
     [](const CalcState&, const CalcState& a) {
         EXPECT_EQ(a.CompressionDivisor, 0);
         EXPECT_EQ(a.LimitPower, 0);
     }},
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class CalculationFailures : public CalculationTest,
                            public testing::WithParamInterface<FailureCase> {};

TEST_P(CalculationFailures, StopAtTheFailingStep) {
    const FailureCase& c = GetParam();
    // The two cases set to false run on a newly built state, with no profile and no resulting
    // impedance.
    if (c.startUp) StartUp();
    c.arrange(m_state, m_fields);
    // Copied after arrange has run, so any difference that check sees comes from the operation
    // alone.
    const CalcState before = m_state;

    const Outcome outcome = OutcomeOf([&] {
        switch (c.operation) {
            case Operation::Impedance:
                RefreshImpedance(m_state, m_fields, m_sink);
                break;
            case Operation::TotalPower:
                RefreshTotalPower(m_state, m_fields, m_sink);
                break;
            case Operation::Calculate:
                Calculate(m_state, m_fields, m_sink);
                break;
        }
    });
    ASSERT_TRUE(outcome.failed) << "no failure";
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(m_sink.updates, c.updates);
    c.check(before, m_state);

    const double numbers[] = {
        m_state.NominalImpedance, m_state.ParallelCount,   m_state.ResultingImpedance,
        m_state.UnitPower,        m_state.AmpPower,        m_state.TotalPower,
        m_state.LimitPower,       m_state.AttackDivisor,   m_state.CutoffFrequency,
        m_state.GainDb,           m_state.GainAttenuation, m_state.SensitivityDbu,
        m_state.AttackMs,         m_state.ReleaseMs,       m_state.PowerRatioDb,
        m_state.ThresholdLevel};
    // A failing step must not leave an infinity or a NaN behind, since later calculations read
    // stored values again.
    for (double n : numbers) EXPECT_TRUE(std::isfinite(n));
}

INSTANTIATE_TEST_SUITE_P(FailureTable, CalculationFailures, testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A failing RefreshImpedance leaves the earlier resulting impedance, which the
// next Calculate on the gain route then uses.
TEST_F(CalculationTest, GainRouteUsesImpedanceOfLastSuccessfulRefresh) {
    StartUp();
    m_fields.Edit1 = "4";
    // Edit1 is read first, so NominalImpedance becomes 4 even though the division by 0 leaves the
    // resulting impedance alone.
    m_fields.Edit2 = "0";
    EXPECT_THROW(RefreshImpedance(m_state, m_fields, m_sink), EZeroDivide);
    EXPECT_TRUE(m_sink.updates.empty());
    EXPECT_EQ(m_state.ResultingImpedance, 2);

    m_fields.Edit2 = "4";
    // Both impedance fields are readable again, but Calculate does not work out 4 / 4 = 1 ohm;
    // with that value the sensitivity would be about 11.26.
    UseGain("26");
    Calc();
    EXPECT_TRUE(Reads(m_state.SensitivityDbu, "14.2736"));
}

}  // namespace
