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
// thousands of dB, long digit strings.
class Fields {
public:
    explicit Fields(unsigned seed) : m_random(seed) {}

    int Pick(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }

    std::string Typed(double low, double high, bool logarithmic = false) {
        switch (Pick(40)) {
            case 0:
                return "0";
            case 1:
                return "-" + Typed(low, high, logarithmic);
            case 2:
                return Pick(2) == 0 ? "1e308" : "2.5e-310";
            case 3:
                return "1" + std::string(static_cast<std::size_t>(1 + Pick(30)), '0') + "e" +
                       std::to_string(Pick(600) - 300);
            default:
                break;
        }
        double value = std::uniform_real_distribution<double>(low, high)(m_random);
        if (logarithmic) value = std::exp2(value);
        char buffer[40];
        const int digits = Pick(4) == 0 ? 17 : 1 + Pick(6);
        std::snprintf(buffer, sizeof(buffer), "%.*g", digits, value);
        return buffer;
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
    f.Edit1 = generate.Typed(0, 6, true);
    f.Edit2 =
        generate.Pick(8) == 0 ? generate.Typed(0.5, 20) : std::to_string(1 + generate.Pick(16));
    f.Edit3 = generate.Typed(-12, 14, true);
    f.Edit4 = generate.Typed(4, 14, true);
    f.Edit5 = generate.Typed(20, 30000);
    if (generate.Pick(2) == 0) {
        f.Edit7 = "";
        f.Edit6 = generate.Pick(30) == 0 ? generate.Typed(-7000, 7000) : generate.Typed(-10, 60);
    } else {
        f.Edit6 = "";
        f.Edit7 = generate.Typed(-30, 30);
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
