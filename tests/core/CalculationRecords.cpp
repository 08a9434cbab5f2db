// Writes one line per generated calculation: the field texts, every stored
// number bit for bit, the display updates, the meter readings and the failure
// it ended with; or compares its own lines with those another build wrote, so
// two builds (the hardware's extended type and the software one, or two
// architectures) can be shown to give the same results.
//   limitcalc_calculation_records COUNT SEED                 the lines, to stdout
//   limitcalc_calculation_records COUNT SEED --compare FILE  against FILE ("-": stdin)
// Exit status 0 when comparing found no difference.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <string>

#include "Calculation.h"
#include "Failures.h"
#include "MeterReadings.h"
#include "NumberText.h"

using namespace limitcalc;

namespace {

struct TextSink : DisplaySink {
    std::string* line;
    void Apply(const DisplayUpdate& update) override {
        *line += '|';
        *line += std::to_string(static_cast<int>(update.kind));
        *line += ':';
        *line += std::to_string(static_cast<int>(update.control));
        *line += ':';
        *line += update.text;
        *line += update.enabled ? ":1" : ":0";
    }
};

void AppendNumber(std::string& line, double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof(buffer), " %a", value);
    line += buffer;
}

// Field texts as users type them, and now and then what reaches the edges:
// zero, negative numbers, values near the ends of the double range, gains of
// thousands of dB, long digit strings. Made from random integers alone, so
// every architecture generates the same texts.
class Fields {
public:
    explicit Fields(unsigned seed) : m_random(seed) {}

    int Pick(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }

    // A number from 10^low up to 10^(high + 1), with 1 to 6 significant
    // digits or 17; negative as well when `either` is set.
    std::string Typed(int low, int high, bool either = false) {
        switch (Pick(40)) {
            case 0:
                return "0";
            case 1:
                return "-" + Typed(low, high);
            case 2:
                return Pick(2) == 0 ? "1e308" : "2.5e-310";
            case 3: {
                // One call after the other: the order within an expression
                // differs between compilers.
                const int zeros = 1 + Pick(30);
                const int exponent = Pick(600) - 300;
                return "1" + std::string(static_cast<std::size_t>(zeros), '0') + "e" +
                       std::to_string(exponent);
            }
            default:
                break;
        }
        const int digits = Pick(4) == 0 ? 17 : 1 + Pick(6);
        std::string text = either && Pick(2) == 0 ? "-" : "";
        text += static_cast<char>('1' + Pick(9));
        for (int i = 1; i < digits; ++i) text += static_cast<char>('0' + Pick(10));
        const int magnitude = low + Pick(high - low + 1);
        const int shift = magnitude - (digits - 1);
        // Plain decimals where they are short, an exponent otherwise.
        if (shift >= 0 && shift <= 4) {
            text.append(static_cast<std::size_t>(shift), '0');
        } else if (shift < 0 && magnitude >= 0) {
            text.insert(text.size() - static_cast<std::size_t>(-shift), 1, '.');
        } else {
            text += "e" + std::to_string(shift);
        }
        return text;
    }

private:
    std::mt19937_64 m_random;
};

std::string Record(Fields& generate) {
    FieldTexts f;
    const bool driver = generate.Pick(2) == 0;
    const int processor = generate.Pick(5);
    f.Edit8 = driver ? "2" : "1";
    f.RadioButton1Checked = driver || generate.Pick(2) == 0;
    f.RadioButton2Checked = !f.RadioButton1Checked;
    f.Edit1 = generate.Typed(0, 1);
    f.Edit2 = generate.Pick(8) == 0 ? generate.Typed(-1, 1) : std::to_string(1 + generate.Pick(16));
    f.Edit3 = generate.Typed(-4, 4);
    f.Edit4 = generate.Typed(1, 4);
    f.Edit5 = generate.Typed(1, 4);
    if (generate.Pick(2) == 0) {
        f.Edit7 = "";
        f.Edit6 = generate.Pick(30) == 0 ? generate.Typed(2, 3, true) : generate.Typed(-1, 1, true);
    } else {
        f.Edit6 = "";
        f.Edit7 = generate.Typed(-1, 1, true);
    }

    std::string line = f.Edit1 + ' ' + f.Edit2 + ' ' + f.Edit3 + ' ' + f.Edit4 + ' ' + f.Edit5 +
                       ' ' + f.Edit6 + ' ' + f.Edit7 + (driver ? " D" : " L") +
                       std::to_string(processor);
    TextSink sink;
    sink.line = &line;
    CalcState state;
    ResetProfile(state);
    if (driver) ApplyTransducerType(state, 1, sink);
    ApplyProcessor(state, processor);
    try {
        RefreshImpedance(state, f, sink);
        RefreshTotalPower(state, f, sink);
        Calculate(state, f, sink);
        line += " ok";
    } catch (const std::exception& e) {
        line += " failed: ";
        line += e.what();
    }
    for (double value : StateNumbers(state)) AppendNumber(line, value);
    const auto volts = ThresholdVoltsRms(state);
    const auto speaker = SpeakerVoltsRms(state);
    line += volts ? " V" : " -";
    if (volts) AppendNumber(line, *volts);
    line += speaker ? " S" : " -";
    if (speaker) AppendNumber(line, *speaker);
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 5 && std::strcmp(argv[3], "--compare") == 0)) {
        std::fprintf(stderr, "usage: %s COUNT SEED [--compare FILE]\n", argv[0]);
        return 2;
    }
    const long count = std::atol(argv[1]);
    Fields generate(static_cast<unsigned>(std::atol(argv[2])));
    SetDecimalSeparator('.');
    if (argc == 3) {
        for (long i = 0; i < count; ++i) std::cout << Record(generate) << '\n';
        return std::cout.flush() ? 0 : 1;
    }

    std::FILE* other = std::strcmp(argv[4], "-") == 0 ? stdin : std::fopen(argv[4], "r");
    if (other == nullptr) {
        std::perror(argv[4]);
        return 2;
    }
    long differences = 0;
    long failed = 0;
    std::string theirs;
    for (long i = 0; i < count; ++i) {
        const std::string ours = Record(generate);
        if (ours.find(" failed: ") != std::string::npos) ++failed;
        theirs.clear();
        for (int c; (c = std::fgetc(other)) != EOF && c != '\n';) theirs += static_cast<char>(c);
        if (ours != theirs && ++differences <= 10) {
            std::printf("differs in calculation %ld:\n  this build: %s\n  the other:  %s\n", i,
                        ours.c_str(), theirs.c_str());
        }
    }
    std::printf("%ld calculations (%ld of them failing), %ld differences\n", count, failed,
                differences);
    return differences == 0 ? 0 : 1;
}
