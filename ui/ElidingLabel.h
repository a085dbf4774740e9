// A static text, word-wrapped like any other, that shows as much of its text as fits into its box
// and ends the last line it shows with "…" when the rest is cut off. However long the text, a
// paint lays out only the part that can show. The whole text stays the label's text, which is
// what a copy of it and its accessible name (what a screen reader reads) hold.
#pragma once

#include <QLabel>

class CElidingLabel : public QLabel {
public:
    CElidingLabel(const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The text as the box shows it when it is cut, or a null text when it is not.
    QString CutText() const;
};
