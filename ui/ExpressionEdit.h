// The expression line: a single-line editor whose layout and painting cost follow the part of the
// text that is on screen, so that a line of megabytes answers as quickly as a short one. It offers
// what a user knows from a line edit (caret, selection, clipboard, a one-level undo, input methods,
// accessibility) with the same names and signals, so the dialog uses it as it would a QLineEdit.
#pragma once

#include <QBasicTimer>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStyle>
#include <QTextLayout>
#include <QWidget>

#include <memory>

#include "ExpressionEditText.h"

class QPainter;
class QStyle;
class QStyleOptionFrame;

class CExpressionEdit : public QWidget {
    Q_OBJECT

public:
    explicit CExpressionEdit(QWidget* parent = nullptr);
    ~CExpressionEdit() override;

    QString text() const { return m_text; }
    // From code: the caret goes to the end, the undo step is dropped; textChanged, not textEdited.
    void setText(const QString& text);
    void clear() { setText(QString()); }
    // As typed or pasted: replaces the selection and can be undone.
    void insert(const QString& text);

    int cursorPosition() const { return m_cursor; }
    void setCursorPosition(int position);
    void home(bool mark);
    void end(bool mark);
    void cursorForward(bool mark, int steps = 1);
    void cursorBackward(bool mark, int steps = 1);
    void cursorWordForward(bool mark);
    void cursorWordBackward(bool mark);

    void setSelection(int start, int length);
    void selectAll();
    void deselect();
    bool hasSelectedText() const { return m_cursor != m_anchor; }
    QString selectedText() const;
    int selectionStart() const { return hasSelectedText() ? std::min(m_cursor, m_anchor) : -1; }
    int selectionEnd() const { return hasSelectedText() ? std::max(m_cursor, m_anchor) : -1; }
    int selectionLength() const { return hasSelectedText() ? std::abs(m_cursor - m_anchor) : 0; }

    void backspace();
    void del();
    void cut();
    void copy() const;
    void paste();

    // One step, as the classic edit control keeps: undo takes back the last edit (a run of typed
    // characters counts as one), and undoing again puts it back.
    void undo();
    void redo();
    bool isUndoAvailable() const { return m_undo.valid && !m_readOnly; }
    bool isRedoAvailable() const { return m_undo.valid && m_undo.isUndone && !m_readOnly; }

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    // A text whose first strong character is right-to-left (Hebrew, Arabic) is laid out, aligned
    // and moved through as the line edit does: from the right, Right moving back in the text.
    bool isRightToLeft() const { return m_direction.IsRightToLeft(); }
    // The first text position drawn at the start edge (the right edge in right-to-left text), and
    // the text positions on screen.
    int firstVisiblePosition() const { return m_scroll; }
    int visibleLength() const;
    // The text position nearest to a point of the widget.
    int positionAt(const QPoint& point) const;
    // Where the character at `position` is drawn, in widget coordinates (empty when off screen).
    QRect characterRect(int position) const;
    QRect cursorRect() const;
    // How many characters the current view laid out (a few screens' worth, whatever the length).
    int laidOutLength() const { return m_view ? m_view->length : 0; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void textChanged(const QString& text);
    void textEdited(const QString& text);
    void cursorPositionChanged(int oldPosition, int newPosition);
    void selectionChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class EditKind { Typed, Other, Undo };
    struct UndoStep {
        bool valid = false;
        bool isUndone = false;
        bool typing = false;
        int position = 0;
        QString removed;
        QString inserted;
    };
    // A laid-out stretch of the text, with the preedit text of an input method when the caret is in it.
    struct Stretch {
        int start = 0;
        int length = 0;
        int preeditAt = -1;  // stretch position of the preedit text, or -1
        int preeditLength = 0;
        bool rightToLeft = false;
        std::unique_ptr<QTextLayout> layout;
        int ToLayout(int position) const;
        int FromLayout(int layoutPosition) const;
        qreal Width() const;
        // How far a layout x lies from the stretch's start edge (its right edge in right-to-left
        // text), and back.
        qreal Offset(qreal x) const { return rightToLeft ? Width() - x : x; }
        qreal XAtOffset(qreal offset) const { return rightToLeft ? Width() - offset : offset; }
    };

    // The one place a user's edit changes the text: replaces [start, start + length) with `inserted`.
    bool Replace(int start, int length, const QString& inserted, EditKind kind);
    void MoveCursor(int position, bool mark);
    void AfterMove(int oldCursor, int oldAnchor);
    void EnsureVisible();
    void InvalidateView();
    const Stretch& View() const;
    std::unique_ptr<Stretch> LayOut(int start, int length) const;
    // The smallest start whose text up to `end` fits into `width` pixels.
    int StartBefore(int end, qreal width) const;
    qreal WidthBetween(int start, int end) const;
    // Neighbouring caret position, by characters or words, found on a stretch around `position`.
    int NeighbourPosition(int position, bool forward, bool words) const;
    void SetSelectionClipboard() const;
    void StartBlinking();
    void StopBlinking();
    void InitStyleOption(QStyleOptionFrame* option) const;
    QRect LineRect() const;
    // Where the view's layout x = 0 lies in the widget, for the line's rectangle: the stretch
    // starts at the left edge, or, in right-to-left text, its start (its right end) at the right.
    qreal ViewLeft(const QRect& lineRect) const;
    QPointF TextOrigin() const;
    void DrawPanel(QPainter* painter, const QStyleOptionFrame& panel) const;
    qreal VisibleWidth() const;
    bool HandleStandardKey(QKeyEvent* event);

    QString m_text;
    ExpressionText::CParagraphDirection m_direction;
    int m_cursor = 0;
    int m_anchor = 0;
    int m_scroll = 0;
    bool m_readOnly = false;
    UndoStep m_undo;
    QString m_preedit;
    int m_preeditCursor = -1;
    QList<QTextLayout::FormatRange> m_preeditFormats;
    mutable std::unique_ptr<Stretch> m_view;
    QBasicTimer m_blink;
    bool m_caretOn = false;
    bool m_mousePressed = false;
    // When the last double click came: a click soon after it is a triple click.
    qint64 m_doubleClickAt = -1;
    struct PanelKey {
        QSize size;
        QStyle::State state;
        qint64 palette = 0;
        const QStyle* style = nullptr;
        qreal ratio = 0;
        bool operator==(const PanelKey&) const = default;
    };
    mutable PanelKey m_panelKey;
    mutable QPixmap m_panel;
};
