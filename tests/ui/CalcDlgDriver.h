// Drives the real dialog the way a user does: keys into its lines, clicks on its buttons and check
// boxes, and answers its message boxes. Shared by the window tests of the calculation, the panel
// and the layouts.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

#include "CalcDlg.h"
#include "ControlIds.h"
#include "ExpressionEdit.h"

// Answers every modal message box with its OK button and keeps the texts it saw.
class CMessageBoxAnswerer : public QObject {
public:
    CMessageBoxAnswerer()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { Answer(); });
        m_timer.start(10);
    }

    QStringList texts;

private:
    void Answer()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        texts << box->text();
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        if (ok != nullptr) {
            QTest::mouseClick(ok, Qt::LeftButton);
        } else {
            box->reject();
        }
    }

    QTimer m_timer;
};

// v1+v2+...+vN: an expression of N distinct variables.
inline QString Variables(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i) {
        names << QStringLiteral("v%1").arg(i);
    }
    return names.join(QLatin1Char('+'));
}

class CDialogDriver {
public:
    CDialogDriver() : dialog(std::make_unique<CCalcDlg>())
    {
        dialog->show();
        dialog->activateWindow();
        exposed = QTest::qWaitForWindowExposed(dialog.get()) && QTest::qWaitForWindowActive(dialog.get());
    }

    template <class T = QWidget>
    T* Item(int id) const
    {
        return qobject_cast<T*>(dialog->GetDlgItem(id));
    }

    CExpressionEdit* Line() const { return Item<CExpressionEdit>(IdExpression); }
    QString Result() const { return Item<QLineEdit>(IdResult)->text(); }
    QString ResultLabel() const { return Item<QLabel>(IdResultLabel)->text(); }
    QString PanelTitle() const { return Item<QLabel>(IdPanelTitle)->text(); }
    bool Enabled(int id) const { return Item(id)->isEnabled(); }
    bool Checked(int id) const { return Item<QAbstractButton>(id)->isChecked(); }

    void Click(int id) const
    {
        QWidget* widget = Item(id);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    }

    // Types text at the end of the expression line, one key at a time, and returns what the
    // result box shows after each key.
    QStringList Type(const QString& text) const
    {
        CExpressionEdit* line = Line();
        line->setFocus();
        line->end(false);
        QStringList results;
        for (const QChar c : text) {
            QTest::keyClicks(line, QString(c));
            results << Result();
        }
        return results;
    }

    // Text that an input method commits in one go, as Chinese is typed.
    void Commit(const QString& text) const
    {
        CExpressionEdit* line = Line();
        line->setFocus();
        line->end(false);
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(line, &event);
    }

    void Erase() const
    {
        CExpressionEdit* line = Line();
        line->setFocus();
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(line, Qt::Key_Backspace);
    }

    template <class Edit>
    void Paste(Edit* target, const QString& text) const
    {
        QApplication::clipboard()->setText(text);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    }

    // Clicks into a value box, replaces what it holds with text.
    void TypeValue(int row, const QString& text) const
    {
        QLineEdit* box = ValueBox(row);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }

    int Rows() const { return dialog->ValueBoxes().RowCount(); }
    // The controls of a row in view; nullptr for a row out of view.
    QLineEdit* ValueBox(int row) const { return dialog->ValueBoxes().RowControl(row); }
    QLabel* Label(int row) const { return dialog->Labels().RowControl(row); }

    // What every row holds, in view or not.
    QStringList LabelTexts() const
    {
        QStringList texts;
        for (int row = 0; row < dialog->Labels().RowCount(); ++row) {
            texts << dialog->Labels().Text(row);
        }
        return texts;
    }

    QStringList ValueTexts() const
    {
        QStringList texts;
        for (int row = 0; row < dialog->ValueBoxes().RowCount(); ++row) {
            texts << dialog->ValueBoxes().Value(row);
        }
        return texts;
    }

    // The rows that have their label and their box on screen, top first.
    QList<int> RowsShown() const
    {
        QList<int> rows;
        const CStaticColumn& labels = dialog->Labels();
        for (std::size_t i = 0; i < labels.Controls().size(); ++i) {
            const int row = labels.FirstRowInView() + static_cast<int>(i);
            const QLineEdit* box = ValueBox(row);
            if (labels.Controls()[i]->isVisible() && box != nullptr && box->isVisible()) {
                rows << row;
            }
        }
        return rows;
    }

    // What the client area shows besides the controls of the template: the panel's rows.
    int PanelChildren() const
    {
        const auto& fixed = dialog->TemplateControls();
        int count = 0;
        for (const QWidget* child : dialog->ClientArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible() && std::find(fixed.begin(), fixed.end(), child) == fixed.end()) {
                ++count;
            }
        }
        return count;
    }

    std::unique_ptr<CCalcDlg> dialog;
    bool exposed = false;
};
