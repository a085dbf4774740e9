// The four cell commands of the main dialog. Each click connects to the spreadsheet, makes its
// calls and lets everything go before it returns; a failed call ends the command here, where
// it is reported in a message box, and the dialog stays as it was.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>

#include <functional>
#include <string_view>

#include "CalcDlg.h"
#include "ControlIds.h"
#include "SheetApplication.h"
#include "SheetError.h"

namespace {

// Keeps the calculator painted while the spreadsheet works or its user points at a cell;
// clicks wait until the command is over.
void PumpEvents() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

std::string Utf8(const QString& text) { return text.toStdString(); }

// The link's fixed texts are translated; what follows one (a formula, an address, the
// spreadsheet's own words) is shown as it came.
void Report(QWidget* dialog, const std::exception& failure)
{
    QString text;
    if (const auto* sheetError = dynamic_cast<const CSheetError*>(&failure)) {
        text = QCoreApplication::translate("CSheetError", sheetError->Text().c_str()) +
               QString::fromStdString(sheetError->Detail());
    } else {
        text = QString::fromUtf8(failure.what());
    }
    QMessageBox::warning(dialog, QStringLiteral("Numora"), text);
}

// Connects, runs the command's calls and reports a failure. A command started while another
// one waits for the spreadsheet is dropped.
void RunCellCommand(QWidget* dialog, const std::function<void(CSheetApplication&)>& command)
{
    static bool running = false;
    if (running)
        return;
    running = true;
    struct Done {
        ~Done() { running = false; }
    } done;
    try {
        CSheetApplication application(PumpEvents);
        application.Connect();
        command(application);
    } catch (const std::exception& failure) {
        Report(dialog, failure);
    }
}

// The range's A1 address without "$" marks.
QString CleanAddress(CSheetRange& range)
{
    std::string address = range.Address(SheetNull{}, SheetNull{}, 1, SheetNull{}, SheetNull{});
    std::erase(address, '$');
    return QString::fromStdString(address);
}

}  // namespace

// What tells the two write commands apart.
struct CCalcDlg::CellWrite {
    int sourceId;
    // Put before the source's text; the emptiness test is made on the text without it.
    std::string_view prefix;
    // With the check box not ticked: the position box then shows the address of the selection.
    bool showsSelectionAddress;
};

void CCalcDlg::OnWriteResultToCell() { WriteToCell({IdResult, "", true}); }

void CCalcDlg::OnWriteExpressionToCell() { WriteToCell({IdExpression, "=", false}); }

void CCalcDlg::WriteToCell(const CellWrite& write)
{
    RunCellCommand(this, [this, &write](CSheetApplication& application) {
        CSheetRange cells = application.Cells();
        if (IsChecked(IdPositionCheck)) {
            std::string address = Utf8(ItemText(IdCellPosition));
            CSheetRange target = cells.Range(address, address);
            std::string text = Utf8(ItemText(write.sourceId));
            if (text.empty())
                return;
            target.SetValue(std::string("10"), std::string(write.prefix) + text);
            target.Activate();
        } else {
            CSheetRange selection = application.Selection();
            std::int32_t row = selection.Row();
            std::int32_t column = selection.Column();
            std::string text = Utf8(ItemText(write.sourceId));
            if (text.empty())
                return;
            cells.SetItem(row, column, std::string(write.prefix) + text);
            if (write.showsSelectionAddress)
                SetItemText(IdCellPosition, CleanAddress(selection));
        }
    });
}

void CCalcDlg::OnReadCellExpression()
{
    RunCellCommand(this, [this](CSheetApplication& application) {
        CSheetRange cells = application.Cells();
        SheetVariant formula;
        if (IsChecked(IdPositionCheck)) {
            std::string address = Utf8(ItemText(IdCellPosition));
            CSheetRange source = cells.Range(address, address);
            formula = source.Formula();
            source.Activate();
        } else {
            CSheetRange selection = application.Selection();
            formula = selection.Formula();
        }
        std::string text = TextOf(formula);
        formula = SheetNull{};
        std::erase(text, '=');
        for (char& c : text)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        // The expression line's change signal runs the automatic calculation.
        SetItemText(IdExpression, QString::fromStdString(text));
    });
}

void CCalcDlg::OnSelectCell()
{
    RunCellCommand(this, [this](CSheetApplication& application) {
        application.BringWindowToTop(application.Hwnd());
        const std::string prompt = Utf8(QCoreApplication::translate("CCalcDlg", SheetPointPromptText));
        const std::string title = Utf8(QCoreApplication::translate("CCalcDlg", SheetPointTitleText));
        SheetVariant answer = application.InputBox(prompt, title, std::string("A1"), std::string("10"),
                                                   std::string("10"), SheetNull{}, SheetNull{}, std::string("8"));
        CSheetRange chosen = application.RangeOf(answer);
        answer = SheetNull{};
        raise();
        activateWindow();
        SetItemText(IdCellPosition, CleanAddress(chosen));
    });
}
