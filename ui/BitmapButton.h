// A push button drawn entirely from bitmaps: one for the normal, pressed, focused and disabled
// state each, taken by name from the program's bitmaps.
#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QString>
#include <array>

class CBitmapButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit CBitmapButton(QWidget* parent = nullptr);

    // Takes the bitmaps named after the caption followed by "U", "D", "F" and "X" (any missing one
    // falls back to the normal one) and sizes the button to them. False when there is no normal
    // bitmap. Each picture is decoded the first time the button shows it.
    bool AutoLoad();
    bool LoadBitmaps(const QPixmap& up, const QPixmap& down, const QPixmap& focus, const QPixmap& disabled);
    void SizeToContent();

    QSize sizeHint() const override;
    // The bitmap the button shows in its present state.
    const QPixmap& CurrentBitmap() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    enum State { Up, Down, Focus, Disabled, StateCount };
    const QPixmap& Bitmap(State state) const;

    QSize m_size;
    // A state's picture, and while it is not decoded yet, the name of its bitmap.
    mutable std::array<QPixmap, StateCount> m_bitmaps;
    mutable std::array<QString, StateCount> m_names;
};

class QPushButton;

// Shows `bitmap` on a push button in place of its text, centred and clipped to the button's
// face as a bitmap button face clips it; the caption stays as the button's accessible name.
void SetButtonBitmap(QPushButton* button, const QPixmap& bitmap);
