#include "VisibleText.h"

namespace limitcalc::cli {

// text[i] is read before any length check, so i must be below text.size().
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80;  // allowed range of the second byte
    unsigned char high = 0xBF;
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only begin overlong forms, and 0x80 to 0xBF only continue a sequence, so
    // all of these end in the 0 below.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 80 to E0 9F would encode values below U+0800, which fit two bytes; ED A0 and up would
        // be surrogates.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads of later bytes: a sequence cut off by the end of the text gives
    // 0.
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return length;
}

unsigned LayoutControlAt(std::string_view text, std::size_t i) {
    // U+2028 to U+202E are E2 80 A8 to E2 80 AE; U+2066 to U+2069 are E2 81 A6
    // to E2 81 A9.
    if (i + 2 >= text.size() || static_cast<unsigned char>(text[i]) != 0xE2) return 0;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    const auto third = static_cast<unsigned char>(text[i + 2]);
    if ((second == 0x80 && third >= 0xA8 && third <= 0xAE) ||
        (second == 0x81 && third >= 0xA6 && third <= 0xA9)) {
        // E2 81 A6 -> 0x2000 + (1 << 6) + 0x26 = 0x2066.
        return 0x2000U + ((second & 0x3FU) << 6U) + (third & 0x3FU);
    }
    return 0;
}

namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendEscaped(std::string& out, unsigned char byte) {
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

}  // namespace

bool EscapedSequence(std::string_view text, std::size_t i, std::size_t length) {
    // text[i + 1] is read only once length is known not to be 0, when a lead of 0xC2 guarantees a
    // second byte.
    const auto lead = static_cast<unsigned char>(text[i]);
    // U+0080 to U+009F, the C1 controls, are 0xC2 0x80 to 0xC2 0x9F.
    return length == 0 || (lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) ||
           (lead == 0xE2 && LayoutControlAt(text, i) != 0);
}

void AppendUnicodeEscape(std::string& out, unsigned code) {
    out += "\\u";
    for (const unsigned shift : {12U, 8U, 4U, 0U}) out += kHex[(code >> shift) & 0xFU];
}

namespace {

// The code point of a space that a terminal shows as a plain one, or not at
// all, at text[i]: the no-break spaces U+00A0 and U+202F, the zero-width
// space U+200B and U+FEFF; 0 for any other character.
unsigned InvisibleSpaceAt(std::string_view text, std::size_t i) {
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("\xC2\xA0")) return 0xA0;
    if (rest.starts_with("\xE2\x80\xAF")) return 0x202F;
    if (rest.starts_with("\xE2\x80\x8B")) return 0x200B;
    if (rest.starts_with("\xEF\xBB\xBF")) return 0xFEFF;
    return 0;
}

// AppendVisible, or with `csv` the form of a CSV field: line breaks and
// backslashes as they are.
void AppendShown(std::string& out, std::string_view text, bool csv) {
    for (std::size_t i = 0; i < text.size();) {
        // The longest run of bytes shown as they are, appended at once.
        const std::size_t run = i;
        std::size_t length = 0;
        while (i < text.size()) {
            const auto c = static_cast<unsigned char>(text[i]);
            if ((c >= 0x20 && c < 0x7F && (c != '\\' || csv)) || c == '\t' ||
                (csv && (c == '\n' || c == '\r'))) {
                ++i;
                continue;
            }
            if (c < 0x80) break;
            length = Utf8SequenceLength(text, i);
            if (EscapedSequence(text, i, length) || (!csv && InvisibleSpaceAt(text, i) != 0)) {
                break;
            }
            i += length;
        }
        out.append(text.substr(run, i - run));
        if (i == text.size()) break;

        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            out += "\\\\";
            ++i;
        } else if (const unsigned code = LayoutControlAt(text, i); code != 0) {
            AppendUnicodeEscape(out, code);
            i += 3;
        } else if (const unsigned space = csv ? 0 : InvisibleSpaceAt(text, i); space != 0) {
            AppendUnicodeEscape(out, space);
            i += length;
        } else if (c >= 0x80 && length == 2) {
            AppendEscaped(out, c);
            AppendEscaped(out, static_cast<unsigned char>(text[i + 1]));  // C1
            i += 2;
        } else {
            AppendEscaped(out, c);
            ++i;  // a control character, or a byte that is not UTF-8
        }
    }
}

}  // namespace

void AppendVisible(std::string& out, std::string_view text) { AppendShown(out, text, false); }

void AppendCsvText(std::string& out, std::string_view text) { AppendShown(out, text, true); }

std::string VisibleText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendVisible(out, text);
    return out;
}

}  // namespace limitcalc::cli
