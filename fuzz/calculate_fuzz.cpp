// Fuzzes the whole calculation from arbitrary field texts, as the terminal tool
// runs it. Properties: Calculate either completes with its three readout
// captions or fails with one of the four failure kinds, and no operation ever
// leaves an infinity or a NaN in the state.
#include <cmath>
#include <cstddef>
#include <cstdint>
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
    void Apply(const DisplayUpdate& u) override {
        if (u.kind == UpdateKind::Caption &&
            (u.control == Control::Panel3 || u.control == Control::Panel4 ||
             u.control == Control::Panel5))
            ++readoutCaptions;
    }
};

void CheckFinite(const CalcState& s) {
    const double values[] = {s.NominalImpedance, s.ParallelCount,   s.ResultingImpedance,
                             s.UnitPower,        s.AmpPower,        s.TotalPower,
                             s.LimitPower,       s.AttackDivisor,   s.CutoffFrequency,
                             s.GainDb,           s.GainAttenuation, s.SensitivityDbu,
                             s.AttackMs,         s.ReleaseMs,       s.PowerRatioDb,
                             s.ThresholdLevel,   s.PowerFactor,     s.CompressionDivisor,
                             s.LevelOffset,      s.TransducerIndex};
    for (double v : values) FUZZ_CHECK(std::isfinite(v), "an infinity or NaN was stored");
}

// Runs one operation; a failure must be one of the calculator's four kinds.
template <typename Op>
bool Run(Op op) {
    try {
        op();
        return true;
    } catch (const EConvertError&) {
    } catch (const EZeroDivide&) {
    } catch (const EInvalidOp&) {
    } catch (const EOverflow&) {
    } catch (...) {
        FUZZ_CHECK(false, "an operation failed with an unexpected kind");
    }
    return false;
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
    const bool completed = Run([&] { Calculate(state, fields, sink); });
    CheckFinite(state);
    if (completed) FUZZ_CHECK(sink.readoutCaptions == 3, "a completed calculation lacks a caption");
    return 0;
}
