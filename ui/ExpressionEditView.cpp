// The expression line on screen: the laid-out stretch of text around the view, the scrolling that
// keeps the caret in it, the geometry of characters and the painting.
#include "ExpressionEdit.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>
#include <limits>

#include "ExpressionEditText.h"

using ExpressionText::CharacterEndAt;
using ExpressionText::CharacterStartAt;

namespace {

// What the line edit keeps free around its text, in pixels.
constexpr int HorizontalMargin = 2;
constexpr int VerticalMargin = 1;
// Characters laid out at first for a view, and the most laid out at once.
constexpr int FirstStretch = 256;
constexpr int LongestStretch = 1 << 16;

}  // namespace

int CExpressionEdit::Stretch::ToLayout(int position) const
{
    return preeditAt >= 0 && position > preeditAt ? position + preeditLength : position;
}

int CExpressionEdit::Stretch::FromLayout(int layoutPosition) const
{
    if (preeditAt < 0 || layoutPosition <= preeditAt) {
        return layoutPosition;
    }
    return std::max(preeditAt, layoutPosition - preeditLength);
}

qreal CExpressionEdit::Stretch::Width() const
{
    return layout->lineAt(0).naturalTextWidth();
}


void CExpressionEdit::InitStyleOption(QStyleOptionFrame* option) const
{
    option->initFrom(this);
    option->rect = contentsRect();
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
    option->midLineWidth = 0;
    option->state |= QStyle::State_Sunken;
    if (m_readOnly) {
        option->state |= QStyle::State_ReadOnly;
    }
    option->features = QStyleOptionFrame::None;
}

QRect CExpressionEdit::LineRect() const
{
    QStyleOptionFrame option;
    InitStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const int height = fontMetrics().height();
    const int top = contents.y() + (contents.height() - height + 1) / 2;
    return {contents.x() + HorizontalMargin, top, std::max(0, contents.width() - 2 * HorizontalMargin), height};
}

qreal CExpressionEdit::ViewLeft(const QRect& lineRect) const
{
    if (!isRightToLeft()) {
        return lineRect.x();
    }
    // Where the line edit puts a right-to-left text that fits: its start two pixels short of the
    // right edge, on a whole pixel.
    return lineRect.x() + lineRect.width() - 2 - qRound(View().Width());
}

// Where the laid-out view is drawn: centred as the line edit centres its text, on the height of
// the fonts the visible text uses, with the baseline kept where the widget's own font puts it.
QPointF CExpressionEdit::TextOrigin() const
{
    QStyleOptionFrame option;
    InitStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QFontMetrics fm = fontMetrics();
    const QTextLine line = View().layout->lineAt(0);
    const int textHeight = std::max(fm.height(), qRound(line.ascent() + line.descent()));
    const int top = contents.y() + (contents.height() - textHeight + 1) / 2;
    const QRect lineRect(contents.x() + HorizontalMargin, top, std::max(0, contents.width() - 2 * HorizontalMargin),
                         textHeight);
    return {ViewLeft(lineRect), static_cast<qreal>(top - (qRound(line.ascent()) - fm.ascent()))};
}

qreal CExpressionEdit::VisibleWidth() const
{
    // The caret after the last visible character must fit too.
    return std::max<qreal>(1, LineRect().width() - 1);
}

std::unique_ptr<CExpressionEdit::Stretch> CExpressionEdit::LayOut(int start, int length) const
{
    auto stretch = std::make_unique<Stretch>();
    stretch->start = start;
    stretch->length = length;
    QString shown = m_text.mid(start, length);
    // As the line edit shows them: breaks and object marks are drawn as spaces.
    for (QChar& c : shown) {
        if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == QChar::ObjectReplacementCharacter) {
            c = QLatin1Char(' ');
        }
    }
    stretch->layout = std::make_unique<QTextLayout>(shown, font());
    // Every stretch is laid out in the direction of the whole text, not of its own part.
    stretch->rightToLeft = isRightToLeft();
    QTextOption option;
    option.setTextDirection(stretch->rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    stretch->layout->setTextOption(option);
    stretch->layout->setCacheEnabled(true);
    if (!m_preedit.isEmpty() && m_cursor >= start && m_cursor <= start + length) {
        stretch->preeditAt = m_cursor - start;
        stretch->preeditLength = static_cast<int>(m_preedit.size());
        stretch->layout->setPreeditArea(stretch->preeditAt, m_preedit);
        QList<QTextLayout::FormatRange> formats = m_preeditFormats;
        for (QTextLayout::FormatRange& range : formats) {
            range.start += stretch->preeditAt;
        }
        stretch->layout->setFormats(formats);
    }
    stretch->layout->beginLayout();
    stretch->layout->createLine();
    stretch->layout->endLayout();
    return stretch;
}

qreal CExpressionEdit::WidthBetween(int start, int end) const
{
    if (end - start > LongestStretch) {
        return std::numeric_limits<qreal>::max();
    }
    return LayOut(start, end - start)->Width();
}

int CExpressionEdit::StartBefore(int end, qreal width) const
{
    // A stretch never parts a character from its marks: it ends, as it starts, between characters.
    end = CharacterEndAt(m_text, end);
    for (int reach = FirstStretch;; reach *= 4) {
        const int start = CharacterStartAt(m_text, std::max(0, end - reach));
        const auto stretch = LayOut(start, end - start);
        const qreal total = stretch->Width();
        if (total <= width) {
            if (start == 0 || reach >= LongestStretch) {
                return start;
            }
            continue;
        }
        // What lies within `cut` of the start edge scrolls off.
        const qreal cut = total - width;
        const QTextLine line = stretch->layout->lineAt(0);
        int position = line.xToCursor(stretch->XAtOffset(cut), QTextLine::CursorBetweenCharacters);
        while (position < stretch->ToLayout(end - start) && stretch->Offset(line.cursorToX(position)) < cut) {
            position = stretch->layout->nextCursorPosition(position);
        }
        // The layout may answer a place among the many marks of one character.
        return CharacterEndAt(m_text, start + stretch->FromLayout(position));
    }
}

void CExpressionEdit::InvalidateView()
{
    m_view.reset();
}

// Scrolls as the line edit does: the caret stays on screen, and no room is left after the end
// while text lies before the left edge.
void CExpressionEdit::EnsureVisible()
{
    const qreal width = VisibleWidth();
    const int size = static_cast<int>(m_text.size());
    const auto scrollTo = [this](int scroll) {
        m_scroll = scroll;
        if (m_view && m_view->start != m_scroll) {
            InvalidateView();
        }
    };
    scrollTo(std::min(m_scroll, size));
    // The view at the present scroll answers the common cases without a layout of its own.
    const auto widthToCursor = [this] {
        const Stretch& view = View();
        if (m_cursor > view.start + view.length) {
            return WidthBetween(m_scroll, CharacterEndAt(m_text, m_cursor));
        }
        const int local = m_cursor - view.start;
        const int end = view.preeditAt == local ? local + view.preeditLength : view.ToLayout(local);
        return view.Offset(view.layout->lineAt(0).cursorToX(end));
    };
    if (m_cursor < m_scroll) {
        scrollTo(CharacterStartAt(m_text, m_cursor));
    } else if (widthToCursor() > width) {
        scrollTo(StartBefore(m_cursor, width));
    }
    if (m_scroll > 0) {
        const Stretch& view = View();
        if (view.start + view.length >= size && view.Width() < width) {
            scrollTo(std::min(m_scroll, StartBefore(size, width)));
        }
    }
}

const CExpressionEdit::Stretch& CExpressionEdit::View() const
{
    if (m_view) {
        return *m_view;
    }
    const int size = static_cast<int>(m_text.size());
    const qreal width = LineRect().width();
    int length = std::min(size - m_scroll, FirstStretch);
    for (;;) {
        m_view = LayOut(m_scroll, CharacterEndAt(m_text, m_scroll + length) - m_scroll);
        if (m_scroll + m_view->length >= size || m_view->Width() > width || length >= LongestStretch) {
            return *m_view;
        }
        length *= 4;
    }
}

int CExpressionEdit::visibleLength() const
{
    const Stretch& view = View();
    const QTextLine line = view.layout->lineAt(0);
    // The character at the far edge: the right one, or the left one in right-to-left text.
    const QRect lineRect = LineRect();
    const qreal farEdge = (view.rightToLeft ? lineRect.x() : lineRect.x() + lineRect.width()) - ViewLeft(lineRect);
    const int last = line.xToCursor(farEdge, QTextLine::CursorOnCharacter);
    return std::min(view.FromLayout(last) + 1, view.length);
}

int CExpressionEdit::positionAt(const QPoint& point) const
{
    const Stretch& view = View();
    const qreal x = point.x() - ViewLeft(LineRect());
    // Before the start edge lies what has scrolled off.
    if (view.Offset(x) < 0) {
        return m_scroll;
    }
    // The toolkit's answer, unless an edge of the character under the point, or just before it,
    // lies nearer: on a character with several marks that answer can be the text's end.
    const QTextLine line = view.layout->lineAt(0);
    int local = line.xToCursor(x, QTextLine::CursorBetweenCharacters);
    qreal distance = std::abs(line.cursorToX(local) - x);
    for (const qreal probe : {x, x - 1}) {
        const int under = line.xToCursor(probe, QTextLine::CursorOnCharacter);
        for (const int edge : {under, view.layout->nextCursorPosition(under)}) {
            if (const qreal edgeDistance = std::abs(line.cursorToX(edge) - x); edgeDistance < distance) {
                local = edge;
                distance = edgeDistance;
            }
        }
    }
    return CharacterStartAt(m_text, view.start + view.FromLayout(local));
}

QRect CExpressionEdit::characterRect(int position) const
{
    const Stretch& view = View();
    if (position < view.start || position >= view.start + view.length) {
        return {};
    }
    const QTextLine line = view.layout->lineAt(0);
    const int local = view.ToLayout(position - view.start);
    // In a right-to-left run the character's end lies left of its start.
    const qreal start = line.cursorToX(local);
    const qreal end = line.cursorToX(view.layout->nextCursorPosition(local));
    const QRect lineRect = LineRect();
    return QRect(qRound(ViewLeft(lineRect) + std::min(start, end)), lineRect.y(),
                 std::max(1, qRound(std::abs(end - start))), lineRect.height())
        .intersected(lineRect);
}

QRect CExpressionEdit::cursorRect() const
{
    const Stretch& view = View();
    const QRect lineRect = LineRect();
    const int position = std::clamp(m_cursor - view.start, 0, view.length);
    int local = view.ToLayout(position);
    if (view.preeditAt >= 0 && m_preeditCursor >= 0) {
        local = view.preeditAt + m_preeditCursor;
    }
    const int x = qRound(ViewLeft(lineRect) + view.layout->lineAt(0).cursorToX(local));
    const int caretWidth = style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
    return {x - 5 + caretWidth, lineRect.y(), 10 + caretWidth, lineRect.height() + 1};
}

void CExpressionEdit::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionFrame panel;
    InitStyleOption(&panel);
    DrawPanel(&painter, panel);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    painter.setClipRect(contents);
    const Stretch& view = View();
    const QPalette pal = palette();
    painter.setPen(pal.text().color());

    QList<QTextLayout::FormatRange> selections;
    if (hasSelectedText()) {
        const int from = std::clamp(selectionStart() - view.start, 0, view.length);
        const int to = std::clamp(selectionEnd() - view.start, 0, view.length);
        if (from < to) {
            QTextLayout::FormatRange range;
            range.start = view.ToLayout(from);
            range.length = view.ToLayout(to) - range.start;
            range.format.setBackground(pal.brush(QPalette::Highlight));
            range.format.setForeground(pal.brush(QPalette::HighlightedText));
            selections << range;
        }
    }
    const QPointF origin = TextOrigin();
    view.layout->draw(&painter, origin, selections, QRectF(contents));
    if (m_caretOn && !m_readOnly && hasFocus() && m_cursor >= view.start && m_cursor <= view.start + view.length) {
        int local = view.ToLayout(m_cursor - view.start);
        if (view.preeditAt >= 0 && m_preeditCursor >= 0) {
            local = view.preeditAt + m_preeditCursor;
        }
        if (view.preeditAt < 0 || m_preeditCursor >= 0) {
            view.layout->drawCursor(&painter, origin, local, style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this));
        }
    }
}

// The style draws the frame as an antialiased rounded outline, the dearest part of a paint; it is
// drawn once into a pixmap and reused while its size, state, palette and style stay.
void CExpressionEdit::DrawPanel(QPainter* painter, const QStyleOptionFrame& panel) const
{
    const qreal ratio = devicePixelRatio();
    const PanelKey key{panel.rect.size(), panel.state, palette().cacheKey(), style(), ratio};
    if (m_panel.isNull() || !(key == m_panelKey)) {
        m_panel = QPixmap(panel.rect.size() * ratio);
        m_panel.setDevicePixelRatio(ratio);
        m_panel.fill(Qt::transparent);
        QPainter pixmapPainter(&m_panel);
        QStyleOptionFrame atOrigin = panel;
        atOrigin.rect.moveTopLeft({0, 0});
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &atOrigin, &pixmapPainter, this);
        m_panelKey = key;
    }
    painter->drawPixmap(panel.rect.topLeft(), m_panel);
}

QSize CExpressionEdit::sizeHint() const
{
    ensurePolished();
    const QFontMetrics fm = fontMetrics();
    const int height = std::max(fm.height(), 14) + 2 * VerticalMargin;
    const int width = fm.horizontalAdvance(QLatin1Char('x')) * 17 + 2 * HorizontalMargin;
    QStyleOptionFrame option;
    InitStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, height), this);
}

QSize CExpressionEdit::minimumSizeHint() const
{
    ensurePolished();
    const QFontMetrics fm = fontMetrics();
    QStyleOptionFrame option;
    InitStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option,
                                     QSize(fm.maxWidth() + 2 * HorizontalMargin, fm.height() + 2 * VerticalMargin), this);
}

void CExpressionEdit::resizeEvent(QResizeEvent*)
{
    InvalidateView();
    EnsureVisible();
}

void CExpressionEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        InvalidateView();
        EnsureVisible();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}
