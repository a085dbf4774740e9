// The expression line's input: keys, the mouse, input methods and the context menu.
#include "ExpressionEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDropEvent>
#include <QMimeData>
#include <QStyleHints>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>

#include <algorithm>

namespace {

// The longest text around the caret that an input method is shown; longer lines show it a window.
constexpr int SurroundingLimit = 1 << 16;
constexpr int SurroundingWindow = 1024;

// Tells typed text from keys that merely carry a control character. Just the first code unit is
// looked at, so a string that starts with a printable character passes whole.
bool IsAcceptableText(const QKeyEvent* event)
{
    const QString text = event->text();
    if (text.isEmpty()) {
        return false;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Control or Meta make a shortcut, unless Alt comes with Control (AltGr on some keyboards).
    if ((modifiers & Qt::MetaModifier) ||
        ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier))) {
        return false;
    }
    const QChar c = text.at(0);
    // One half of a surrogate pair isn't printable by itself, so without the surrogate test
    // characters beyond U+FFFF could not be typed. Format characters, such as the zero-width
    // joiner, and private-use ones aren't printable either and are let in by category.
    return c.isPrint() || c.isHighSurrogate() || c.category() == QChar::Other_Format ||
           c.category() == QChar::Other_PrivateUse;
}

}  // namespace

bool CExpressionEdit::event(QEvent* event)
{
    // The toolkit sends ShortcutOverride before it looks for a matching shortcut. Accepting it
    // makes the same key arrive as an ordinary key press, which keyPressEvent() then handles; a
    // key left out here can be taken by a shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride) {
        // Editing keys belong to the line, not to the dialog's shortcuts.
        auto* key = static_cast<QKeyEvent*>(event);
        for (const auto standard :
             {QKeySequence::Copy, QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Redo, QKeySequence::Undo,
              QKeySequence::MoveToNextWord, QKeySequence::MoveToPreviousWord, QKeySequence::MoveToStartOfLine,
              QKeySequence::MoveToEndOfLine, QKeySequence::MoveToStartOfDocument, QKeySequence::MoveToEndOfDocument,
              QKeySequence::SelectNextWord, QKeySequence::SelectPreviousWord, QKeySequence::SelectStartOfLine,
              QKeySequence::SelectEndOfLine, QKeySequence::SelectStartOfBlock, QKeySequence::SelectEndOfBlock,
              QKeySequence::SelectStartOfDocument, QKeySequence::SelectAll, QKeySequence::SelectEndOfDocument,
              QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine}) {
            if (key->matches(standard)) {
                key->accept();
                return true;
            }
        }
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier || modifiers == Qt::KeypadModifier) {
            // Key codes below Key_Escape are those of characters, so plain typing stays with the
            // line even where the dialog uses a single letter as a shortcut. Keys such as Delete
            // and the arrows have codes above it and are named one by one.
            if (key->key() < Qt::Key_Escape) {
                key->accept();
                return true;
            }
            switch (key->key()) {
            case Qt::Key_Delete:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_Backspace:
            case Qt::Key_Left:
            case Qt::Key_Right:
                key->accept();
                return true;
            default:
                break;
            }
        }
    }
    return QWidget::event(event);
}

// Returns true when the key matches a standard binding, even if the command then has nothing to
// do, for instance a move at the end of the text. False lets keyPressEvent() try its own keys and
// typed text. The first match wins, so the order decides where a platform binds one key to several
// commands.
bool CExpressionEdit::HandleStandardKey(QKeyEvent* event)
{
    const auto is = [event](QKeySequence::StandardKey key) { return event->matches(key); };
    // The arrows move in the order of the text, as the line edit's do: Right goes forward in
    // left-to-right text and back in right-to-left text, whatever the run it passes.
    const bool leftToRight = !isRightToLeft();
    if (is(QKeySequence::Undo)) {
        undo();
    } else if (is(QKeySequence::Redo)) {
        redo();
    } else if (is(QKeySequence::SelectAll)) {
        selectAll();
    } else if (is(QKeySequence::Copy)) {
        copy();
    } else if (is(QKeySequence::Paste)) {
        paste();
    } else if (is(QKeySequence::Cut)) {
        cut();
    } else if (is(QKeySequence::MoveToStartOfLine) || is(QKeySequence::MoveToStartOfBlock) ||
               is(QKeySequence::MoveToStartOfDocument)) {
        home(false);
    } else if (is(QKeySequence::MoveToEndOfLine) || is(QKeySequence::MoveToEndOfBlock) ||
               is(QKeySequence::MoveToEndOfDocument)) {
        end(false);
    } else if (is(QKeySequence::SelectStartOfLine) || is(QKeySequence::SelectStartOfBlock) ||
               is(QKeySequence::SelectStartOfDocument)) {
        home(true);
    } else if (is(QKeySequence::SelectEndOfLine) || is(QKeySequence::SelectEndOfBlock) ||
               is(QKeySequence::SelectEndOfDocument)) {
        end(true);
    } else if (is(QKeySequence::MoveToNextChar)) {
        leftToRight ? cursorForward(false) : cursorBackward(false);
    } else if (is(QKeySequence::MoveToPreviousChar)) {
        leftToRight ? cursorBackward(false) : cursorForward(false);
    } else if (is(QKeySequence::SelectNextChar)) {
        leftToRight ? cursorForward(true) : cursorBackward(true);
    } else if (is(QKeySequence::SelectPreviousChar)) {
        leftToRight ? cursorBackward(true) : cursorForward(true);
    } else if (is(QKeySequence::MoveToNextWord)) {
        leftToRight ? cursorWordForward(false) : cursorWordBackward(false);
    } else if (is(QKeySequence::MoveToPreviousWord)) {
        leftToRight ? cursorWordBackward(false) : cursorWordForward(false);
    } else if (is(QKeySequence::SelectNextWord)) {
        leftToRight ? cursorWordForward(true) : cursorWordBackward(true);
    } else if (is(QKeySequence::SelectPreviousWord)) {
        leftToRight ? cursorWordBackward(true) : cursorWordForward(true);
    } else if (is(QKeySequence::Delete)) {
        del();
    } else if (is(QKeySequence::DeleteEndOfWord)) {
        // With no selection, the word ahead is selected first and then deleted; an existing
        // selection is deleted as it is. At the end of the text nothing gets selected, and the
        // second test keeps del() from being called.
        if (!hasSelectedText()) {
            cursorWordForward(true);
        }
        if (hasSelectedText()) {
            del();
        }
    } else if (is(QKeySequence::DeleteStartOfWord)) {
        // As the line edit does: from a selection this only moves its caret end a word back.
        cursorWordBackward(true);
        if (hasSelectedText()) {
            del();
        }
    } else if (is(QKeySequence::DeleteEndOfLine)) {
        // The rest of the line goes to the clipboard before it is deleted, so copy() has to come
        // before del(). In "foo bar" with the caret at 3, the selection starts at 3 with length 4
        // and takes " bar".
        setSelection(m_cursor, static_cast<int>(m_text.size()) - m_cursor);
        copy();
        del();
    } else {
        return false;
    }
    return true;
}

void CExpressionEdit::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape belong to the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        // An ignored key event travels on to the parent widget, which is how the dialog gets to
        // see these keys.
        event->ignore();
        return;
    }
    if (HandleStandardKey(event)) {
        event->accept();
        return;
    }
    // Shift and the keypad flag are tolerated, so Backspace still works with Shift held down. Any
    // other modifier fails the test, which leaves such combinations to the standard bindings tried
    // above.
    if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
        backspace();
    } else if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier) {
        paste();
    } else if (!m_readOnly && IsAcceptableText(event)) {
        const QString typed = event->text();
        // Without a selection the length is 0 and the text goes in at the caret; with one, it
        // replaces the selected range. The Typed kind is what lets a run of characters be undone
        // as one step.
        const int start = hasSelectedText() ? selectionStart() : m_cursor;
        Replace(start, selectionLength(), typed, EditKind::Typed);
    } else {
        event->ignore();
        return;
    }
    event->accept();
}

// --- input methods ---

void CExpressionEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (m_readOnly) {
        event->ignore();
        return;
    }
    int selectionFrom = -1;
    int selectionLength = 0;
    // Without a cursor attribute, the caret stands at the end of the preedit text.
    m_preeditCursor = static_cast<int>(event->preeditString().size());
    m_preeditFormats.clear();
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            // A cursor of length 0 asks for no caret while the input method shows its own.
            m_preeditCursor = attribute.length > 0 ? attribute.start : -1;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = attribute.value.value<QTextFormat>().toCharFormat();
            if (format.isValid()) {
                QTextLayout::FormatRange range;
                range.start = attribute.start;
                range.length = attribute.length;
                range.format = format;
                m_preeditFormats << range;
            }
        } else if (attribute.type == QInputMethodEvent::Selection) {
            selectionFrom = attribute.start;
            selectionLength = attribute.length;
        }
    }
    const QString commit = event->commitString();
    // This compares with the preedit text of the previous event, so it has to be worked out before
    // m_preedit is cleared below. An event that changes nothing must not cost the user the
    // selection.
    const bool gettingInput = !commit.isEmpty() || event->preeditString() != m_preedit ||
                              event->replacementLength() > 0;
    int start = m_cursor;
    int length = 0;
    // The selection takes precedence over the event's replacement range. It is removed as soon as
    // composing starts, even with nothing committed yet: the length is then above 0 and Replace()
    // runs with an empty string.
    if (gettingInput && hasSelectedText()) {
        // Whatever an input method starts to write replaces the selection.
        start = selectionStart();
        length = this->selectionLength();
    } else if (event->replacementLength() > 0 || (event->replacementStart() != 0 && !commit.isEmpty())) {
        // The replacement start counts from the caret. In "abcd" with the caret at 4, a start of
        // -2 and a length of 2 replace "cd"; a start of -10 is clamped to 0. The length is clamped
        // after the start, because the room left depends on it.
        start = std::clamp(m_cursor + event->replacementStart(), 0, static_cast<int>(m_text.size()));
        length = std::clamp(event->replacementLength(), 0, static_cast<int>(m_text.size()) - start);
    }
    // The old preedit text is not part of m_text. It goes before the commit is applied, so that
    // Replace() works without it, and the new one is set afterwards, at the caret position the
    // commit has left.
    m_preedit.clear();
    if (!commit.isEmpty() || length > 0) {
        Replace(start, length, commit, EditKind::Typed);
    }
    m_preedit = event->preeditString();
    // The preedit text is laid out together with the line, so a view made before this change no
    // longer fits, and the caret may have moved out of sight.
    InvalidateView();
    EnsureVisible();
    // The requested selection is applied after the commit, so its positions refer to the text as
    // it now stands, and just when nothing is being composed.
    if (selectionFrom >= 0 && m_preedit.isEmpty()) {
        setSelection(selectionFrom, selectionLength);
    }
    update();
    event->accept();
}

QVariant CExpressionEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const int size = static_cast<int>(m_text.size());
    // A long line shows the input method a window around the caret; positions count within it.
    const bool windowed = size > SurroundingLimit;
    // With 100000 characters and the caret at 50000, the window runs from 48976 to 51024, and the
    // caret is reported as 1024. Cursor, anchor and surrounding text must all use this same
    // window, or the input method would look at the wrong characters.
    const int windowStart = windowed ? std::max(0, m_cursor - SurroundingWindow) : 0;
    const int windowEnd = windowed ? std::min(size, m_cursor + SurroundingWindow) : size;
    switch (query) {
    case Qt::ImEnabled:
        return isEnabled() && !m_readOnly;
    case Qt::ImCursorRectangle:
        return cursorRect();
    case Qt::ImAnchorRectangle:
        return cursorRect();
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return m_cursor - windowStart;
    case Qt::ImAnchorPosition:
        // An anchor outside the window is reported at its nearer edge, so a very long selection
        // looks shorter to the input method.
        return std::clamp(m_anchor, windowStart, windowEnd) - windowStart;
    case Qt::ImSurroundingText:
        return m_text.mid(windowStart, windowEnd - windowStart);
    case Qt::ImCurrentSelection:
        return selectedText();
    case Qt::ImMaximumTextLength:
        // An invalid value stands for no limit.
        return QVariant();
    case Qt::ImTextBeforeCursor:
        // The length is cut to the caret position near the start of the text: at caret 10 this is
        // mid(0, 10), at caret 5000 it is mid(3976, 1024).
        return m_text.mid(std::max(0, m_cursor - SurroundingWindow), std::min(m_cursor, SurroundingWindow));
    case Qt::ImTextAfterCursor:
        return m_text.mid(m_cursor, SurroundingWindow);
    case Qt::ImHints:
        return static_cast<int>(inputMethodHints());
    case Qt::ImReadOnly:
        return m_readOnly;
    default:
        return QWidget::inputMethodQuery(query);
    }
}

// --- the mouse ---

void CExpressionEdit::mousePressEvent(QMouseEvent* event)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The toolkit reports no triple click, so it is recognised as a press that comes within the
    // double-click interval after mouseDoubleClickEvent().
    if (event->button() == Qt::LeftButton && m_doubleClickAt >= 0 &&
        now - m_doubleClickAt < QGuiApplication::styleHints()->mouseDoubleClickInterval()) {
        // Forgetting the time makes a fourth quick click an ordinary press. m_mousePressed stays
        // false on this path, so moving the mouse with the button down doesn't shrink the full
        // selection.
        m_doubleClickAt = -1;
        selectAll();
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        m_mousePressed = true;
        const int position = positionAt(event->position().toPoint());
        MoveCursor(position, event->modifiers() & Qt::ShiftModifier);
    } else if (event->button() == Qt::MiddleButton && !m_readOnly &&
               QGuiApplication::clipboard()->supportsSelection()) {
        // The caret moves to the click without marking before the text is inserted, because
        // insert() would otherwise replace whatever is selected.
        MoveCursor(positionAt(event->position().toPoint()), false);
        insert(QGuiApplication::clipboard()->text(QClipboard::Selection));
    }
    event->accept();
}

void CExpressionEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_mousePressed || !(event->buttons() & Qt::LeftButton)) {
        return;
    }
    const QRect lineRect = LineRect();
    const int x = event->position().toPoint().x();
    // Outside the text the selection walks on, one character per move, and the view follows.
    const bool beforeStart = isRightToLeft() ? x > lineRect.right() : x < lineRect.left();
    const bool afterEnd = isRightToLeft() ? x < lineRect.left() : x > lineRect.right();
    if (beforeStart) {
        // The step starts from the edge of the view when the caret is further inside. With
        // m_scroll at 100 and the caret at 130, it goes to the character before 100, not before
        // 130, so the selection takes in all that is visible on that side at once. The other
        // branch does the same at the far edge.
        MoveCursor(NeighbourPosition(std::min(m_cursor, m_scroll), false, false), true);
    } else if (afterEnd) {
        MoveCursor(NeighbourPosition(std::max(m_cursor, m_scroll + visibleLength()), true, false), true);
    } else {
        MoveCursor(positionAt(event->position().toPoint()), true);
    }
}

void CExpressionEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_mousePressed = false;
        // The selection is handed over once, at release, instead of at each move of a drag. The
        // releases that end a double or triple click come through here as well.
        SetSelectionClipboard();
    }
}

void CExpressionEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const int position = positionAt(event->position().toPoint());
    const int size = static_cast<int>(m_text.size());
    // Word boundaries are looked for in at most 256 characters on either side, so the cost doesn't
    // grow with the line. At position 10000 in a long text, `from` is 9744 and the click lies at
    // 256 within `around`.
    const int from = std::max(0, position - 256);
    const int to = std::min(size, position + 256);
    const QString around = m_text.mid(from, to - from);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, around);
    finder.setPosition(position - from);
    int start = position - from;
    int end = start;
    // Inside a word or at its start, the word around the click is taken: in "foo bar", positions 4
    // and 5 both give 4 to 7. Position 3 is where "foo" ends, not where a word starts, so the
    // other branch goes back and takes 0 to 3.
    if (!finder.isAtBoundary() || (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)) {
        if (!finder.isAtBoundary()) {
            start = static_cast<int>(finder.toPreviousBoundary());
            finder.setPosition(position - from);
        }
        const qsizetype next = finder.toNextBoundary();
        end = next < 0 ? static_cast<int>(around.size()) : static_cast<int>(next);
    } else if (position - from > 0) {
        end = start;
        start = static_cast<int>(finder.toPreviousBoundary());
    }
    // The word selection must survive small movements before the button is released, so no drag
    // starts here. The time noted next lets mousePressEvent() recognise a third click.
    m_mousePressed = false;
    m_doubleClickAt = QDateTime::currentMSecsSinceEpoch();
    // The bounds count within `around`, so `from` is added to get a position in the text.
    setSelection(from + std::max(0, start), std::max(0, end - start));
}

// Text dropped on the line goes in where it is dropped, as if typed there.
void CExpressionEdit::dragEnterEvent(QDragEnterEvent* event)
{
    if (!m_readOnly && event->mimeData()->hasText()) {
        event->acceptProposedAction();
    }
}

void CExpressionEdit::dragMoveEvent(QDragMoveEvent* event)
{
    // Accepting the drag on entry is not enough; the moves that follow are asked about separately.
    if (!m_readOnly && event->mimeData()->hasText()) {
        event->acceptProposedAction();
    }
}

void CExpressionEdit::dropEvent(QDropEvent* event)
{
    if (m_readOnly || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    // Without this move the dropped text would replace the current selection instead of going in
    // at the drop point.
    MoveCursor(positionAt(event->position().toPoint()), false);
    insert(event->mimeData()->text());
    setFocus(Qt::MouseFocusReason);
    event->acceptProposedAction();
}

void CExpressionEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // The line edit's own menu, with the toolkit's own (translated) captions.
    QMenu menu(this);
    const auto add = [&menu](const char* caption, QKeySequence::StandardKey key, bool enabled, auto slot) {
        // The translation is looked up by context and exact caption, ampersand included, so a
        // changed caption would appear untranslated.
        QAction* action = menu.addAction(QCoreApplication::translate("QLineEdit", caption), slot);
        action->setShortcut(key);
        action->setEnabled(enabled);
        return action;
    };
    // What is enabled is decided once, before the menu opens. Undo stays available after an undo,
    // since undoing again puts the edit back.
    const bool hasClip = !QGuiApplication::clipboard()->text().isEmpty();
    add("&Undo", QKeySequence::Undo, isUndoAvailable(), [this] { undo(); });
    add("&Redo", QKeySequence::Redo, isRedoAvailable(), [this] { redo(); });
    menu.addSeparator();
    add("Cu&t", QKeySequence::Cut, !m_readOnly && hasSelectedText(), [this] { cut(); });
    add("&Copy", QKeySequence::Copy, hasSelectedText(), [this] { copy(); });
    add("&Paste", QKeySequence::Paste, !m_readOnly && hasClip, [this] { paste(); });
    add("Delete", QKeySequence::UnknownKey, !m_readOnly && hasSelectedText(), [this] { del(); });
    menu.addSeparator();
    add("Select All", QKeySequence::SelectAll, !m_text.isEmpty(), [this] { selectAll(); });
    // exec() returns when the menu has closed, so the menu can live on the stack and the actions
    // can capture `this`.
    menu.exec(event->globalPos());
    event->accept();
}
