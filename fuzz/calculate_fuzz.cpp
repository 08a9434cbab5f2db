// Fuzzes the whole calculation from arbitrary field texts, as the terminal tool
// runs it. Properties: Calculate either completes with its three readout
// captions or fails with one of the four failure kinds, no operation ever
// leaves an infinity or a NaN in the state, and the fast path of the
// logarithm and power of ten leaves the same state, display updates and
// failure as the exact path (MPFR alone).
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CalcState.h"
#include "Calculation.h"
#include "Failures.h"
#include "FuzzChecks.h"
#include "NumberText.h"

using namespace limitcalc;

namespace {

struct CountingSink : DisplaySink {
    int readoutCaptions = 0;
    std::vector<DisplayUpdate> updates;
    void Apply(const DisplayUpdate& u) override {
        updates.push_back(u);
        if (u.kind == UpdateKind::Caption &&
            (u.control == Control::Panel3 || u.control == Control::Panel4 ||
             u.control == Control::Panel5))
            ++readoutCaptions;
    }
};

void CheckFinite(const CalcState& s) {
    for (double v : StateNumbers(s)) FUZZ_CHECK(std::isfinite(v), "an infinity or NaN was stored");
}

// The same state, every number bit for bit.
bool SameState(const CalcState& a, const CalcState& b) {
    const std::array<double, 20> na = StateNumbers(a);
    const std::array<double, 20> nb = StateNumbers(b);
    return std::memcmp(na.data(), nb.data(), sizeof na) == 0 && a.LevelUnit == b.LevelUnit;
}

// Runs one operation; a failure must be one of the calculator's four kinds.
// Gives the failure's message, empty when the operation completed.
template <typename Op>
std::string Run(Op op) {
    try {
        op();
        return {};
    } catch (const EConvertError& e) {
        return e.what();
    } catch (const EZeroDivide& e) {
        return e.what();
    } catch (const EInvalidOp& e) {
        return e.what();
    } catch (const EOverflow& e) {
        return e.what();
    } catch (...) {
        FUZZ_CHECK(false, "an operation failed with an unexpected kind");
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t choices = data[0];
    SetDecimalSeparator((choices & 1) ? ',' : '.');

    // The rest: the field texts, separated by newlines, in the order
    // Edit1..Edit7 (the hidden Edit8 follows from the transducer row).
    std::vector<std::string> texts;
    std::string current;
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == '\n') {
            texts.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    texts.push_back(current);
    texts.resize(7);

    FieldTexts fields;
    fields.Edit1 = texts[0];
    fields.Edit2 = texts[1];
    fields.Edit3 = texts[2];
    fields.Edit4 = texts[3];
    fields.Edit5 = texts[4];
    fields.Edit6 = texts[5];
    fields.Edit7 = texts[6];
    const bool driver = choices & 2;
    fields.Edit8 = driver ? "2" : "1";
    fields.RadioButton1Checked = driver || (choices & 4);
    fields.RadioButton2Checked = !fields.RadioButton1Checked;

    CalcState state;
    CountingSink sink;
    ResetProfile(state);
    ApplyTransducerType(state, driver ? 1 : 0, sink);
    ApplyProcessor(state, (choices >> 3) % 5);
    Run([&] { RefreshImpedance(state, fields, sink); });
    CheckFinite(state);
    Run([&] { RefreshTotalPower(state, fields, sink); });
    CheckFinite(state);
    sink.readoutCaptions = 0;
    sink.updates.clear();
    CalcState exactState = state;
    CountingSink exactSink;
    const std::string failure = Run([&] { Calculate(state, fields, sink); });
    CheckFinite(state);
    if (failure.empty()) {
        FUZZ_CHECK(sink.readoutCaptions == 3, "a completed calculation lacks a caption");
    }

    const std::string exactFailure =
        Run([&] { Calculate(exactState, fields, exactSink, FunctionPath::Exact); });
    FUZZ_CHECK(failure == exactFailure, "the fast and the exact path end differently");
    FUZZ_CHECK(SameState(state, exactState), "the fast and the exact path store different values");
    FUZZ_CHECK(sink.updates == exactSink.updates,
               "the fast and the exact path show different texts");
    return 0;
}
