#include "ControlText.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "ExpressionEdit.h"

void SetControlText(QWidget* control, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
        // QLineEdit leaves the caret after the text and scrolls to it; the line shows its start.
        edit->setCursorPosition(0);
    } else if (auto* expression = qobject_cast<CExpressionEdit*>(control)) {
        expression->setText(text);
        expression->setCursorPosition(0);
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(control)) {
        // The document takes the text in one edit: the box's own setPlainText lays the last
        // paragraph out, then again after giving the whole text the caret's format, which is the
        // document's default anyway.
        box->document()->setPlainText(text);
        box->moveCursor(QTextCursor::Start);
        box->horizontalScrollBar()->setValue(0);
        box->verticalScrollBar()->setValue(0);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        // Qt announces a button by its text, so the name follows; a button that shows a bitmap
        // instead keeps the name of its caption.
        button->setText(text);
    }
}

QString ControlText(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        return edit->text();
    }
    if (const auto* expression = qobject_cast<const CExpressionEdit*>(control)) {
        return expression->text();
    }
    if (const auto* box = qobject_cast<const QPlainTextEdit*>(control)) {
        return box->toPlainText();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return button->text();
    }
    return {};
}
