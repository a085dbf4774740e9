/*
 * Draws a push button from one picture per state, and puts a clipped picture on an ordinary push
 * button. AutoLoad only measures the normal picture and notes the four names; Bitmap decodes a
 * picture when CurrentBitmap first asks for it. LoadBitmaps takes ready pictures instead and,
 * unlike AutoLoad, leaves the button's size alone.
 */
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
    const QSize size = ResourceBitmapSize(caption + QLatin1Char('U'));
    if (!size.isValid()) {
        return false;
    }
    const QLatin1Char suffixes[StateCount] = {QLatin1Char('U'), QLatin1Char('D'), QLatin1Char('F'), QLatin1Char('X')};
    for (int state = Up; state < StateCount; ++state) {
        m_bitmaps[state] = QPixmap();
        m_names[state] = caption + suffixes[state];
    }
    m_size = size;
    update();
    SizeToContent();
    return true;
}

bool CBitmapButton::LoadBitmaps(const QPixmap& up, const QPixmap& down, const QPixmap& focus,
                                const QPixmap& disabled)
{
    if (up.isNull()) {
        return false;
    }
    m_bitmaps = {up, down.isNull() ? up : down, focus.isNull() ? up : focus, disabled.isNull() ? up : disabled};
    // Names left from an earlier AutoLoad would make Bitmap replace these pictures at the next
    // paint.
    m_names = {};
    m_size = up.deviceIndependentSize().toSize();
    update();
    return true;
}

void CBitmapButton::SizeToContent()
{
    if (m_size.isValid()) {
        resize(m_size);
    }
}

QSize CBitmapButton::sizeHint() const
{
    return m_size.isValid() ? m_size : QSize(16, 16);
}

const QPixmap& CBitmapButton::Bitmap(State state) const
{
    // The name is cleared after one attempt, so a picture that fails to load is not looked up at
    // each paint.
    if (!m_names[state].isEmpty()) {
        m_bitmaps[state] = LoadResourceBitmap(m_names[state]);
        m_names[state].clear();
    }
    // The test for Up ends the recursion: without a normal picture either, a null pixmap comes
    // back.
    return m_bitmaps[state].isNull() && state != Up ? Bitmap(Up) : m_bitmaps[state];
}

const QPixmap& CBitmapButton::CurrentBitmap() const
{
    if (!isEnabled()) {
        return Bitmap(Disabled);
    }
    if (isDown()) {
        return Bitmap(Down);
    }
    return Bitmap(hasFocus() ? Focus : Up);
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
    // A 48 x 48 bitmap on a 40 x 26 button gets a 34 x 20 face, cut from (7, 14).
    const QSize face = full.boundedTo(button->size() - QSize(6, 6)).expandedTo(QSize(1, 1));
    const QRect crop(QPoint((full.width() - face.width()) / 2, (full.height() - face.height()) / 2), face);
    button->setText(QString());
    button->setIcon(QIcon(bitmap.copy(crop)));
    button->setIconSize(face);
}
