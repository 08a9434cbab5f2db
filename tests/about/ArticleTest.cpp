// The engineer's article quotes the program: its worked examples, its
// processor table and its error messages must be what the program gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CalcState.h"
#include "Calculation.h"
#include "DisplayUpdate.h"
#include "Failures.h"
#include "MeterReadings.h"
#include "NumberText.h"

namespace {

// Runs worked examples through the calculation and demands each quoted figure twice: in the
// program's result and, as literal text, in the article. A setup function alters the reset state
// and field texts, RunAsTheWindowDoes refreshes and calculates, and the outcome is read either
// from the captions that LastCaptions kept or as voltages from the state. Two further tests build
// table rows and error messages from the program's own data and search the article for them.
// ReadArticle returns an empty string when the file can't be opened, so the searches then fail.
std::string ReadArticle() {
    std::ifstream file(LIMITCALC_ARTICLE);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Keeps the last caption written to each control.
class LastCaptions : public limitcalc::DisplaySink {
public:
    void Apply(const limitcalc::DisplayUpdate& update) override {
        // Updates of other kinds may arrive through the same sink and must not overwrite a
        // caption.
        if (update.kind == limitcalc::UpdateKind::Caption)
            m_captions[static_cast<int>(update.control)] = update.text;
    }
    // A control that never got a caption reads as empty, so a missing readout shows up as a failed
    // search with a message, not as an exception.
    std::string Of(limitcalc::Control control) const {
        const auto found = m_captions.find(static_cast<int>(control));
        return found == m_captions.end() ? std::string() : found->second;
    }

private:
    std::map<int, std::string> m_captions;
};

using Setup = std::function<void(limitcalc::CalcState&, limitcalc::FieldTexts&, LastCaptions&)>;

// From the design-time state, with the example's changes, the window's
// sequence up to CALCULAR, with the pt_BR decimal comma of the article.
void RunAsTheWindowDoes(const Setup& setup, limitcalc::CalcState& state, LastCaptions& sink) {
    // The separator is held outside the state, so each run sets it and does not depend on which
    // test ran before.
    limitcalc::SetDecimalSeparator(',');
    limitcalc::FieldTexts fields;
    // The reset must come before the setup, or it would undo the example's own changes to the
    // state.
    limitcalc::ResetProfile(state);
    setup(state, fields, sink);
    limitcalc::RefreshImpedance(state, fields, sink);
    limitcalc::RefreshTotalPower(state, fields, sink);
    limitcalc::Calculate(state, fields, sink);
}

struct Example {
    // Also the suffix of the generated test name, so it must be unique in its suite and hold only
    // letters and digits.
    const char* name;
    // Changes to the design-time state before the calculation.
    Setup setup;
    std::vector<std::string> readouts;  // as the article quotes them, with ','
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Example.
void PrintTo(const Example& example, std::ostream* out) { *out << example.name; }

class ArticleExample : public testing::TestWithParam<Example> {};

TEST_P(ArticleExample, ProgramGivesTheQuotedReadouts) {
    const Example& example = GetParam();
    limitcalc::CalcState state;
    LastCaptions sink;
    RunAsTheWindowDoes(example.setup, state, sink);

    // The bars keep a readout from matching across the end of one caption and the start of the
    // next.
    const std::string shown =
        sink.Of(limitcalc::Control::Panel3) + " | " + sink.Of(limitcalc::Control::Panel4) + " | " +
        sink.Of(limitcalc::Control::Panel5) + " | " + sink.Of(limitcalc::Control::Label5) + " | " +
        sink.Of(limitcalc::Control::Label12);
    const std::string article = ReadArticle();
    ASSERT_FALSE(article.empty());
    for (const std::string& readout : example.readouts) {
        EXPECT_NE(shown.find(readout), std::string::npos) << readout << " not in: " << shown;
        EXPECT_NE(article.find(readout), std::string::npos) << readout << " not in the article";
    }
}

// The searches are exact, blanks included: "- 0,3dBu" has a blank after the minus and "-18dB" has
// none. The two gain rows check each other: 6 dB more gain, from 26 to 32, lowers the threshold by
// 6 dB, from 14,3 to 8,3.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, ArticleExample,
    testing::Values(
        Example{"DesignTimeValues",
                [](auto&, auto&, auto&) {},
                {"THRESHOLD = 4dBu", "ATTACK = 1ms", "RELEASE = 20 ms", "2 ohms", "2400 W"}},
        Example{"Gain26dB",
                [](auto&, limitcalc::FieldTexts& f, auto&) {
                    f.Edit7.clear();
                    f.Edit6 = "26";
                },
                {"THRESHOLD = 14,3dBu"}},
        Example{"Gain32dB",
                [](auto&, limitcalc::FieldTexts& f, auto&) {
                    f.Edit7.clear();
                    f.Edit6 = "32";
                },
                {"THRESHOLD = 8,3dBu"}},
        Example{"OneLoudspeaker",
                [](auto&, limitcalc::FieldTexts& f, auto&) { f.Edit2 = "1"; },
                {"THRESHOLD = - 0,3dBu"}},
        Example{"DriverRow",
                [](limitcalc::CalcState& s, limitcalc::FieldTexts& f, LastCaptions& sink) {
                    limitcalc::ApplyTransducerType(s, 1, sink);
                    f.Edit8 = "2";
                    // Both flags are assigned so that exactly one of the pair is true.
                    f.RadioButton1Checked = true;
                    f.RadioButton2Checked = false;
                },
                {"ATTACK = 0,5ms", "RELEASE = 10 ms", "THRESHOLD = 4dBu"}},
        Example{"ProcessorInDb",
                [](limitcalc::CalcState& s, auto&, auto&) { limitcalc::ApplyProcessor(s, 2); },
                {"THRESHOLD = -18dB"}}),
    [](const testing::TestParamInfo<Example>& info) { return std::string(info.param.name); });

TEST(Article, ListsEveryProcessorWithItsUnitAndOffset) {
    const std::string article = ReadArticle();
    // The cast drops any fraction and makes std::to_string print a plain integer, as the article's
    // table does.
    for (const limitcalc::ProcessorRow& row : limitcalc::kProcessorRows) {
        const std::string line = std::string("| ") + row.listText + " | " + row.levelUnit + " | " +
                                 std::to_string(static_cast<int>(row.levelOffset)) + " |";
        EXPECT_NE(article.find(line), std::string::npos) << line;
    }
}

TEST(Article, QuotesTheErrorBoxTexts) {
    const std::string article = ReadArticle();
    // The "x" is only a placeholder for the field text. Cutting from the quote that closes it
    // leaves the part of the message that does not depend on the input; if that quote were
    // missing, substr would throw and fail the test.
    const std::string conversion = limitcalc::ErrorBoxText(limitcalc::EConvertError("x").what());
    // The article writes the field text as an ellipsis.
    const std::string afterText = conversion.substr(conversion.find("' "));
    EXPECT_NE(article.find("'…" + afterText), std::string::npos) << afterText;
    // The backticks on both sides make the article quote the whole message, not a longer text
    // containing it.
    for (const std::string& message : {limitcalc::ErrorBoxText(limitcalc::EZeroDivide().what()),
                                       limitcalc::ErrorBoxText(limitcalc::EInvalidOp().what()),
                                       limitcalc::ErrorBoxText(limitcalc::EOverflow().what())})
        EXPECT_NE(article.find("`" + message + "`"), std::string::npos) << message;
}

}  // namespace

// The voltmeter figures of the article are what the terminal tool's JSON
// gives: the quoted digits are the computed voltage, rounded.
struct VoltsExample {
    const char* name;
    Setup setup;
    std::string thresholdVolts;  // as quoted, with ','
    std::string speakerVolts;
};
void PrintTo(const VoltsExample& example, std::ostream* out) { *out << example.name; }

class ArticleVolts : public testing::TestWithParam<VoltsExample> {};

TEST_P(ArticleVolts, QuoteTheComputedVoltages) {
    const VoltsExample& example = GetParam();
    limitcalc::CalcState state;
    LastCaptions sink;
    RunAsTheWindowDoes(example.setup, state, sink);

    const std::string article = ReadArticle();
    // A failed ASSERT leaves only this lambda, so the speaker voltage is still checked when the
    // threshold voltage is absent.
    const auto check = [&](const std::optional<double>& computed, const std::string& quoted) {
        ASSERT_TRUE(computed.has_value()) << quoted;
        std::string point = quoted;
        // In the C locale std::stod stops at a comma and would read "1,228" as 1.
        std::replace(point.begin(), point.end(), ',', '.');
        // The tolerance is half a unit of the last quoted digit: "1,228" has 5 - 1 - 1 = 3
        // decimals and allows 0.0005 V, while "80" has none and allows 0.5 V.
        const std::size_t decimals =
            quoted.find(',') == std::string::npos ? 0 : quoted.size() - quoted.find(',') - 1;
        EXPECT_NEAR(*computed, std::stod(point), 0.5 * std::pow(10.0, -double(decimals))) << quoted;
        EXPECT_NE(article.find(quoted + " V"), std::string::npos)
            << quoted << " V not in the article";
    };
    check(limitcalc::ThresholdVoltsRms(state), example.thresholdVolts);
    check(limitcalc::SpeakerVoltsRms(state), example.speakerVolts);
}

// The first two rows share their voltages although their readouts are 4dBu and -18dB: the
// processor changes the scale of the readout, not the level. 0,7518 V is about -0.26 dBu, which
// the caption rounds to - 0,3dBu; working back from the caption would give about 0.748 V and fail.
INSTANTIATE_TEST_SUITE_P(
    VoltmeterFigures, ArticleVolts,
    testing::Values(VoltsExample{"DesignTimeValues", [](auto&, auto&, auto&) {}, "1,228", "80"},
                    VoltsExample{"ProcessorInDb",
                                 [](limitcalc::CalcState& s, auto&, auto&) {
                                     limitcalc::ApplyProcessor(s, 2);
                                 },
                                 "1,228", "80"},
                    VoltsExample{"OneLoudspeaker",
                                 [](auto&, limitcalc::FieldTexts& f, auto&) { f.Edit2 = "1"; },
                                 "0,7518", "97,98"}),
    [](const testing::TestParamInfo<VoltsExample>& info) { return std::string(info.param.name); });
