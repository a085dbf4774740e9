// The texts that the spreadsheet link shows its user, and what a failed spreadsheet call raises:
// the link's own description of the fault or the spreadsheet's (UTF-8).
#pragma once

#include <stdexcept>
#include <string>

// Marks a text that the window shows translated. The link does not use Qt; the mark is Qt's
// own no-op, which Qt Linguist's lupdate finds in the sources.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

// Every fixed text of the link that its user sees, translated in the context "CSheetError". A
// "Prefix" is followed by a detail that is shown as it is.
inline constexpr const char* SheetUnreachableText =
    QT_TRANSLATE_NOOP("CSheetError", "创建电子表格服务 (LibreOffice Calc) 失败!");
inline constexpr const char* SheetNoWorkbookText = QT_TRANSLATE_NOOP("CSheetError", "没有打开的电子表格文档!");
inline constexpr const char* SheetNotConnectedText = QT_TRANSLATE_NOOP("CSheetError", "未连接到电子表格。");
// A call that was given up: the office may still carry out what it was sent.
inline constexpr const char* SheetNoAnswerText =
    QT_TRANSLATE_NOOP("CSheetError", "电子表格没有应答; 已发出的操作可能在它恢复后仍会完成。");
// Shown while a command waits past the call limit; it goes when the answer comes.
inline constexpr const char* SheetStalledText =
    QT_TRANSLATE_NOOP("CSheetError", "电子表格没有应答, 正在等待它完成这个操作。");
inline constexpr const char* SheetGoneText = QT_TRANSLATE_NOOP("CSheetError", "与电子表格的连接已断开。");
inline constexpr const char* SheetRefusedText = QT_TRANSLATE_NOOP("CSheetError", "电子表格拒绝了这个操作。");
// Followed by the spreadsheet's own description of the fault.
inline constexpr const char* SheetRefusedPrefix = QT_TRANSLATE_NOOP("CSheetError", "电子表格拒绝了这个操作: ");

// The formula came after the user had changed the expression line, which keeps what was typed.
inline constexpr const char* SheetReadTooLateText =
    QT_TRANSLATE_NOOP("CSheetError", "读到的公式没有放入表达式行: 等待期间表达式已被修改。");

// Calls that the link cannot make as asked.
inline constexpr const char* SheetNoObjectText = QT_TRANSLATE_NOOP("CSheetError", "对象不存在。");
inline constexpr const char* SheetNotARangeText = QT_TRANSLATE_NOOP("CSheetError", "所选的对象不是单元格区域。");
inline constexpr const char* SheetUnsupportedText = QT_TRANSLATE_NOOP("CSheetError", "对象不支持此属性或方法。");
inline constexpr const char* SheetArgumentCountText = QT_TRANSLATE_NOOP("CSheetError", "参数个数不对。");
inline constexpr const char* SheetTypeMismatchText = QT_TRANSLATE_NOOP("CSheetError", "类型不匹配。");
inline constexpr const char* SheetPointingOnlyText = QT_TRANSLATE_NOOP("CSheetError", "只支持选择单元格的输入框。");
inline constexpr const char* SheetA1OnlyText = QT_TRANSLATE_NOOP("CSheetError", "只支持 A1 样式的地址。");

// Addresses and cells.
inline constexpr const char* SheetPointTimeoutText = QT_TRANSLATE_NOOP("CSheetError", "等待选择单元格超时。");
// The office's dialog was closed by a key that the link could not see: no cell is taken.
inline constexpr const char* SheetPointUnclearText = QT_TRANSLATE_NOOP(
    "CSheetError", "无法确定对话框是确认还是取消的, 没有选用单元格。请用鼠标点选单元格。");
// Followed by the address in double quotes.
inline constexpr const char* SheetUnreadableAddressPrefix = QT_TRANSLATE_NOOP("CSheetError", "无法识别的单元格地址: ");
// Followed by the address in double quotes.
inline constexpr const char* SheetOtherSheetPrefix = QT_TRANSLATE_NOOP("CSheetError", "地址不在当前工作表上: ");
inline constexpr const char* SheetOutsideSheetText = QT_TRANSLATE_NOOP("CSheetError", "单元格位置超出工作表范围。");

// Writes.
// Followed by the formula and the office's error code, such as "=2*3+ (Err:501)".
inline constexpr const char* SheetFormulaRefusedPrefix = QT_TRANSLATE_NOOP("CSheetError", "电子表格不能接受这个公式: ");
inline constexpr const char* SheetRangeTooLargeText = QT_TRANSLATE_NOOP("CSheetError", "区域太大, 无法写入。");
inline constexpr const char* SheetProtectedText = QT_TRANSLATE_NOOP("CSheetError", "工作表受保护, 单元格不能写入。");
inline constexpr const char* SheetArrayPartText = QT_TRANSLATE_NOOP("CSheetError", "不能只更改数组公式的一部分。");

// The prompt and title of the spreadsheet's input box in which the user points at a cell; they
// are the dialog's own texts and are translated with them, in the context "CCalcDlg".
inline constexpr const char* SheetPointPromptText = QT_TRANSLATE_NOOP("CCalcDlg", "请选择指定的一个单元格:");
inline constexpr const char* SheetPointTitleText = QT_TRANSLATE_NOOP("CCalcDlg", "选择存储格:");

// The office's exceptions may end with the place in its sources that raised them, such as
// "at ./sc/source/ui/unoobj/cellsuno.cxx:5023": that tells its user nothing.
inline std::string WithoutSourceLocation(std::string text)
{
    for (;;) {
        const std::size_t at = text.rfind("at ");
        if (at == std::string::npos || (at > 0 && text[at - 1] != ' '))
            return text;
        const std::string place = text.substr(at + 3);
        const std::size_t colon = place.rfind(':');
        const bool isPlace = !place.empty() && place.find(' ') == std::string::npos &&
                             place.find('/') != std::string::npos && colon != std::string::npos &&
                             colon + 1 < place.size() &&
                             place.find_first_not_of("0123456789", colon + 1) == std::string::npos;
        if (!isPlace)
            return text;
        text.erase(at);
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
    }
}

// The description is a fixed text, translated in the context "CSheetError" when it is shown,
// followed by a detail shown as it is (a formula, an address, the spreadsheet's own words).
class CSheetError : public std::runtime_error {
public:
    explicit CSheetError(const std::string& text, const std::string& detail = {})
        : std::runtime_error(text + detail), m_text(text), m_detail(detail)
    {
    }

    const std::string& Text() const { return m_text; }
    const std::string& Detail() const { return m_detail; }

private:
    std::string m_text;
    std::string m_detail;
};

// No spreadsheet could be reached or started.
class CSheetUnreachable : public CSheetError {
public:
    CSheetUnreachable() : CSheetError(SheetUnreachableText) {}
};

// The spreadsheet answers but has no spreadsheet document open.
class CSheetNoWorkbook : public CSheetError {
public:
    CSheetNoWorkbook() : CSheetError(SheetNoWorkbookText) {}
};

// The window gave up waiting for the spreadsheet (it was closed): nothing is reported.
class CSheetAbandoned : public CSheetError {
public:
    CSheetAbandoned() : CSheetError(SheetNoAnswerText) {}
};

// The socket of the pipe belongs to another user's process; the link dropped the connection
// before it sent anything.
class CSheetForeignPipe : public CSheetError {
public:
    CSheetForeignPipe() : CSheetError(SheetUnreachableText) {}
};
