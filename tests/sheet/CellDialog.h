// The real main dialog, driven by clicks on its spreadsheet buttons, with every message box
// it shows answered and remembered.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "CalcDlg.h"
#include "ControlIds.h"
#include "ExpressionEdit.h"

class CCellDialog : public QObject {
public:
    CCellDialog() : dialog(std::make_unique<CCalcDlg>())
    {
        connect(&m_answerer, &QTimer::timeout, this, [this] { AnswerMessageBox(); });
        m_answerer.start(10);
        dialog->show();
        exposed = QTest::qWaitForWindowExposed(dialog.get());
    }

    template <class T = QWidget>
    T* Item(int id) const
    {
        return qobject_cast<T*>(dialog->GetDlgItem(id));
    }
    QString Text(int id) const
    {
        if (auto* expression = Item<CExpressionEdit>(id))
            return expression->text();
        return Item<QLineEdit>(id)->text();
    }
    void SetText(int id, const QString& text) const
    {
        if (auto* expression = Item<CExpressionEdit>(id))
            expression->setText(text);
        else
            Item<QLineEdit>(id)->setText(text);
    }
    void Click(int id) const
    {
        QWidget* widget = Item(id);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    }
    // Clicks the position check box until it shows the wanted state.
    void Position(bool ticked) const
    {
        if (Item<QCheckBox>(IdPositionCheck)->isChecked() != ticked)
            Click(IdPositionCheck);
    }
    // Types an expression as the user would, so that the result box follows.
    void TypeExpression(const QString& text) const
    {
        CExpressionEdit* line = Item<CExpressionEdit>(IdExpression);
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, text);
    }
    bool Alive() const { return dialog->isVisible() && Item(IdExpression)->isEnabled(); }

    std::unique_ptr<CCalcDlg> dialog;
    bool exposed = false;
    QStringList messages;

private:
    void AnswerMessageBox()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        messages << box->text();
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    }

    QTimer m_answerer;
};
