// What a failed spreadsheet call raises. The text is the spreadsheet's description of the
// fault (UTF-8), shown to the user as it is.
#pragma once

#include <stdexcept>
#include <string>

inline constexpr const char* SheetUnreachableText = "创建Excel服务失败!";
inline constexpr const char* SheetNoWorkbookText = "没有打开的电子表格文档!";
inline constexpr const char* SheetNoAnswerText = "电子表格没有应答, 操作已取消。";
inline constexpr const char* SheetGoneText = "与电子表格的连接已断开。";
inline constexpr const char* SheetArrayPartText = "不能只更改数组公式的一部分。";
inline constexpr const char* SheetRefusedText = "电子表格拒绝了这个操作。";
// Followed by the spreadsheet's own description of the fault.
inline constexpr const char* SheetRefusedPrefix = "电子表格拒绝了这个操作: ";

class CSheetError : public std::runtime_error {
public:
    explicit CSheetError(const std::string& description) : std::runtime_error(description) {}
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

// The socket of the pipe belongs to another user's process; the link dropped the connection
// before it sent anything.
class CSheetForeignPipe : public CSheetError {
public:
    CSheetForeignPipe() : CSheetError(SheetUnreachableText) {}
};
