#pragma once

// The text of a control as assistive technology reads it, piece by piece:
// the character, word, sentence, line or paragraph at, before or after an
// offset. Qt 6.4's own answer (QAccessibleTextInterface's default, which
// QLineEdit's interface uses) never returns for a word or a sentence at the
// end of the text, so a screen reader's word navigation froze the program;
// these answer every boundary at every offset, at once.

#include <QAccessible>
#include <QString>

namespace limitcalc::ui {

// A piece of a text: [start, end) in UTF-16 units.
struct TextPiece {
    int start = 0;
    int end = 0;
};

// The piece of `text` of kind `boundary` that holds `offset` (0 <= offset
// <= length; -1 stands for the length):
// - char: the character at offset (a surrogate pair as one); at the end the
//   empty piece [length, length);
// - word: a run of non-blank characters with the blanks after it (the
//   blanks before the first word make a piece of their own);
// - sentence: a sentence as the Unicode rules find it, with its blanks after;
// - line and paragraph: up to and with the next line break;
// - none: the whole text.
// At the end, every kind but char gives the last piece (the one that ends
// there): a word is still "at" the caret right after it. An empty text, or an
// offset outside it, gives the empty piece at the offset (clamped).
//   "20x / 26dB", word, 3 -> [0, 4) "20x "; 10 -> [6, 10) "26dB"; char, 10 -> [10, 10)
TextPiece PieceAt(const QString& text, int offset, QAccessible::TextBoundaryType boundary);

// The piece just before the one at `offset` (empty at the start), and just
// after it (empty at the end). For char at the end, "before" is the last
// character.
//   "20x / 26dB", word, 5 -> before [0, 4) "20x ", after [6, 10) "26dB"
TextPiece PieceBefore(const QString& text, int offset, QAccessible::TextBoundaryType boundary);
TextPiece PieceAfter(const QString& text, int offset, QAccessible::TextBoundaryType boundary);

// A text interface over a text that the implementer gives (FullText()):
// the pieces above, and the text between two offsets exactly as asked
// (clamped to the text; an end of -1 is the end of the text). It has no
// caret and no selection of its own; an editable control overrides those.
class PieceTextInterface : public QAccessibleTextInterface {
public:
    virtual QString FullText() const = 0;

    QString text(int startOffset, int endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    int characterCount() const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QRect characterRect(int offset) const override;
    // The rectangle of the characters [start, end) on the screen (0 <= start
    // < end <= length): the union of their character rectangles. A text
    // that knows its layout answers at once, whatever the range.
    virtual QRect RangeRect(int start, int end) const;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;
};

}  // namespace limitcalc::ui
