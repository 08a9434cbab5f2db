// limitcalc-cli: the calculator's limiter settings from the command line, with
// the texts the window shows.

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Failures.h"
#include "Json.h"
#include "NumberText.h"
#include "Options.h"
#include "Session.h"

namespace {

constexpr int kExitFailure = 1;  // the calculation failed, or output could not be written
constexpr int kExitUsage = 2;    // the command line is wrong

void WriteError(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// Writes the whole text to stdout; false (with the reason on stderr) when it
// could not be written, for example to a full disk or a closed pipe.
bool WriteOutput(const std::string& text) {
    const bool written =
        std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    if (!written) {
        WriteError("limitcalc-cli: cannot write the output: " + std::string(std::strerror(errno)) +
                   "\n");
    }
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace limitcalc;

    // Numbers are read and written with the user's decimal separator, as in
    // the window; "." where the locale gives none or an unusable one.
    std::setlocale(LC_ALL, "");
    SetDecimalSeparator(SeparatorFromLocale());

    const cli::ParseResult parsed =
        cli::ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.request) {
        WriteError("limitcalc-cli: " + parsed.error + "\n" + cli::UsageLine() +
                   "\nTry 'limitcalc-cli --help' for more information.\n");
        return kExitUsage;
    }
    const cli::Request& request = *parsed.request;
    if (request.action == cli::Action::Help) return WriteOutput(cli::HelpText()) ? 0 : kExitFailure;
    if (request.action == cli::Action::Version) {
        return WriteOutput(cli::VersionText() + "\n") ? 0 : kExitFailure;
    }

    std::string output;
    try {
        const cli::Outcome outcome = cli::RunCalculation(request);
        output = request.json ? cli::OutcomeJson(outcome)
                              : outcome.impedanceLine + "\n" + outcome.totalPowerLine + "\n" +
                                    outcome.thresholdLine + "\n" + outcome.attackLine + "\n" +
                                    outcome.releaseLine + "\n";
    } catch (const Exception& failure) {
        // The error box's text: the message with its full stop.
        WriteError(ErrorBoxText(failure.what()) + "\n");
        return kExitFailure;
    }
    return WriteOutput(output) ? 0 : kExitFailure;
}
