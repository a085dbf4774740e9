// The real main dialog, driven by clicks on its spreadsheet buttons, with every message box
// it shows answered and remembered. The notice of a command that waits is not answered: it is
// there to be seen while the command goes on.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <utility>
#include <memory>

#include "CalcDlg.h"
#include "ControlIds.h"
#include "ExpressionEdit.h"

class CCellDialog : public QObject {
public:
    CCellDialog() : dialog(std::make_unique<CCalcDlg>())
    {
        connect(&m_answerer, &QTimer::timeout, this, [this] {
            AnswerMessageBox();
            // The step may click, which ends the wait for steps of its own.
            if (std::function<bool()> step = std::exchange(m_during, nullptr); step && !step() && !m_during)
                m_during = std::move(step);
        });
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
    void Click(int id)
    {
        QWidget* widget = Item(id);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
        m_during = nullptr;
    }
    // Runs step now and then during the next click's command, until it answers true.
    void During(std::function<bool()> step) { m_during = std::move(step); }
    // The notice of a command that waits for the spreadsheet, while it shows.
    QMessageBox* Notice() const
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible() && !box->isModal())
                return box;
        return nullptr;
    }
    // Clicks the position check box until it shows the wanted state.
    void Position(bool ticked)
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
    std::function<bool()> m_during;
};
