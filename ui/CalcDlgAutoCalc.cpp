/*
 * Turns edits of the expression line and clicks on the mode and precision boxes into
 * recalculation. An edit first resets the result label and the panel buttons, then hands the text
 * to the engine if the mode and the last character allow it. A text without variables is evaluated
 * at once, while one with variables gets the panel built. Both paths use the shared
 * PrecisionDigits.
 */
#include "CalcDlg.h"
#include "ControlIds.h"

#include <QLineEdit>

#include "ExpressionEdit.h"

#include "DisplayText.h"

namespace {

// ASCII digits only, whereas QChar::isDigit also accepts the digits of other scripts.
bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

}  // namespace

void CCalcDlg::OnGrabVariableNames()
{
    const QString text = ItemText(IdExpression);
    if (text.isEmpty()) {
        return;
    }
    // The engine is handed a view into these bytes, so they need a name that outlives the call.
    const QByteArray bytes = text.toUtf8();
    m_engine.SetExpression(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (m_engine.m_variableCount == 0) {
        const double value = m_engine.Evaluate({}, PrecisionDigits);
        SetItemText(IdResult, QString::fromStdString(DisplayText(m_engine, value, PrecisionDigits)));
        return;
    }
    BuildPanel();
}

void CCalcDlg::OnExpressionChanged()
{
    // With automatic calculation off, even the "=" replacement below is skipped.
    if (IsChecked(IdAutoCalcOff)) {
        return;
    }
    SetItemText(IdResultLabel, tr("结果:"));
    SetItemText(IdPanelTitle, tr("变量赋值区"));
    EnableItem(IdCompute, false);
    EnableItem(IdPanelUp, false);
    EnableItem(IdPanelDown, false);
    m_pageOffset = 0;

    const QString text = ItemText(IdExpression);
    if (text.isEmpty()) {
        SetItemText(IdResult, QString());
        m_valueBoxes.RemoveAll();
        m_labels.RemoveAll();
        EnableItem(IdCompute, false);
        return;
    }

    // Needs the non-empty text ensured above.
    const QChar last = text.back();
    if (IsChecked(IdStepErrors)) {
        OnGrabVariableNames();
        OnComputeVariables();
    } else if (IsDigit(last) || last == QLatin1Char(')')) {
        SetItemText(IdResult, QString());
        OnGrabVariableNames();
        OnComputeVariables();
    }

    // "1+2=" becomes "1+2+". Every "=" is replaced, so the nested run cannot enter this branch
    // again. Without step errors neither run calculates or clears the result, so the one for "1+2"
    // stays.
    if (last == QLatin1Char('=')) {
        QString replaced = ItemText(IdExpression);
        replaced.replace(QLatin1Char('='), QLatin1Char('+'));
        // Setting the text runs this handler once more, to its end, for the new text.
        SetItemText(IdExpression, replaced);
        const int length = static_cast<int>(m_editExpression->text().size());
        m_editExpression->setCursorPosition(length);
        m_editExpression->setFocus();
    }
}

void CCalcDlg::OnStepErrors()
{
    if (IsChecked(IdStepErrors)) {
        OnGrabVariableNames();
        OnComputeVariables();
        return;
    }
    const QString result = ItemText(IdResult);
    if (result.isEmpty() || !IsDigit(result.front())) {
        SetItemText(IdResult, QString());
    }
}

void CCalcDlg::OnAutoCalcOff()
{
    if (IsChecked(IdAutoCalcOff)) {
        m_labels.RemoveAll();
        m_valueBoxes.RemoveAll();
        // OnExpressionChanged now returns before it could disable this button.
        EnableItem(IdCompute, true);
    }
}

// The three precision boxes act as one group: the ticked one sets the precision and unticks
// the others, and unticking the only ticked box ticks it again.
void CCalcDlg::SwitchPrecision(int clickedId, std::int32_t digits, int otherFirst, int otherSecond)
{
    if (IsChecked(clickedId)) {
        // Must precede the grab, which evaluates with PrecisionDigits.
        PrecisionDigits = digits;
        OnGrabVariableNames();
        SetChecked(otherFirst, false);
        SetChecked(otherSecond, false);
    } else if (!IsChecked(otherFirst) && !IsChecked(otherSecond)) {
        SetChecked(clickedId, true);
    }
}

void CCalcDlg::OnPrecision5()
{
    SwitchPrecision(IdPrecision5, 5, IdPrecision10, IdPrecision15);
}

void CCalcDlg::OnPrecision10()
{
    SwitchPrecision(IdPrecision10, 10, IdPrecision5, IdPrecision15);
}

void CCalcDlg::OnPrecision15()
{
    SwitchPrecision(IdPrecision15, 15, IdPrecision5, IdPrecision10);
}
