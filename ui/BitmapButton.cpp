#include "BitmapButton.h"

#include <QPainter>
#include <QPushButton>

#include "Resources.h"

CBitmapButton::CBitmapButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

bool CBitmapButton::AutoLoad()
{
    const QString caption = text().toUpper();
    const bool loaded = LoadBitmaps(LoadResourceBitmap(caption + QLatin1Char('U')),
                                    LoadResourceBitmap(caption + QLatin1Char('D')),
                                    LoadResourceBitmap(caption + QLatin1Char('F')),
                                    LoadResourceBitmap(caption + QLatin1Char('X')));
    if (loaded) {
        SizeToContent();
    }
    return loaded;
}

bool CBitmapButton::LoadBitmaps(const QPixmap& up, const QPixmap& down, const QPixmap& focus,
                                const QPixmap& disabled)
{
    if (up.isNull()) {
        return false;
    }
    m_up = up;
    m_down = down.isNull() ? up : down;
    m_focus = focus.isNull() ? up : focus;
    m_disabled = disabled.isNull() ? up : disabled;
    update();
    return true;
}

void CBitmapButton::SizeToContent()
{
    if (!m_up.isNull()) {
        resize(m_up.deviceIndependentSize().toSize());
    }
}

QSize CBitmapButton::sizeHint() const
{
    return m_up.isNull() ? QSize(16, 16) : m_up.deviceIndependentSize().toSize();
}

const QPixmap& CBitmapButton::CurrentBitmap() const
{
    if (!isEnabled()) {
        return m_disabled;
    }
    if (isDown()) {
        return m_down;
    }
    return hasFocus() ? m_focus : m_up;
}

void CBitmapButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, CurrentBitmap());
}

void SetButtonBitmap(QPushButton* button, const QPixmap& bitmap)
{
    if (!button || bitmap.isNull()) {
        return;
    }
    if (button->accessibleName().isEmpty()) {
        button->setAccessibleName(button->text());
    }
    const QSize full = bitmap.deviceIndependentSize().toSize();
    const QSize face = full.boundedTo(button->size() - QSize(6, 6)).expandedTo(QSize(1, 1));
    const QRect crop(QPoint((full.width() - face.width()) / 2, (full.height() - face.height()) / 2), face);
    button->setText(QString());
    button->setIcon(QIcon(bitmap.copy(crop)));
    button->setIconSize(face);
}
