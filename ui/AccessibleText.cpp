/*
 * Cuts a text into contiguous pieces and answers a screen reader's questions about them by offset.
 * Each query takes the text afresh from FullText(), so no state is kept between calls. The offset
 * is clamped, the starts of the pieces are listed, and the piece around the offset is looked up;
 * the pieces before and after are found by asking again just outside that one. The interface
 * methods hand these results on, and the rest answer for a text without caret, selection or layout
 * until a subclass overrides them.
 */
#include "AccessibleText.h"

#include <QRect>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace limitcalc::ui {

namespace {

using Boundary = QAccessible::TextBoundaryType;

// Brings an offset into [0, length]. Only -1 means the end; other negatives become 0. With length
// 10: -1 -> 10, -5 -> 0, 30 -> 10.
int Clamp(const QString& text, int offset) {
    const int length = int(text.size());
    if (offset < 0) return offset == -1 ? length : 0;
    return std::min(offset, length);
}

// Where the pieces of `text` of kind `boundary` (not char) begin, in order,
// the first at 0. `text` is not empty.
std::vector<int> PieceStarts(const QString& text, Boundary boundary) {
    const int length = int(text.size());
    std::vector<int> starts{0};
    switch (boundary) {
        case QAccessible::WordBoundary:
            // A piece starts where a non-blank follows a blank, so blanks stay with the word
            // before them: "20x / 26dB" gives 0, 4, 6.
            for (int i = 1; i < length; ++i) {
                if (!text[i].isSpace() && text[i - 1].isSpace()) starts.push_back(i);
            }
            break;
        case QAccessible::SentenceBoundary: {
            QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, text);
            // The finder also reports the end of the text, and then -1 when it has no more; both
            // end the loop, so no empty piece is listed at the end.
            for (qsizetype at = finder.toNextBoundary(); at > 0 && at < length;
                 at = finder.toNextBoundary()) {
                starts.push_back(int(at));
            }
            break;
        }
        case QAccessible::LineBoundary:
        case QAccessible::ParagraphBoundary:
            // A line break that ends the text opens no further piece: "a\nb\n" gives 0 and 2, not
            // 4.
            for (int i = 0; i + 1 < length; ++i) {
                if (text[i] == QLatin1Char('\n')) starts.push_back(i + 1);
            }
            break;
        // Only the start at 0 remains, which makes the whole text one piece. PieceAt answers char
        // before it comes here.
        case QAccessible::CharBoundary:
        case QAccessible::NoBoundary:
            break;
    }
    return starts;
}

// The character at `offset` (< length), a surrogate pair taken whole.
TextPiece CharAt(const QString& text, int offset) {
    int start = offset;
    // An offset in the middle of a pair steps back to its first half.
    if (start > 0 && text[start].isLowSurrogate() && text[start - 1].isHighSurrogate()) --start;
    int end = start + 1;
    if (end < text.size() && text[start].isHighSurrogate() && text[end].isLowSurrogate()) ++end;
    return {start, end};
}

}  // namespace

TextPiece PieceAt(const QString& text, int offset, Boundary boundary) {
    const int length = int(text.size());
    offset = Clamp(text, offset);
    // Must come before the lookup: with no characters, `at` below would be -1 and no start would
    // lie at or before it.
    if (length == 0) return {offset, offset};
    if (boundary == QAccessible::CharBoundary) {
        return offset == length ? TextPiece{length, length} : CharAt(text, offset);
    }
    const std::vector<int> starts = PieceStarts(text, boundary);
    // The last piece that starts at or before the offset; at the end, the
    // last piece of all.
    const int at = offset == length ? length - 1 : offset;
    // The first start beyond `at`. As the list begins with 0 and `at` is not negative, there is
    // always an element before it. For starts 0, 4, 6 and offset 5 it finds 6, so the piece is [4,
    // 6).
    const auto next = std::upper_bound(starts.begin(), starts.end(), at);
    const int start = *(next - 1);
    const int end = next == starts.end() ? length : *next;
    return {start, end};
}

TextPiece PieceBefore(const QString& text, int offset, Boundary boundary) {
    const TextPiece at = PieceAt(text, offset, boundary);
    if (at.start == 0) return {0, 0};
    // Pieces touch, so the unit before this start belongs to the previous piece.
    return PieceAt(text, at.start - 1, boundary);
}

TextPiece PieceAfter(const QString& text, int offset, Boundary boundary) {
    const int length = int(text.size());
    const TextPiece at = PieceAt(text, offset, boundary);
    // Needed because PieceAt at the length gives the last piece again for every kind but char, and
    // a client stepping forward would not see the end.
    if (at.end >= length) return {length, length};
    return PieceAt(text, at.end, boundary);
}

// ---- PieceTextInterface -------------------------------------------------------

namespace {

// Writes both offsets unconditionally, so neither pointer may be null.
QString Answer(const QString& text, TextPiece piece, int* startOffset, int* endOffset) {
    *startOffset = piece.start;
    *endOffset = piece.end;
    return text.mid(piece.start, piece.end - piece.start);
}

}  // namespace

QString PieceTextInterface::text(int startOffset, int endOffset) const {
    const QString all = FullText();
    const int start = Clamp(all, startOffset);
    const int end = Clamp(all, endOffset);
    // Reversed offsets are not swapped; they give an empty string.
    if (start >= end) return {};
    return all.mid(start, end - start);
}

QString PieceTextInterface::textAtOffset(int offset, Boundary boundaryType, int* startOffset,
                                         int* endOffset) const {
    const QString all = FullText();
    return Answer(all, PieceAt(all, offset, boundaryType), startOffset, endOffset);
}

QString PieceTextInterface::textBeforeOffset(int offset, Boundary boundaryType, int* startOffset,
                                             int* endOffset) const {
    const QString all = FullText();
    return Answer(all, PieceBefore(all, offset, boundaryType), startOffset, endOffset);
}

QString PieceTextInterface::textAfterOffset(int offset, Boundary boundaryType, int* startOffset,
                                            int* endOffset) const {
    const QString all = FullText();
    return Answer(all, PieceAfter(all, offset, boundaryType), startOffset, endOffset);
}

// Counts UTF-16 units, as the offsets do, so a surrogate pair counts as two.
int PieceTextInterface::characterCount() const { return int(FullText().size()); }

void PieceTextInterface::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
}
int PieceTextInterface::selectionCount() const { return 0; }
void PieceTextInterface::addSelection(int, int) {}
void PieceTextInterface::removeSelection(int) {}
void PieceTextInterface::setSelection(int, int, int) {}
int PieceTextInterface::cursorPosition() const { return 0; }
void PieceTextInterface::setCursorPosition(int) {}
QRect PieceTextInterface::characterRect(int) const { return {}; }
QRect PieceTextInterface::RangeRect(int start, int end) const {
    QRect all;
    // Uniting with a null rectangle leaves the other unchanged, so the result stays null unless
    // characterRect is overridden. It costs one virtual call per character.
    for (int i = start; i < end; ++i) all |= characterRect(i);
    return all;
}
int PieceTextInterface::offsetAtPoint(const QPoint&) const { return -1; }
void PieceTextInterface::scrollToSubstring(int, int) {}

QString PieceTextInterface::attributes(int offset, int* startOffset, int* endOffset) const {
    // One run without attributes over the whole text.
    (void)offset;
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

}  // namespace limitcalc::ui
