// The expression line as assistive technology sees it: an editable text with its caret, its
// selection and its characters, as the toolkit offers it for its own line edit.
#include "ExpressionEdit.h"
#include "ExpressionEditText.h"

#include <QAccessibleWidget>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// Characters around an offset that word and sentence boundaries are looked for in.
constexpr int BoundaryWindow = 4096;

// Holds no state of its own: every answer is read from the widget at the time of the call, and
// changes go through the widget's public methods. Offsets count QString positions in the whole
// text, even where a lookup works on a window of it.
class CExpressionEditAccessible : public QAccessibleWidget,
                                  public QAccessibleTextInterface,
                                  public QAccessibleEditableTextInterface {
public:
    explicit CExpressionEditAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::EditableText) {}

    // Each base class lies at its own address within the object, so the cast to the interface has
    // to come before the conversion to void*. Returning plain `this` would hand out a pointer to
    // the wrong base.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        if (type == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value) {
            return Edit()->text();
        }
        return QAccessibleWidget::text(type);
    }

    // Setting the value replaces the whole text as program code does, which drops the undo step;
    // replaceText() goes through insert() and can be undone. On a read-only line the request is
    // dropped and doesn't reach the base class either.
    void setText(QAccessible::Text type, const QString& text) override
    {
        if (type == QAccessible::Value) {
            if (!Edit()->isReadOnly()) {
                Edit()->setText(text);
            }
            return;
        }
        QAccessibleWidget::setText(type, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !Edit()->isReadOnly();
        state.readOnly = Edit()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    // Text interface.
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        // Both ends are already 0, so an index other than 0 or a missing selection reads as the
        // empty range 0 to 0, not as the -1 that the widget reports.
        if (index == 0 && Edit()->hasSelectedText()) {
            *start = Edit()->selectionStart();
            *end = Edit()->selectionEnd();
        }
    }
    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0) {
            Edit()->deselect();
        }
    }
    void setSelection(int index, int start, int end) override
    {
        if (index == 0) {
            // The widget takes a length where the interface has an end: 3 to 7 becomes
            // setSelection(3, 4).
            Edit()->setSelection(start, end - start);
        }
    }
    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
    QString text(int start, int end) const override
    {
        const QString all = Edit()->text();
        // The start is clamped first because it is the lower bound for the end. With ten
        // characters, 8 to 20 becomes 8 to 10, and a reversed 6 to 2 becomes 6 to 6, an empty
        // string.
        start = std::clamp(start, 0, static_cast<int>(all.size()));
        end = std::clamp(end, start, static_cast<int>(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(Edit()->text().size()); }
    QRect characterRect(int offset) const override
    {
        const QRect local = Edit()->characterRect(offset);
        return local.isEmpty() ? QRect() : QRect(Edit()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = Edit()->mapFromGlobal(point);
        // positionAt() gives the nearest position whatever the point, so a point outside the
        // widget has to be turned away here.
        return Edit()->rect().contains(local) ? Edit()->positionAt(local) : -1;
    }
    // Scrolling is done by moving the caret to the start of the substring, so it changes the caret
    // position too; the end is not used.
    void scrollToSubstring(int start, int) override { Edit()->setCursorPosition(start); }
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return {};
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        return Around(offset, type, 0, start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        return Around(offset, type, -1, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        return Around(offset, type, 1, start, end);
    }

    // Editable text interface.
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    // Deleting and inserting end here as well: one replaces a range by nothing, the other replaces
    // the empty range at `offset`. The range is selected first because insert() replaces the
    // selection.
    void replaceText(int start, int end, const QString& text) override
    {
        if (Edit()->isReadOnly()) {
            return;
        }
        Edit()->setSelection(start, end - start);
        Edit()->insert(text);
    }

private:
    // The cast relies on ExpressionEditFactory(), which checks the class name before it creates
    // this interface.
    CExpressionEdit* Edit() const { return static_cast<CExpressionEdit*>(widget()); }

    // The character at, before or after `offset`, whole however many marks it carries.
    static QString AroundCharacter(const QString& all, int offset, int direction, int* start, int* end)
    {
        const int size = static_cast<int>(all.size());
        int position = ExpressionText::CharacterStartAt(all, offset);
        if (direction > 0) {
            position = ExpressionText::NextCharacter(all, offset);
            // Start and end keep the -1 that Around() gave them when there is no such character.
            // In "abc", the one after offset 2 would start at 3, the end of the text.
            if (position >= size) {
                return {};
            }
        } else if (direction < 0) {
            if (position == 0) {
                return {};
            }
            position = ExpressionText::PreviousCharacter(all, position);
        }
        *start = position;
        *end = ExpressionText::NextCharacter(all, position);
        return all.mid(*start, *end - *start);
    }

    // The unit (word, sentence; a line is the whole text) at, before or after `offset`,
    // found on a window of the text around it, so that a long line costs no more than a short one.
    QString Around(int offset, QAccessible::TextBoundaryType type, int direction, int* start, int* end) const
    {
        const QString all = Edit()->text();
        const int size = static_cast<int>(all.size());
        *start = *end = -1;
        // An offset equal to the size is valid, since the caret can stand behind the last
        // character.
        if (offset < 0 || offset > size) {
            return {};
        }
        if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary ||
            type == QAccessible::NoBoundary) {
            if (direction != 0) {
                return {};
            }
            *start = 0;
            *end = size;
            return all;
        }
        if (type == QAccessible::CharBoundary) {
            return AroundCharacter(all, offset, direction, start, end);
        }
        const QTextBoundaryFinder::BoundaryType finderType =
            type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Sentence;
        // With 20000 characters and offset 10000, the window runs from 5904 to 14096 and the
        // offset becomes 4096 within it. A unit that reaches past the window is cut at its edge.
        const int from = std::max(0, offset - BoundaryWindow);
        const int to = std::min(size, offset + BoundaryWindow);
        const QString window = all.mid(from, to - from);
        QTextBoundaryFinder finder(finderType, window);
        int position = offset - from;
        if (direction > 0) {
            finder.setPosition(position);
            const qsizetype next = finder.toNextBoundary();
            if (next < 0) {
                return {};
            }
            position = static_cast<int>(next);
            if (position >= window.size()) {
                return {};
            }
        } else if (direction < 0) {
            finder.setPosition(position);
            // From inside a unit it takes two steps back to reach the previous one, from its start
            // just one. In "foo bar" with offset 5, the first step goes to 4 and the second to 3,
            // so the answer is the space from 3 to 4: gaps between words are units too.
            if (!finder.isAtBoundary()) {
                finder.toPreviousBoundary();
            }
            const qsizetype previous = finder.toPreviousBoundary();
            if (previous < 0) {
                return {};
            }
            position = static_cast<int>(previous);
        }
        finder.setPosition(position);
        // All three directions meet here to turn `position` into the unit around it. For "foo
        // bar", offset 5 and direction 0, the start goes back to 4 and the next boundary is 7,
        // which gives "bar".
        const qsizetype unitStart = finder.isAtBoundary() ? position : finder.toPreviousBoundary();
        finder.setPosition(static_cast<int>(unitStart));
        qsizetype unitEnd = finder.toNextBoundary();
        if (unitEnd < 0) {
            unitEnd = window.size();
        }
        *start = from + static_cast<int>(unitStart);
        *end = from + static_cast<int>(unitEnd);
        return all.mid(*start, *end - *start);
    }
};

// The toolkit asks with the object's class name and then with those of its base classes, so a
// class derived from CExpressionEdit is served as well. Null leaves the object to other factories.
QAccessibleInterface* ExpressionEditFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("CExpressionEdit") && object && object->isWidgetType()) {
        return new CExpressionEditAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

}  // namespace

void InstallExpressionEditAccessibility()
{
    // The initializer of a function-local static runs once, on the first call, so later calls
    // install nothing more.
    static const bool installed = [] {
        QAccessible::installFactory(ExpressionEditFactory);
        return true;
    }();
    (void)installed;
}
