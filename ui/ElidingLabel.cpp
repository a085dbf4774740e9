#include "ElidingLabel.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <utility>
#include <vector>

CElidingLabel::CElidingLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
}

QString CElidingLabel::CutText() const
{
    const QString whole = text();
    const QRect box = contentsRect();
    if (whole.isEmpty() || box.width() <= 0) {
        return {};
    }
    const QFontMetrics metrics = fontMetrics();
    // Line i lies from i line spacings down to a line's height below that; the first shows in any
    // case, however low the box.
    const int lines = std::max(1, (box.height() + metrics.leading()) / std::max(1, metrics.lineSpacing()));
    // No character is narrower than a pixel: this much of the text fills every line that shows and
    // one more, and the rest need not be laid out at all.
    qsizetype length = std::min(whole.size(), static_cast<qsizetype>(lines + 1) * (box.width() + 1));
    if (length < whole.size() && whole.at(length - 1).isHighSurrogate()) {
        --length;
    }
    const QString start = whole.left(length);
    QTextOption option(QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask);
    option.setWrapMode(wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
    QTextLayout layout(start, font());
    layout.setTextOption(option);
    layout.beginLayout();
    bool cut = length < whole.size();
    std::vector<std::pair<int, int>> shown;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(box.width());
        if (static_cast<int>(shown.size()) == lines) {
            cut = true;
            break;
        }
        // A word longer than the line runs out of the box.
        cut = cut || line.naturalTextWidth() > box.width();
        shown.emplace_back(line.textStart(), line.textLength());
    }
    layout.endLayout();
    if (!cut || shown.empty()) {
        return {};
    }
    QString text;
    for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
        text += start.mid(shown[i].first, shown[i].second);
        text += QChar::LineSeparator;
    }
    // The last line that shows takes as much as fits, without regard to words, and the mark.
    text += metrics.elidedText(start.mid(shown.back().first), Qt::ElideRight, box.width());
    return text;
}

void CElidingLabel::paintEvent(QPaintEvent* event)
{
    const QString cut = CutText();
    if (cut.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    // As QLabel draws a plain text, with the part that shows for the whole.
    QPainter painter(this);
    drawFrame(&painter);
    int flags = static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment()));
    if (wordWrap()) {
        flags |= Qt::TextWordWrap;
    }
    flags |= cut.isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
    style()->drawItemText(&painter, contentsRect(), flags, palette(), isEnabled(), cut, foregroundRole());
}
