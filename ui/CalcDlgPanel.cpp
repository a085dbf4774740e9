#include "CalcDlg.h"
#include "ControlIds.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include "DisplayText.h"

namespace {

constexpr int LabelLeft = 321;
constexpr int LabelWidth = 100;
constexpr int BoxLeft = 419;
constexpr int BoxWidth = 80;
constexpr int PanelRowHeight = 20;

}  // namespace

void CCalcDlg::BuildPanel()
{
    // The rows are replaced, not the controls: a row on screen that shows what it showed before
    // (the same name, a value of 0) is left alone.
    m_labels.RemoveRows();
    m_valueBoxes.RemoveRows();
    m_labels.CreateLabels(LabelLeft, 0, ClientArea(), LabelWidth, PanelRowHeight, m_engine, Qt::AlignRight);
    m_labels.ShowAll();
    m_valueBoxes.CreateBoxes(BoxLeft, 0, ClientArea(), BoxWidth, PanelRowHeight, m_engine.m_variableCount,
                             Qt::Alignment());
    m_valueBoxes.ShowAll();
    if (ClientArea()->height() < m_valueBoxes.GetTotalHeight()) {
        EnableItem(IdPanelUp, true);
    }
    EnableItem(IdCompute, true);
    SetItemText(IdPanelTitle, QString());
}

void CCalcDlg::OnComputeVariables()
{
    const std::int32_t count = m_engine.m_variableCount;
    if (count <= 0) {
        return;
    }
    // Without value boxes (automatic calculation was turned off after the panel was built)
    // there are no values: the engine is asked with none and reports too few values.
    std::vector<double> values;
    const int firstEmpty = m_valueBoxes.ReadValues(values);
    if (firstEmpty > 0) {
        const auto variables = m_engine.GetVariables();
        const QString name = static_cast<std::size_t>(firstEmpty) <= variables.size()
                                 ? QString::fromStdString(variables[static_cast<std::size_t>(firstEmpty) - 1].text)
                                 : QString();
        QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
                        tr("变量 %1 没有赋值，将以0代替").arg(name), QMessageBox::Ok, this);
        box.exec();
    }
    // A panel built for an earlier expression may hold more boxes than the engine has variables.
    if (values.size() > static_cast<std::size_t>(count)) {
        values.resize(static_cast<std::size_t>(count));
    }
    const double value = m_engine.Evaluate(values, PrecisionDigits);
    SetItemText(IdResult, QString::fromStdString(DisplayText(m_engine, value, PrecisionDigits)));
    // The text may be megabytes: it is converted once, with its "=".
    std::string substituted = m_engine.GetSubstitutedExpression(values, PrecisionDigits);
    substituted += '=';
    SetItemText(IdResultLabel, QString::fromStdString(substituted));
}

void CCalcDlg::OnPanelUp()
{
    m_valueBoxes.MoveBy(0, -2 * m_valueBoxes.GetRowHeight());
    m_labels.MoveBy(0, -2 * m_labels.GetRowHeight());
    ++m_pageOffset;
    if (ClientArea()->height() + m_valueBoxes.GetRowHeight() * m_pageOffset * 2 >= m_valueBoxes.GetTotalHeight()) {
        EnableItem(IdPanelUp, false);
    }
    EnableItem(IdPanelDown, true);
    ClientArea()->update();
}

void CCalcDlg::OnPanelDown()
{
    m_valueBoxes.MoveBy(0, 2 * m_valueBoxes.GetRowHeight());
    m_labels.MoveBy(0, 2 * m_labels.GetRowHeight());
    --m_pageOffset;
    if (m_pageOffset <= 0) {
        EnableItem(IdPanelDown, false);
    }
    EnableItem(IdPanelUp, true);
    ClientArea()->update();
}

void CCalcDlg::OnClearVariables()
{
    m_labels.RemoveAll();
    m_valueBoxes.RemoveAll();
    m_labels.ShowAll();
    m_valueBoxes.ShowAll();
    EnableItem(IdCompute, false);
}
