// limitcalc-cli: the calculator's limiter settings from the command line, with
// the texts the window shows; with --batch, a whole rig from a CSV file.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "Batch.h"
#include "Failures.h"
#include "FloatEnvironment.h"
#include "Json.h"
#include "LocaleEnvironment.h"
#include "Messages.h"
#include "NumberText.h"
#include "Options.h"
#include "Output.h"
#include "Session.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "RegionalSettings.h"
#endif

namespace {

using namespace limitcalc;

constexpr int kExitFailure = 1;  // the calculation failed, or output could not be written
constexpr int kExitUsage = 2;    // the command line (or the batch file) is wrong

// The message for running out of memory, translated while there is some.
const char* g_outOfMemory = "limitcalc-cli: out of memory\n";

// Writes the text to stdout; false (with the reason on stderr) when it could
// not be written, for example to a full disk or a closed pipe.
bool WriteOutput(cli::Output& out, const std::string& text) {
    out.Text() += text;
    if (out.Flush()) return true;
    cli::WriteError("limitcalc-cli: " +
                    cli::Format(cli::Tr("cannot write the output: %s"), {std::strerror(errno)}));
    return false;
}

int Run(int argc, char** argv) {
    // Numbers are read and written with the user's decimal separator, as in
    // the window; "." where the locale gives none or an unusable one. The
    // separator comes from the numeric locale alone, so a valid LC_NUMERIC
    // counts even when another variable names a locale that does not exist.
    platform::SetLocaleFromEnvironment();
    SetDecimalSeparator(platform::SeparatorFromEnvironment());
    cli::StartMessages();
    g_outOfMemory = cli::Tr("limitcalc-cli: out of memory\n");

    cli::Output out(stdout);
    const cli::ParseResult parsed =
        cli::ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.request) {
        // Under --batch the answer is JSON Lines, so the error object too is one line.
        if (parsed.json) {
            WriteOutput(
                out, cli::FailureJson({"EUsage", parsed.error, parsed.errorOptions}, parsed.batch));
        }
        cli::WriteError("limitcalc-cli: " + parsed.error);
        std::fputs((cli::UsageLine() + "\n" +
                    cli::Tr("Try 'limitcalc-cli --help' for more information.\n"))
                       .c_str(),
                   stderr);
        return kExitUsage;
    }
    const cli::Request& request = *parsed.request;
    if (request.action == cli::Action::Help)
        return WriteOutput(out, cli::HelpText()) ? 0 : kExitFailure;
    if (request.action == cli::Action::Version) {
        return WriteOutput(out, cli::VersionText()) ? 0 : kExitFailure;
    }
    // A build whose arithmetic is not what the calculation needs (a program
    // linked with -ffast-math, for one) would print wrong numbers: none at all.
    if (const std::string problem = FloatEnvironmentProblem(); !problem.empty()) {
        cli::WriteError("limitcalc-cli: " + problem);
        return kExitFailure;
    }
    if (request.action == cli::Action::Template) {
        return WriteOutput(out, cli::TemplateText(request)) ? 0 : kExitFailure;
    }
    if (request.batchFile) return cli::RunBatch(request, out);

    std::string output;
    try {
        const cli::Outcome outcome = cli::RunCalculation(request);
        output = request.json ? cli::OutcomeJson(outcome)
                              : outcome.impedanceLine + "\n" + outcome.totalPowerLine + "\n" +
                                    outcome.thresholdLine + "\n" + outcome.attackLine + "\n" +
                                    outcome.releaseLine + "\n";
    } catch (const Exception& failure) {
        // Where it failed, then the error box's text: the message with its full stop.
        const cli::Failure described{std::string(cli::FailureKind(failure)),
                                     ErrorBoxText(failure.Message()),
                                     cli::InputNames().Of(cli::FailingInputs(request))};
        if (request.json) WriteOutput(out, cli::FailureJson(described));
        cli::WriteError("limitcalc-cli: " + cli::FailureText(described));
        return kExitFailure;
    }
    return WriteOutput(out, output) ? 0 : kExitFailure;
}

// A message written without taking memory, for when there is none left.
void WriteFixed(const char* message) {
    const std::size_t length = std::strlen(message);
    if (write(STDERR_FILENO, message, length) < 0) {
        // Nothing more can be done about a failing stderr.
    }
}

#ifdef _WIN32
// Windows hands main() the arguments in the ANSI code page, which loses what
// it cannot spell: they are taken from the UTF-16 command line in UTF-8, the
// program's own encoding, instead. Standard streams are binary (no CR added,
// CR LF read as it stands, no end at ^Z), so the output is byte for byte the
// one of other systems; a console shows it as UTF-8, and gets its own code
// page back at the end.
UINT consoleCodePage = 0;
void RestoreConsoleCodePage() { SetConsoleOutputCP(consoleCodePage); }

std::vector<std::string> WideArguments() {
    std::vector<std::string> result;
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr) return result;
    for (int i = 0; i < count; ++i) result.push_back(platform::Utf8FromWide(arguments[i]));
    LocalFree(arguments);
    return result;
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    for (std::FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
    consoleCodePage = GetConsoleOutputCP();
    if (consoleCodePage != 0 && consoleCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        std::atexit(RestoreConsoleCodePage);
    std::vector<std::string> wide;
    std::vector<char*> wideArgv;
    try {
        wide = WideArguments();
    } catch (...) {
        wide.clear();
    }
    if (!wide.empty()) {
        for (std::string& argument : wide) wideArgv.push_back(argument.data());
        wideArgv.push_back(nullptr);
        argc = static_cast<int>(wide.size());
        argv = wideArgv.data();
    }
#endif
    // Every failure ends with a message and a status, never with an escaped
    // exception (which would abort with a core dump).
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        WriteFixed(g_outOfMemory);
    } catch (const std::exception& failure) {
        WriteFixed("limitcalc-cli: ");
        WriteFixed(failure.what());
        WriteFixed("\n");
    } catch (...) {
        WriteFixed(limitcalc::cli::Tr("limitcalc-cli: unexpected failure\n"));
    }
    return kExitFailure;
}
