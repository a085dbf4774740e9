// A calculator without LibreOffice: this test runs from a directory without the UNO module, so
// the first cell command finds no spreadsheet and says so.
#include <gtest/gtest.h>

#include "SheetApplication.h"
#include "SheetError.h"

TEST(NoModuleTest, CellCommandsReportTheSpreadsheetUnreachable)
{
    EXPECT_EQ(LoadUnoBackend(), nullptr);
    CSheetApplication application;
    try {
        application.Connect();
        FAIL() << "connected without a backend";
    } catch (const CSheetUnreachable& failure) {
        EXPECT_STREQ(failure.what(), "创建电子表格服务 (LibreOffice Calc) 失败!");
    }
}
