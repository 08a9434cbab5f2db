#include "Messages.h"

#include <string>
#include <vector>

#ifdef _WIN32
// The Windows build has no gettext: its messages are the English originals,
// as under a C or English locale on Linux.
namespace limitcalc::cli {

void StartMessages() {}
const char* Tr(const char* text) { return text; }
const char* TrN(const char* singular, const char* plural, unsigned long count) {
    return count == 1 ? singular : plural;
}
const char* TrC(const char*, const char* text) { return text; }

}  // namespace limitcalc::cli
#else
#include <libintl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef LIMITCALC_LOCALEDIR
#error "LIMITCALC_LOCALEDIR must be defined by the build (the installed locale folder)"
#endif

namespace limitcalc::cli {
namespace {

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder of the running executable, "" when it cannot be told.
std::string ProgramFolder() {
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return {};
    std::string program(path.data(), static_cast<std::size_t>(length));
    const std::size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash);
}

// The folder of the catalogues: the build tree's, next to the program; the
// installation's, share/locale beside the program's bin folder (so an
// installation moved to another prefix keeps its catalogues); else the one
// configured.
std::string CatalogueFolder() {
    const std::string folder = ProgramFolder();
    if (!folder.empty()) {
        if (IsFolder(folder + "/locale")) return folder + "/locale";
        const std::size_t slash = folder.rfind('/');
        if (slash != std::string::npos && folder.compare(slash, std::string::npos, "/bin") == 0) {
            const std::string installed = folder.substr(0, slash) + "/share/locale";
            if (IsFolder(installed)) return installed;
        }
    }
    return LIMITCALC_LOCALEDIR;
}

}  // namespace

void StartMessages() {
    bindtextdomain(kMessageDomain, CatalogueFolder().c_str());
    bind_textdomain_codeset(kMessageDomain, "UTF-8");
}

const char* Tr(const char* text) { return dgettext(kMessageDomain, text); }

const char* TrN(const char* singular, const char* plural, unsigned long count) {
    return dngettext(kMessageDomain, singular, plural, count);
}

const char* TrC(const char* context, const char* text) {
    // A context is written in front of the text with an EOT between, as
    // xgettext stores it in the catalogue.
    std::string key = std::string(context) + '\004' + text;
    const char* translated = dgettext(kMessageDomain, key.c_str());
    return translated == key.c_str() ? text : translated;
}

}  // namespace limitcalc::cli
#endif

namespace limitcalc::cli {

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
    std::string out;
    out.reserve(pattern.size() + 32);
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '%' || i + 1 == pattern.size()) {
            out += c;
            continue;
        }
        if (pattern[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        std::size_t index = next;
        std::size_t j = i + 1;
        if (pattern[j] >= '1' && pattern[j] <= '9' && j + 2 < pattern.size() &&
            pattern[j + 1] == '$' && pattern[j + 2] == 's') {
            index = static_cast<std::size_t>(pattern[j] - '1');
            j += 2;
        } else if (pattern[j] == 's') {
            ++next;
        } else {
            out += c;  // not a directive of ours
            continue;
        }
        if (index < arguments.size()) out.append(*(arguments.begin() + index));
        i = j;
    }
    return out;
}

}  // namespace limitcalc::cli
