/*
 * Implements a single-line text editor as a plain QWidget, with caret, selection, clipboard,
 * blinking and one step of undo. User edits such as insert, backspace, del and undo pass through
 * Replace, while setText swaps the whole text and forgets the undo step. Caret moves set m_cursor
 * and m_anchor, whose difference is the selection, and end in AfterMove, which scrolls, repaints
 * and notifies. Positions count QChars, so moves and deletions go through helpers that find
 * character boundaries.
 */
#include "ExpressionEdit.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QStyle>
#include <QStyleHints>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

#include "ExpressionEditText.h"

// Defined beside the line's accessible interface.
void InstallExpressionEditAccessibility();

using ExpressionText::CharacterEndAt;
using ExpressionText::CharacterStartAt;
using ExpressionText::CodePointStartAt;

namespace {

// Characters around the caret that word moves look at.
constexpr int WordWindow = 512;

}  // namespace

CExpressionEdit::CExpressionEdit(QWidget* parent) : QWidget(parent)
{
    InstallExpressionEditAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // With compression off, fast typing arrives key by key instead of merged into one event.
    setAttribute(Qt::WA_KeyCompression, false);
    setAttribute(Qt::WA_MacShowFocusRect);
    setCursor(Qt::IBeamCursor);
    setAcceptDrops(true);
    setBackgroundRole(QPalette::Base);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
}

CExpressionEdit::~CExpressionEdit() = default;

// --- the text and the one-step undo ---

void CExpressionEdit::setText(const QString& text)
{
    const int oldCursor = m_cursor;
    // Dropped even when the text turns out to be the same, so undo cannot reach back past a
    // setText.
    m_undo = UndoStep{};
    m_preedit.clear();
    m_preeditFormats.clear();
    if (text == m_text) {
        // An equal text only sends the caret to the end; textChanged is not emitted.
        MoveCursor(static_cast<int>(m_text.size()), false);
        return;
    }
    const QString removed = m_text;
    m_text = text;
    m_direction.Reset(m_text);
    m_cursor = m_anchor = static_cast<int>(m_text.size());
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent accessibleEvent(this, 0, removed, m_text);
        QAccessible::updateAccessibility(&accessibleEvent);
    }
    InvalidateView();
    EnsureVisible();
    update();
    // textEdited is left out here, which lets a listener tell a text set as a whole from an edit
    // made through Replace.
    emit textChanged(m_text);
    if (oldCursor != m_cursor) {
        emit cursorPositionChanged(oldCursor, m_cursor);
    }
}

void CExpressionEdit::insert(const QString& text)
{
    if (m_readOnly) {
        return;
    }
    const int start = hasSelectedText() ? selectionStart() : m_cursor;
    Replace(start, selectionLength(), text, EditKind::Other);
}

// Puts inserted in place of length characters from start, and returns false only when there is
// nothing to remove or insert. It checks neither the read-only state nor the range; both are up to
// the caller.
bool CExpressionEdit::Replace(int start, int length, const QString& inserted, EditKind kind)
{
    if (length == 0 && inserted.isEmpty()) {
        return false;
    }
    const int oldCursor = m_cursor;
    const bool hadSelection = hasSelectedText();
    const QString removed = m_text.mid(start, length);
    // Undo swaps the two halves of the step. After typing "12" at 0 the step holds removed "" and
    // inserted "12"; undo empties the line and leaves removed "12" and inserted "", so running it
    // again brings "12" back.
    if (kind == EditKind::Undo) {
        m_undo.isUndone = !m_undo.isUndone;
        // What was just put back is what a second undo takes out again.
        m_undo.removed = removed;
        m_undo.inserted = inserted;
        m_undo.typing = false;
    } else if (kind == EditKind::Typed && m_undo.valid && m_undo.typing && !m_undo.isUndone && length == 0 &&
               start == m_undo.position + m_undo.inserted.size()) {
        // Typing directly behind the last typed text extends its step, so one undo removes the
        // whole run. Typing elsewhere, over a selection or after an undo starts a new step.
        m_undo.inserted += inserted;
    } else {
        m_undo = UndoStep{true, false, kind == EditKind::Typed, start, removed, inserted};
    }
    m_text.replace(start, length, inserted);
    m_direction.Replaced(m_text, start, static_cast<int>(inserted.size()));
    // A cleared line gives its memory back instead of keeping room for the longest text it held.
    if (m_text.capacity() > 2 * m_text.size() + 4096) {
        // The slack keeps ordinary edits from reallocating each time. A line cut from 10000
        // characters to 100 has a limit of 2 * 100 + 4096 = 4296 and is squeezed.
        m_text.squeeze();
    }
    m_cursor = m_anchor = start + static_cast<int>(inserted.size());
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent accessibleEvent(this, start, removed, inserted);
        QAccessible::updateAccessibility(&accessibleEvent);
    }
    InvalidateView();
    EnsureVisible();
    update();
    // The signals go last: a slot may set a new text, and nothing here runs after it.
    emit textEdited(m_text);
    emit textChanged(m_text);
    if (hadSelection) {
        emit selectionChanged();
    }
    if (oldCursor != m_cursor) {
        emit cursorPositionChanged(oldCursor, m_cursor);
    }
    return true;
}

void CExpressionEdit::undo()
{
    if (!isUndoAvailable()) {
        return;
    }
    // This must be a copy: Replace takes its text by reference and overwrites m_undo.removed
    // before inserting that text.
    const UndoStep step = m_undo;
    Replace(step.position, static_cast<int>(step.inserted.size()), step.removed, EditKind::Undo);
}

void CExpressionEdit::redo()
{
    if (isRedoAvailable()) {
        // With a single step that undo turns around, redoing is undoing once more.
        undo();
    }
}

void CExpressionEdit::backspace()
{
    if (m_readOnly) {
        return;
    }
    if (hasSelectedText()) {
        Replace(selectionStart(), selectionLength(), QString(), EditKind::Other);
    } else if (m_cursor > 0) {
        // Backspace takes one code point (a combined character loses its last mark).
        const int from = CodePointStartAt(m_text, m_cursor - 1);
        Replace(from, m_cursor - from, QString(), EditKind::Other);
    }
}

void CExpressionEdit::del()
{
    if (m_readOnly) {
        return;
    }
    if (hasSelectedText()) {
        Replace(selectionStart(), selectionLength(), QString(), EditKind::Other);
    } else if (m_cursor < m_text.size()) {
        // Unlike backspace, this takes the whole character after the caret, with any marks it
        // carries.
        const int to = NeighbourPosition(m_cursor, true, false);
        Replace(m_cursor, to - m_cursor, QString(), EditKind::Other);
    }
}

QString CExpressionEdit::selectedText() const
{
    return hasSelectedText() ? m_text.mid(selectionStart(), selectionLength()) : QString();
}

void CExpressionEdit::copy() const
{
    if (hasSelectedText()) {
        QGuiApplication::clipboard()->setText(selectedText());
    }
}

void CExpressionEdit::cut()
{
    if (hasSelectedText() && !m_readOnly) {
        // Copying comes first, since del removes the selection.
        copy();
        del();
    }
}

void CExpressionEdit::paste()
{
    if (m_readOnly) {
        return;
    }
    const QString clip = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
    // An empty clipboard still goes through when text is selected; the paste then just deletes the
    // selection.
    if (!clip.isEmpty() || hasSelectedText()) {
        insert(clip);
    }
}

void CExpressionEdit::SetSelectionClipboard() const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Only some platforms, such as X11, have this second clipboard, which a middle click pastes
    // from.
    if (hasSelectedText() && clipboard->supportsSelection()) {
        clipboard->setText(selectedText(), QClipboard::Selection);
    }
}

void CExpressionEdit::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly) {
        return;
    }
    m_readOnly = readOnly;
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
    // A line that becomes editable shows a blinking caret only if it already has the focus. The
    // void() gives both branches the same type.
    readOnly ? StopBlinking() : (hasFocus() ? StartBlinking() : void());
    update();
}

// --- the caret and the selection ---

void CExpressionEdit::MoveCursor(int position, bool mark)
{
    const int oldCursor = m_cursor;
    const int oldAnchor = m_anchor;
    // Clamping here lets callers pass any position.
    m_cursor = std::clamp(position, 0, static_cast<int>(m_text.size()));
    if (!mark) {
        // With mark set the anchor stays behind and the selection stretches to the caret;
        // otherwise it collapses.
        m_anchor = m_cursor;
    }
    AfterMove(oldCursor, oldAnchor);
}

void CExpressionEdit::AfterMove(int oldCursor, int oldAnchor)
{
    if (oldCursor == m_cursor && oldAnchor == m_anchor) {
        return;
    }
    const int oldScroll = m_scroll;
    EnsureVisible();
    // A scroll, or a selection before or after the move, can change the look of the whole line. A
    // bare caret move needs only the line's own rectangle.
    if (oldScroll != m_scroll || oldAnchor != oldCursor || m_anchor != m_cursor) {
        update();
    } else {
        update(LineRect());
    }
    if (m_blink.isActive()) {
        // Restarting the blink keeps the caret visible while it is being moved.
        m_caretOn = true;
        StartBlinking();
    }
    if (QAccessible::isActive()) {
        // A selection that has just vanished is reported this way too, as an empty range, so that
        // a screen reader learns of it.
        if (m_anchor != m_cursor || oldAnchor != oldCursor) {
            QAccessibleTextSelectionEvent selectionEvent(this, std::min(m_cursor, m_anchor),
                                                         std::max(m_cursor, m_anchor));
            selectionEvent.setCursorPosition(m_cursor);
            QAccessible::updateAccessibility(&selectionEvent);
        } else {
            QAccessibleTextCursorEvent cursorEvent(this, m_cursor);
            QAccessible::updateAccessibility(&cursorEvent);
        }
    }
    if (oldAnchor != m_anchor || (oldAnchor != oldCursor) != (m_anchor != m_cursor) ||
        (m_anchor != m_cursor && oldCursor != m_cursor)) {
        emit selectionChanged();
    }
    if (oldCursor != m_cursor) {
        emit cursorPositionChanged(oldCursor, m_cursor);
    }
}

void CExpressionEdit::setCursorPosition(int position)
{
    MoveCursor(position, false);
}

void CExpressionEdit::home(bool mark)
{
    MoveCursor(0, mark);
}

void CExpressionEdit::end(bool mark)
{
    MoveCursor(static_cast<int>(m_text.size()), mark);
}

void CExpressionEdit::cursorForward(bool mark, int steps)
{
    int position = m_cursor;
    // The steps are added up first and applied in one move, so listeners hear of one change. With
    // no steps the caret stays, but an unmarked call still drops the selection.
    for (int i = 0; i < steps; ++i) {
        position = NeighbourPosition(position, true, false);
    }
    MoveCursor(position, mark);
}

void CExpressionEdit::cursorBackward(bool mark, int steps)
{
    int position = m_cursor;
    for (int i = 0; i < steps; ++i) {
        position = NeighbourPosition(position, false, false);
    }
    MoveCursor(position, mark);
}

void CExpressionEdit::cursorWordForward(bool mark)
{
    MoveCursor(NeighbourPosition(m_cursor, true, true), mark);
}

void CExpressionEdit::cursorWordBackward(bool mark)
{
    MoveCursor(NeighbourPosition(m_cursor, false, true), mark);
}

void CExpressionEdit::setSelection(int start, int length)
{
    const int size = static_cast<int>(m_text.size());
    start = std::clamp(start, 0, size);
    // A negative length puts the caret before the anchor: start 5 and length -2 give anchor 5 and
    // caret 3.
    const int end = std::clamp(start + length, 0, size);
    const int oldCursor = m_cursor;
    const int oldAnchor = m_anchor;
    m_anchor = start;
    m_cursor = end;
    AfterMove(oldCursor, oldAnchor);
    SetSelectionClipboard();
}

void CExpressionEdit::selectAll()
{
    setSelection(0, static_cast<int>(m_text.size()));
}

void CExpressionEdit::deselect()
{
    MoveCursor(m_cursor, false);
}

int CExpressionEdit::NeighbourPosition(int position, bool forward, bool words) const
{
    const int size = static_cast<int>(m_text.size());
    if ((forward && position >= size) || (!forward && position <= 0)) {
        return position;
    }
    if (!words) {
        return forward ? ExpressionText::NextCharacter(m_text, position)
                       : ExpressionText::PreviousCharacter(m_text, position);
    }
    // Only the text near the caret is laid out, however long the line: at position 2000 that is
    // about 1488 to 2512. Both ends are widened to character boundaries so that no character is
    // split. A word reaching beyond the window takes more than one move to cross.
    const int start = CharacterStartAt(m_text, std::max(0, position - WordWindow));
    const int end = CharacterEndAt(m_text, std::min(size, position + WordWindow));
    QTextLayout layout(m_text.mid(start, end - start));
    const int local = position - start;
    const int next = forward ? layout.nextCursorPosition(local, QTextLayout::SkipWords)
                             : layout.previousCursorPosition(local, QTextLayout::SkipWords);
    // A word move stops only where a character ends, as the arrows do: after an operator that
    // carries marks, past the marks.
    return forward ? CharacterEndAt(m_text, start + next) : CharacterStartAt(m_text, start + next);
}

// --- the caret's blinking ---

void CExpressionEdit::StartBlinking()
{
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    // The flash time covers one on and one off phase, so 1000 ms toggles every 500. Below 2 the
    // half would be 0 or less; the caret then stays on without a timer.
    if (flashTime >= 2) {
        m_blink.start(flashTime / 2, this);
    } else {
        m_blink.stop();
    }
    m_caretOn = true;
    update(cursorRect());
}

void CExpressionEdit::StopBlinking()
{
    m_blink.stop();
    m_caretOn = false;
    update(cursorRect());
}

void CExpressionEdit::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_blink.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    m_caretOn = !m_caretOn;
    // Only the caret's own few pixels are drawn again; the laid-out view stays as it is.
    update(cursorRect());
}

void CExpressionEdit::focusInEvent(QFocusEvent* event)
{
    if (!m_readOnly) {
        StartBlinking();
    }
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        // Arriving by Tab selects everything, so typing replaces the old text; a mouse click
        // leaves the selection to the click itself.
        selectAll();
    }
    update();
    QWidget::focusInEvent(event);
}

void CExpressionEdit::focusOutEvent(QFocusEvent* event)
{
    // A popup, such as a context menu, takes the focus only for a while, so unfinished input
    // method text survives it. The caret stops blinking in either case.
    if (event->reason() != Qt::PopupFocusReason || !QApplication::activePopupWidget()) {
        if (!m_preedit.isEmpty()) {
            // An input method that loses the line commits nothing; its preedit text goes.
            m_preedit.clear();
            m_preeditFormats.clear();
            InvalidateView();
        }
    }
    StopBlinking();
    update();
    QWidget::focusOutEvent(event);
}
