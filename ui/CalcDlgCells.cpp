// The four cell commands of the main dialog. Each click connects to the spreadsheet, makes its
// calls and lets everything go before it returns; a failed call ends the command here, where
// it is reported in a message box, and the dialog stays as it was.
//
// A spreadsheet that does not answer in time is waited for while the window goes on: the user
// is told so in a notice beside the window, may go on typing, and learns the real outcome when
// it comes. What the command puts into the window at its end goes only where the user has not
// typed in the meantime.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>

#include <functional>
#include <string_view>

#include "CalcDlg.h"
#include "ControlIds.h"
#include "SheetApplication.h"
#include "SheetError.h"

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }

QString Translated(const char* text) { return QCoreApplication::translate("CSheetError", text); }

// The link's fixed texts are translated; what follows one (a formula, an address, the
// spreadsheet's own words) is shown as it came.
void Report(QWidget* dialog, const std::exception& failure)
{
    QString text;
    if (const auto* sheetError = dynamic_cast<const CSheetError*>(&failure)) {
        text = Translated(sheetError->Text().c_str()) + QString::fromStdString(sheetError->Detail());
    } else {
        text = QString::fromUtf8(failure.what());
    }
    QMessageBox::warning(dialog, QStringLiteral("Numora"), text);
}

// The notice of a command that waits past the call limit. It does not block the window; its
// button only hides it, and it goes with the command.
QPointer<QMessageBox>& WaitNotice()
{
    static QPointer<QMessageBox> notice;
    return notice;
}

void ShowWaitNotice(QWidget* dialog)
{
    QPointer<QMessageBox>& notice = WaitNotice();
    if (!notice) {
        notice = new QMessageBox(QMessageBox::Information, QStringLiteral("Numora"), Translated(SheetStalledText),
                                 QMessageBox::Ok, dialog);
        notice->setWindowModality(Qt::NonModal);
    }
    notice->show();
    notice->raise();
}

void CloseWaitNotice()
{
    if (QPointer<QMessageBox>& notice = WaitNotice())
        delete notice.data();
}

// Connects, runs the command's calls and reports a failure. Until a call has waited past the
// limit the window is only painted, and clicks wait until the command is over; from then on it
// takes the user's input too. A cell command clicked meanwhile brings the notice back. Closing
// the window gives the command up.
void RunCellCommand(QWidget* dialog, const std::function<void(CSheetApplication&)>& command)
{
    static bool running = false;
    if (running) {
        ShowWaitNotice(dialog);
        return;
    }
    running = true;
    bool stalled = false;
    struct Done {
        ~Done()
        {
            CloseWaitNotice();
            running = false;
        }
    } done;
    SheetWaitHooks hooks;
    hooks.pump = [&stalled] {
        QCoreApplication::processEvents(stalled ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    };
    hooks.stalled = [&stalled, dialog] {
        stalled = true;
        ShowWaitNotice(dialog);
    };
    hooks.keepWaiting = [dialog] { return dialog->isVisible(); };
    try {
        CSheetApplication application(hooks);
        application.Connect();
        command(application);
    } catch (const CSheetAbandoned&) {
    } catch (const std::exception& failure) {
        CloseWaitNotice();
        if (dialog->isVisible())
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
    // What the user clicked for: the window may take input while the spreadsheet is slow.
    const bool ticked = IsChecked(IdPositionCheck);
    const QString cellBox = ItemText(IdCellPosition);
    const std::string text = Utf8(ItemText(write.sourceId));
    RunCellCommand(this, [&](CSheetApplication& application) {
        CSheetRange cells = application.Cells();
        if (ticked) {
            std::string address = Utf8(cellBox);
            CSheetRange target = cells.Range(address, address);
            if (text.empty())
                return;
            target.SetValue(std::string("10"), std::string(write.prefix) + text);
            target.Activate();
        } else {
            CSheetRange selection = application.Selection();
            std::int32_t row = selection.Row();
            std::int32_t column = selection.Column();
            if (text.empty())
                return;
            cells.SetItem(row, column, std::string(write.prefix) + text);
            if (write.showsSelectionAddress) {
                const QString address = CleanAddress(selection);
                if (ItemText(IdCellPosition) == cellBox)
                    SetItemText(IdCellPosition, address);
            }
        }
    });
}

void CCalcDlg::OnReadCellExpression()
{
    const bool ticked = IsChecked(IdPositionCheck);
    const QString cellBox = ItemText(IdCellPosition);
    const QString expression = ItemText(IdExpression);
    RunCellCommand(this, [&](CSheetApplication& application) {
        CSheetRange cells = application.Cells();
        SheetVariant formula;
        if (ticked) {
            std::string address = Utf8(cellBox);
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
        // What the user typed while the spreadsheet was slow is not thrown away.
        if (ItemText(IdExpression) != expression)
            throw CSheetError(SheetReadTooLateText);
        // The expression line's change signal runs the automatic calculation.
        SetItemText(IdExpression, QString::fromStdString(text));
    });
}

void CCalcDlg::OnSelectCell()
{
    const QString cellBox = ItemText(IdCellPosition);
    RunCellCommand(this, [&](CSheetApplication& application) {
        application.BringWindowToTop(application.Hwnd());
        const std::string prompt = Utf8(QCoreApplication::translate("CCalcDlg", SheetPointPromptText));
        const std::string title = Utf8(QCoreApplication::translate("CCalcDlg", SheetPointTitleText));
        SheetVariant answer = application.InputBox(prompt, title, std::string("A1"), std::string("10"),
                                                   std::string("10"), SheetNull{}, SheetNull{}, std::string("8"));
        CSheetRange chosen = application.RangeOf(answer);
        answer = SheetNull{};
        raise();
        activateWindow();
        const QString address = CleanAddress(chosen);
        if (ItemText(IdCellPosition) == cellBox)
            SetItemText(IdCellPosition, address);
    });
}
