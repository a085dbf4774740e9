#include "ExpressionEditText.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace ExpressionText {

namespace {

// Characters of context on each side that a first look at a boundary takes; it grows as needed.
constexpr int FirstWindow = 32;

// Below U+0300 every two neighbours are separate characters but CR LF: no marks, joiners or
// regional indicators live there.
bool IsPlainPair(QChar before, QChar after)
{
    return before.unicode() < 0x300 && after.unicode() < 0x300 &&
           !(before == QLatin1Char('\r') && after == QLatin1Char('\n'));
}

char32_t CodePointAt(const QString& text, int position)
{
    const QChar c = text.at(position);
    if (c.isHighSurrogate() && position + 1 < text.size() && text.at(position + 1).isLowSurrogate()) {
        return QChar::surrogateToUcs4(c, text.at(position + 1));
    }
    return c.unicode();
}

// Whether the rules that decide a boundary after `position` need nothing before it: they look
// back only over marks, joiners and formats (an emoji's joined sequence) and over regional
// indicators (which pair up from the first of a run).
bool StartsContext(const QString& text, int position)
{
    if (IsLowSurrogateAt(text, position)) {
        return false;
    }
    const char32_t c = CodePointAt(text, position);
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Symbol_Modifier:  // the emoji skin tones
        return false;
    default:
        break;
    }
    const bool regionalIndicator = c >= 0x1F1E6 && c <= 0x1F1FF;
    const bool halfwidthSoundMark = c == 0xFF9E || c == 0xFF9F;
    return !regionalIndicator && !halfwidthSoundMark;
}

// A window [start, end) of the text around `position` whose boundaries inside it are those of
// the whole text: its start gives the rules all the context they look back on.
struct Window {
    int start;
    int end;
};

Window WindowAround(const QString& text, int position, int reach)
{
    const int size = static_cast<int>(text.size());
    int start = std::max(0, position - reach);
    while (start > 0 && !StartsContext(text, start)) {
        --start;
    }
    const int end = CodePointEndAt(text, std::min(size, position + reach));
    return {start, end};
}

QTextBoundaryFinder FinderOn(const QString& text, Window window)
{
    return QTextBoundaryFinder(QTextBoundaryFinder::Grapheme, text.constData() + window.start,
                               window.end - window.start);
}

// The nearest boundary after `position`, or before it, on windows that grow until the answer is
// the whole text's: the finder takes a window's edges for boundaries, which they are only where
// the text ends or starts too.
int NearestBoundary(const QString& text, int position, bool forward)
{
    const int size = static_cast<int>(text.size());
    for (int reach = FirstWindow;; reach *= 4) {
        const Window window = WindowAround(text, position, reach);
        QTextBoundaryFinder finder = FinderOn(text, window);
        finder.setPosition(position - window.start);
        const qsizetype found = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
        const bool atEdge = forward ? window.start + found >= window.end : found == 0;
        const bool edgeOfText = forward ? window.end >= size : window.start == 0;
        if (found >= 0 && (!atEdge || edgeOfText)) {
            return window.start + static_cast<int>(found);
        }
    }
}

}  // namespace

bool IsCharacterBoundary(const QString& text, int position)
{
    const int size = static_cast<int>(text.size());
    if (position <= 0 || position >= size) {
        return true;
    }
    if (IsPlainPair(text.at(position - 1), text.at(position))) {
        return true;
    }
    if (IsLowSurrogateAt(text, position)) {
        return false;
    }
    // The finder takes its window's edges for boundaries: `position` is inside the window.
    const Window window = WindowAround(text, position, FirstWindow);
    QTextBoundaryFinder finder = FinderOn(text, window);
    finder.setPosition(position - window.start);
    return finder.isAtBoundary();
}

int NextCharacter(const QString& text, int position)
{
    const int size = static_cast<int>(text.size());
    if (position >= size) {
        return size;
    }
    position = std::max(position, 0);
    const int candidate = CodePointEndAt(text, position + 1);
    if (candidate >= size || IsPlainPair(text.at(candidate - 1), text.at(candidate))) {
        return candidate;
    }
    return NearestBoundary(text, position, true);
}

int PreviousCharacter(const QString& text, int position)
{
    const int size = static_cast<int>(text.size());
    if (position <= 0) {
        return 0;
    }
    position = std::min(position, size);
    const int candidate = CodePointStartAt(text, position - 1);
    if (candidate <= 0 || IsPlainPair(text.at(candidate - 1), text.at(candidate))) {
        return candidate;
    }
    return NearestBoundary(text, position, false);
}

int CharacterStartAt(const QString& text, int position)
{
    return IsCharacterBoundary(text, position) ? position : PreviousCharacter(text, position);
}

int CharacterEndAt(const QString& text, int position)
{
    return IsCharacterBoundary(text, position) ? position : NextCharacter(text, position);
}

void CParagraphDirection::Reset(const QString& text)
{
    const Scan scan = ScanText(text, 0, static_cast<int>(text.size()));
    m_decidedAt = scan.decidedAt;
    m_rightToLeft = scan.rightToLeft;
    m_plain = scan.decidedAt < 0 && !scan.isolates;
}

void CParagraphDirection::Replaced(const QString& text, int start, int insertedLength)
{
    if (m_decidedAt >= 0 && start > m_decidedAt) {
        return;
    }
    if (m_decidedAt >= 0 || !m_plain) {
        Reset(text);
        return;
    }
    // Nothing around the edit decides or isolates: what it inserted alone can.
    const Scan scan = ScanText(text, CodePointStartAt(text, start), CodePointEndAt(text, start + insertedLength));
    m_decidedAt = scan.decidedAt;
    m_rightToLeft = scan.rightToLeft;
    m_plain = scan.decidedAt < 0 && !scan.isolates;
}

// The toolkit's rule: isolates (LRI, RLI, FSI up to their PDI) are passed over; the first L
// outside them makes the text left to right, the first R or AL right to left.
CParagraphDirection::Scan CParagraphDirection::ScanText(const QString& text, int start, int end)
{
    Scan scan;
    int isolateLevel = 0;
    for (int i = start; i < end;) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            if (isolateLevel == 0 && c.isLetter()) {
                scan.decidedAt = i;
                return scan;
            }
            ++i;
            continue;
        }
        char32_t codePoint = c.unicode();
        int length = 1;
        if (c.isSurrogate()) {
            const bool paired = c.isHighSurrogate() && i + 1 < end && text.at(i + 1).isLowSurrogate();
            codePoint = paired ? QChar::surrogateToUcs4(c, text.at(i + 1)) : char32_t(QChar::ReplacementCharacter);
            length = paired ? 2 : 1;
        }
        switch (QChar::direction(codePoint)) {
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
            scan.isolates = true;
            ++isolateLevel;
            break;
        case QChar::DirPDI:
            scan.isolates = true;
            isolateLevel = std::max(0, isolateLevel - 1);
            break;
        case QChar::DirL:
        case QChar::DirR:
        case QChar::DirAL:
            if (isolateLevel == 0) {
                scan.decidedAt = i;
                scan.rightToLeft = QChar::direction(codePoint) != QChar::DirL;
                return scan;
            }
            break;
        default:
            break;
        }
        i += length;
    }
    return scan;
}

}  // namespace ExpressionText
