// Text positions as the expression line's files share them: the character boundaries (grapheme
// clusters) on which the caret stops and on which a laid-out stretch of the text may begin or
// end, and the direction of the text as a paragraph.
#pragma once

#include <QString>

namespace ExpressionText {

inline bool IsLowSurrogateAt(const QString& text, int position)
{
    return position > 0 && position < text.size() && text.at(position).isLowSurrogate() &&
           text.at(position - 1).isHighSurrogate();
}

// The code point boundary at or before `position`, and at or after it.
inline int CodePointStartAt(const QString& text, int position)
{
    return IsLowSurrogateAt(text, position) ? position - 1 : position;
}

inline int CodePointEndAt(const QString& text, int position)
{
    return IsLowSurrogateAt(text, position) ? position + 1 : position;
}

// Whether `position` lies between two characters as the user sees them: never inside a
// surrogate pair, nor between a base and its marks, however many marks there are.
bool IsCharacterBoundary(const QString& text, int position);
// The nearest character boundary after `position` (at most the text's end), and before it (at
// least 0).
int NextCharacter(const QString& text, int position);
int PreviousCharacter(const QString& text, int position);
// The character boundary at or before `position`, and at or after it.
int CharacterStartAt(const QString& text, int position);
int CharacterEndAt(const QString& text, int position);

// The direction of a text as a paragraph, as the toolkit's line edit takes it from its text: that
// of its first strong character outside isolates; left to right without one. It is kept across
// edits so that an edit after the deciding character, or a long line of digits typed at its end,
// costs no scan of the whole text.
class CParagraphDirection {
public:
    bool IsRightToLeft() const { return m_rightToLeft; }
    void Reset(const QString& text);
    // `text` is the text after an edit put `insertedLength` characters at `start`, in place of
    // whatever stood there.
    void Replaced(const QString& text, int start, int insertedLength);

private:
    struct Scan {
        int decidedAt = -1;  // the position of the deciding character, or -1
        bool rightToLeft = false;
        bool isolates = false;  // an isolate's mark was seen (it changes what counts later)
    };
    static Scan ScanText(const QString& text, int start, int end);

    bool m_rightToLeft = false;
    int m_decidedAt = -1;
    // Undecided and without isolate marks: a later edit needs a scan of what it inserts only.
    bool m_plain = true;
};

}  // namespace ExpressionText
