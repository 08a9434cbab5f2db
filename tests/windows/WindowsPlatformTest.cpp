// The Windows side of the platform layer, run under Wine: the decimal symbol
// and the clock's pictures from the regional settings, UTF-16 files read as
// glibc's converters read them, and file names beyond the ANSI code page.
#include <gtest/gtest.h>
#include <iconv.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "Batch.h"
#include "LocaleEnvironment.h"
#include "Options.h"
#include "Output.h"
#include "RegionalSettings.h"

namespace {

using namespace limitcalc;

// ---- Regional settings -----------------------------------------------------------

// Changes one of the user's regional settings for the test, as the Region
// control panel does, and puts the old value back.
class RegionalSetting {
public:
    RegionalSetting(LCTYPE what, const wchar_t* value) : m_what(what) {
        wchar_t old[128] = {};
        GetLocaleInfoW(LOCALE_USER_DEFAULT, what, old, 128);
        m_old = old;
        EXPECT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, what, value));
    }
    ~RegionalSetting() { SetLocaleInfoW(LOCALE_USER_DEFAULT, m_what, m_old.c_str()); }

private:
    LCTYPE m_what;
    std::wstring m_old;
};

TEST(RegionalSettings, DecimalSymbolIsTheSeparator) {
    struct Case {
        const wchar_t* symbol;
        char separator;
    };
    // One byte is taken as it is; a longer symbol cannot be the field's one
    // character, so numbers keep '.'.
    for (const Case& c : {Case{L",", ','}, Case{L".", '.'}, Case{L"\u066B", '.'},  // Arabic
                          Case{L",,", '.'}}) {
        RegionalSetting setting(LOCALE_SDECIMAL, c.symbol);
        EXPECT_EQ(platform::SeparatorFromEnvironment(), c.separator)
            << platform::Utf8FromWide(c.symbol);
    }
}

TEST(RegionalSettings, TimeFormatsAreTheUsersPictures) {
    RegionalSetting date(LOCALE_SSHORTDATE, L"dd/MM/yyyy");
    RegionalSetting time(LOCALE_STIMEFORMAT, L"h:mm:ss tt");
    RegionalSetting am(LOCALE_S1159, L"da manhã");
    RegionalSetting pm(LOCALE_S2359, L"da tarde");
    const platform::RegionalTimeFormats formats = platform::UserTimeFormats();
    EXPECT_EQ(formats.shortDate, "dd/MM/yyyy");
    EXPECT_EQ(formats.longTime, "h:mm:ss tt");
    EXPECT_EQ(formats.am, "da manh\xC3\xA3");  // UTF-8
    EXPECT_EQ(formats.pm, "da tarde");
}

TEST(RegionalSettings, Utf8AndUtf16RoundTrip) {
    // ASCII, Latin-1, a character beyond the basic plane (a surrogate pair).
    const std::string text = "palco a\xC3\xA7\xC3\xA3o \xF0\x9D\x84\x9E";
    const std::wstring wide = platform::WideFromUtf8(text);
    EXPECT_EQ(wide, L"palco a\u00E7\u00E3o \U0001D11E");
    EXPECT_EQ(platform::Utf8FromWide(wide.c_str()), text);
    EXPECT_EQ(platform::Utf8FromWide(L""), "");
    EXPECT_EQ(platform::WideFromUtf8(""), L"");
}

// ---- UTF-16 to UTF-8 -----------------------------------------------------------

struct Converted {
    std::string out;
    std::size_t result = 0;
    int error = 0;
    std::size_t inLeft = 0;
};

Converted Convert(const char* from, const std::string& in, std::size_t capacity = 64) {
    const iconv_t converter = iconv_open("UTF-8", from);
    EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
    std::string input = in;
    std::string output(capacity, '\0');
    char* inAt = input.data();
    char* outAt = output.data();
    std::size_t inLeft = input.size();
    std::size_t outLeft = capacity;
    errno = 0;
    Converted c;
    c.result = iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
    c.error = c.result == static_cast<std::size_t>(-1) ? errno : 0;
    c.out = output.substr(0, capacity - outLeft);
    c.inLeft = inLeft;
    iconv_close(converter);
    return c;
}

TEST(Utf16Reading, ConvertsAsTheCLibraryDoes) {
    struct Case {
        const char* name;
        const char* from;
        std::string in;
        std::size_t capacity;
        std::string out;  // what is converted before it stops
        int error;        // 0, EILSEQ, EINVAL or E2BIG
        std::size_t inLeft;
    };
    const std::string le = "UTF-16LE";
    const Case cases[] = {
        {"ASCII", "UTF-16LE", std::string("a\0,\0\n\0", 6), 64, "a,\n", 0, 0},
        {"big-endian", "UTF-16BE", std::string("\0a\0\xE7", 4), 64, "a\xC3\xA7", 0, 0},
        {"three bytes", "UTF-16LE", std::string("\xAC\x20", 2), 64, "\xE2\x82\xAC", 0, 0},
        {"surrogate pair", "UTF-16LE", std::string("\x34\xD8\x1E\xDD", 4), 64, "\xF0\x9D\x84\x9E",
         0, 0},
        {"a mark inside is a character", "UTF-16LE", std::string("\xFF\xFE", 2), 64, "\xEF\xBB\xBF",
         0, 0},
        {"lone low surrogate", "UTF-16LE",
         std::string("a\0\x1E\xDD"
                     "b\0",
                     6),
         64, "a", EILSEQ, 4},
        {"high surrogate, then no low one", "UTF-16LE",
         std::string("\x34\xD8"
                     "a\0",
                     4),
         64, "", EILSEQ, 4},
        {"odd byte at the end", "UTF-16LE", std::string("a\0b", 3), 64, "a", EINVAL, 1},
        {"pair cut at the end", "UTF-16LE", std::string("a\0\x34\xD8", 4), 64, "a", EINVAL, 2},
        {"no room for the next character", "UTF-16LE", std::string("a\0\xE7\0", 4), 2, "a", E2BIG,
         2},
    };
    for (const Case& c : cases) {
        const Converted got = Convert(c.from, c.in, c.capacity);
        EXPECT_EQ(got.out, c.out) << c.name;
        EXPECT_EQ(got.error, c.error) << c.name;
        EXPECT_EQ(got.inLeft, c.inLeft) << c.name;
    }
}

TEST(Utf16Reading, OnlyUtf16ToUtf8) {
    errno = 0;
    EXPECT_EQ(iconv_open("UTF-8", "ISO-8859-1"), reinterpret_cast<iconv_t>(-1));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(iconv_open("UTF-16LE", "UTF-8"), reinterpret_cast<iconv_t>(-1));
}

// ---- File names ------------------------------------------------------------------

// A rig file whose name the ANSI code page cannot spell is read by name, in
// UTF-16 with its mark and CR LF line ends, as a spreadsheet saves it.
TEST(WideFileNames, BatchReadsAFileNamedInUnicode) {
    wchar_t folder[MAX_PATH] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    const std::wstring name = std::wstring(folder) + L"palco a\u00E7\u00E3o \u03A9.csv";
    const std::u16string text = u"\uFEFFname,count\r\nPalco \u00C1,2\r\n";
    FILE* file = _wfopen(name.c_str(), L"wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 2, text.size(), file);
    std::fclose(file);

    cli::Request request;
    request.batchFile = platform::Utf8FromWide(name.c_str());
    FILE* result = std::tmpfile();
    ASSERT_NE(result, nullptr);
    int status = 0;
    {
        cli::Output out(result);
        status = cli::RunBatch(request, out);
        out.Flush();
    }
    std::rewind(result);
    std::string written;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, result)) > 0;)
        written.append(buffer, n);
    std::fclose(result);
    _wremove(name.c_str());

    EXPECT_EQ(status, 0) << written;
    // The row, its name in UTF-8, computed: two 8-ohm loudspeakers in parallel.
    EXPECT_NE(written.find("Palco \xC3\x81,2,Imped\xC3\xA2ncia resultante = 4 ohms"),
              std::string::npos)
        << written;
}

}  // namespace
