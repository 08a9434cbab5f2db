/*
 * Checks how a list or button choice becomes calculator state and an ordered list of display
 * updates. The tests run choices on a CalcState while a RecordingSink collects what would be
 * shown, then compare the results with expected values. Transducer and processor cases can replay
 * earlier choices first, so they show what the last choice overwrites and what it leaves alone.
 * Update lists are compared as whole vectors, so a changed order fails just as a missing entry
 * does.
 */
#include "CalcState.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "RecordingSink.h"

using namespace limitcalc;

namespace {

using Updates = std::vector<DisplayUpdate>;

// Both radio buttons are enabled before the second is checked, because row 1 may have left them
// disabled. The full list is expected even when row 0 was already chosen.
const Updates kRow0Updates = {
    DisplayUpdate::Caption(Control::GroupBox1, "DADOS DO ALTO FALANTE"),
    DisplayUpdate::Caption(Control::Label4, "Número de falantes em paralelo"),
    DisplayUpdate::Caption(Control::Label2, "Potência NBR / AES do falante (Watts)"),
    DisplayUpdate::Caption(Control::Label10, "Frequência de corte superior"),
    DisplayUpdate::Caption(Control::Label16, "aplicada a estes alto falantes (Hz)"),
    DisplayUpdate::Caption(Control::Label9, "Potência total dos falantes = "),
    DisplayUpdate::Text(Control::Edit8, "1"),
    DisplayUpdate::Enable(Control::RadioButton1, true),
    DisplayUpdate::Enable(Control::RadioButton2, true),
    DisplayUpdate::Check(Control::RadioButton2),
};

// Here the first button is checked and then both are disabled, the reverse of the order in row 0.
// Edit8 receives 2 here against 1 for row 0.
const Updates kRow1Updates = {
    DisplayUpdate::Caption(Control::GroupBox1, "DADOS DO DRIVER"),
    DisplayUpdate::Caption(Control::Label4, "Número de drivers em paralelo"),
    DisplayUpdate::Caption(Control::Label2, "Potência NBR / AES do Driver (Watts)"),
    DisplayUpdate::Caption(Control::Label10, "Frequência de corte inferior"),
    DisplayUpdate::Caption(Control::Label16, "aplicada a estes drivers (Hz)"),
    DisplayUpdate::Caption(Control::Label9, "Potência total dos drivers = "),
    DisplayUpdate::Text(Control::Edit8, "2"),
    DisplayUpdate::Check(Control::RadioButton1),
    DisplayUpdate::Enable(Control::RadioButton1, false),
    DisplayUpdate::Enable(Control::RadioButton2, false),
};

TEST(CalcState, StartsAtZeroWithEmptyUnit) {
    const CalcState state;
    for (double n : StateNumbers(state)) EXPECT_EQ(n, 0);
    EXPECT_EQ(state.LevelUnit, "");
}

TEST(CalcState, ListTexts) {
    EXPECT_STREQ(kTransducerRows[0].listText, "    ALTO FALANTE");
    EXPECT_STREQ(kTransducerRows[1].listText, "DRIVER / TWEETER");
    const char* const processors[] = {"Quorvent - QX 8", "XTA - DP 4xx", "BEHRINGER - DCX 2496",
                                      "KLARK TEKNIK - DN 9848E", "BSS - OMNIDRIVE/MINIDRIVE"};
    for (std::size_t row = 0; row < kProcessorRows.size(); ++row) {
        EXPECT_STREQ(kProcessorRows[row].listText, processors[row]) << "row " << row;
    }
    const char* const captions[] = {"4dBu / 1,228V", "0dBu / 775mV", "20x / 26dB", "40x / 32dB"};
    for (std::size_t row = 0; row < kPresetRows.size(); ++row) {
        EXPECT_STREQ(kPresetRows[row].caption, captions[row]) << "row " << row;
    }
}

TEST(ResetProfile, SetsTheRowZeroProfilesWhateverWasChosen) {
    CalcState state;
    RecordingSink sink;
    ApplyTransducerType(state, 1, sink);
    ApplyProcessor(state, 2);
    // With row 1 and processor 2 chosen, the factor is 1.6, the unit dB and the offset 22; setting
    // the divisor to 1.0 makes all four values differ from those expected after ResetProfile.
    state.CompressionDivisor = 1.0;
    sink.updates.clear();

    ResetProfile(state);
    EXPECT_EQ(state.LevelUnit, "dBu");
    EXPECT_EQ(state.LevelOffset, 0);
    EXPECT_EQ(state.PowerFactor, 4.0);
    EXPECT_EQ(state.CompressionDivisor, 2.0);
    EXPECT_EQ(state.TransducerIndex, 1);  // the list still shows row 1
    EXPECT_TRUE(sink.updates.empty());
}

// ApplyTransducerType, run as a sequence of list choices on one state.
struct TransducerCase {
    const char* name;
    std::vector<int> earlier;  // rows chosen before
    int index;
    // Empty when the index matches no row, since nothing on display changes then.
    Updates updates;
    double powerFactor;  // PowerFactor afterwards (the earlier choice's when unchanged)
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in its messages;
// without it the struct would appear as raw bytes.
void PrintTo(const TransducerCase& c, std::ostream* out) { *out << c.name; }

const TransducerCase kTransducerCases[] = {
    {"LoudspeakerFirst", {}, 0, kRow0Updates, 4.0},
    {"DriverFirst", {}, 1, kRow1Updates, 1.6},
    {"LoudspeakerAfterDriverEnablesAndChecks", {1}, 0, kRow0Updates, 4.0},
    {"LoudspeakerAgainRepeatsEverything", {0}, 0, kRow0Updates, 4.0},
    {"DriverAgain", {1}, 1, kRow1Updates, 1.6},
    {"NoRowKeepsDriver", {1}, -1, {}, 1.6},
    {"NoRowKeepsLoudspeaker", {0}, -1, {}, 4.0},
    {"NoRowBeforeAnyChoice", {}, -1, {}, 0.0},
    {"RowBeyondTheList", {1}, 2, {}, 1.6},
};

class ApplyTransducerTypeTest : public testing::TestWithParam<TransducerCase> {};

TEST_P(ApplyTransducerTypeTest, UpdatesInOrder) {
    const TransducerCase& c = GetParam();
    CalcState state;
    RecordingSink sink;
    for (int row : c.earlier) ApplyTransducerType(state, row, sink);
    // Copied after the earlier choices, so the divisor is compared with its value just before the
    // choice under test; clearing the sink likewise leaves only that choice's updates.
    const CalcState before = state;
    sink.updates.clear();

    ApplyTransducerType(state, c.index, sink);
    EXPECT_EQ(sink.updates, c.updates);
    // The index is stored even when it names no row: after row 1, choosing -1 leaves PowerFactor
    // at 1.6, but TransducerIndex becomes -1.
    EXPECT_EQ(state.TransducerIndex, c.index);
    EXPECT_EQ(state.PowerFactor, c.powerFactor);
    // The thermal-compression choice is the window's; the state keeps its divisor.
    EXPECT_EQ(state.CompressionDivisor, before.CompressionDivisor);
}

INSTANTIATE_TEST_SUITE_P(Rows, ApplyTransducerTypeTest, testing::ValuesIn(kTransducerCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ProcessorCase {
    const char* name;
    std::vector<int> earlier;
    int index;
    const char* unit;
    double offset;
};

void PrintTo(const ProcessorCase& c, std::ostream* out) { *out << c.name; }

// Rows that give dBu and 0 start from row 2, so a leftover dB or 22 would show; row 2 itself
// starts from a fresh state. An index outside 0 to 4 keeps the earlier unit and offset.
const ProcessorCase kProcessorCases[] = {
    {"Row0", {2}, 0, "dBu", 0},
    {"Row1", {2}, 1, "dBu", 0},
    {"Row2", {}, 2, "dB", 22},
    {"Row3", {2}, 3, "dBu", 0},
    {"Row4", {2}, 4, "dBu", 0},
    {"NoRowKeepsRow2", {2}, -1, "dB", 22},
    {"RowBeyondTheListKeepsRow2", {2}, 5, "dB", 22},
    {"NoRowBeforeAnyChoice", {}, -1, "", 0},
};

class ApplyProcessorTest : public testing::TestWithParam<ProcessorCase> {};

TEST_P(ApplyProcessorTest, UnitAndOffset) {
    const ProcessorCase& c = GetParam();
    CalcState state;
    for (int row : c.earlier) ApplyProcessor(state, row);
    ApplyProcessor(state, c.index);
    EXPECT_EQ(state.LevelUnit, c.unit);
    EXPECT_EQ(state.LevelOffset, c.offset);
}

INSTANTIATE_TEST_SUITE_P(Rows, ApplyProcessorTest, testing::ValuesIn(kProcessorCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct PresetCase {
    const char* name;
    SensitivityPreset preset;
    double sensitivity;  // from 7.5 before
    // Each preset fills one of these two fields and empties the other, because Calculate picks its
    // route by which of them is empty.
    const char* edit7;
    const char* edit6;
};

void PrintTo(const PresetCase& c, std::ostream* out) { *out << c.name; }

const PresetCase kPresetCases[] = {
    {"FourDbu", SensitivityPreset::Button2, 4.0, "4", ""},
    {"ZeroDbu", SensitivityPreset::Button3, 0.0, "0", ""},
    {"GainTwentySixKeepsSensitivity", SensitivityPreset::Button4, 7.5, "", "26"},
    {"GainThirtyTwoKeepsSensitivity", SensitivityPreset::Button5, 7.5, "", "32"},
};

class ApplySensitivityPresetTest : public testing::TestWithParam<PresetCase> {};

TEST_P(ApplySensitivityPresetTest, SensitivityThenEdit7ThenEdit6) {
    const PresetCase& c = GetParam();
    CalcState state;
    // No preset stores 7.5, so a gain preset that wrote to the sensitivity would be noticed, and
    // so would a level preset that did not.
    state.SensitivityDbu = 7.5;
    RecordingSink sink;
    ApplySensitivityPreset(state, c.preset, sink);
    EXPECT_EQ(state.SensitivityDbu, c.sensitivity);
    const Updates expected = {DisplayUpdate::Text(Control::Edit7, c.edit7),
                              DisplayUpdate::Text(Control::Edit6, c.edit6)};
    EXPECT_EQ(sink.updates, expected);
}

INSTANTIATE_TEST_SUITE_P(Presets, ApplySensitivityPresetTest, testing::ValuesIn(kPresetCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
