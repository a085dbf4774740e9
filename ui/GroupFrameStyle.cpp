/*
 * Draws group box frames from a picture decoded once, when the shared style object is built, and
 * leaves other elements to the base style. UseGroupFrameStyle creates that object on first need
 * and sets it on the box it is given.
 */
#include "GroupFrameStyle.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <qdrawutil.h>

namespace {

class CGroupFrameStyle : public QProxyStyle {
public:
    explicit CGroupFrameStyle(const QString& key) : QProxyStyle(key) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // A picture that could not be read is null, and the base style then draws the frame.
        if (element != PE_FrameGroupBox || m_picture.isNull()) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // Fusion's own geometry: the frame starts below the title, or 3 pixels down without one.
        constexpr int TopMargin = 3;
        const auto* box = qobject_cast<const QGroupBox*>(widget);
        // A null or other widget counts as titled. With a 13-pixel indicator and a 16-pixel font
        // the frame starts 16 + 3 = 19 pixels down.
        const int top = box != nullptr && !box->isCheckable() && box->title().isEmpty()
            ? TopMargin
            : qMax(pixelMetric(PM_ExclusiveIndicatorHeight), option->fontMetrics.height()) + TopMargin;
        qDrawBorderPixmap(painter, option->rect.adjusted(0, top, 0, 0), QMargins(6, 6, 6, 6), m_picture);
    }

private:
    static QPixmap ReadPicture()
    {
        QFile file(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QImageReader reader(&file, QByteArrayLiteral("png"));
        reader.setAutoDetectImageFormat(false);
        return QPixmap::fromImageReader(&reader);
    }

    QPixmap m_picture = ReadPicture();
};

} // namespace

void UseGroupFrameStyle(QGroupBox* box)
{
    const QString key = QApplication::style()->name();
    if (key.compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        return;
    // One for the whole program, owned by the application object.
    static QPointer<CGroupFrameStyle> style;
    // The QPointer turns null when the application object deletes the style, so a later call
    // builds a new one instead of using a dangling pointer.
    if (style == nullptr) {
        style = new CGroupFrameStyle(key);
        style->setParent(qApp);
    }
    box->setStyle(style);
}
