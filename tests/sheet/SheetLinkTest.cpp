// The link's own rules, against the in-memory spreadsheet: how a command connects, how a
// failed or hung call ends, and that every object is let go on every path.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "FakeSheet.h"
#include "SheetApplication.h"
#include "SheetError.h"

namespace {

class SheetLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = SheetLink();
        SheetLink().makeBackend = [this] { return fake; };
        SheetLink().officePrograms = {"/nonexistent/soffice"};
        SheetLink().callLimit = std::chrono::milliseconds(300);
    }
    void TearDown() override { SheetLink() = saved; }

    std::shared_ptr<CFakeSheet> fake = std::make_shared<CFakeSheet>();
    SheetLinkSettings saved;
};

TEST_F(SheetLinkTest, NothingAnsweringAndNoOfficeToStartIsUnreachable)
{
    fake->state.reachable = false;
    int started = 0;
    SheetLink().officeStarted = [&](int) { ++started; };
    {
        CSheetApplication application;
        EXPECT_THROW(application.Connect(), CSheetUnreachable);
    }
    EXPECT_EQ(started, 0);
    EXPECT_EQ(fake->LiveObjects(), 0);
}

TEST_F(SheetLinkTest, NoWorkbookIsItsOwnFailure)
{
    fake->state.hasWorkbook = false;
    {
        CSheetApplication application;
        EXPECT_THROW(application.Connect(), CSheetNoWorkbook);
    }
    EXPECT_EQ(fake->LiveObjects(), 0);
}

TEST_F(SheetLinkTest, BadPipeNameNeverReachesAnOffice)
{
    for (const char* name : {"a;b", "x,y", "name with space", "../pipe"}) {
        SheetLink().pipeName = name;
        CSheetApplication application;
        EXPECT_THROW(application.Connect(), CSheetUnreachable) << name;
    }
}

TEST_F(SheetLinkTest, FailedCallCarriesTheDescriptionAndLetsEverythingGo)
{
    fake->state.failing[DispidRange] = "无法识别的单元格地址";
    {
        CSheetApplication application;
        application.Connect();
        CSheetRange cells = application.Cells();
        try {
            cells.Range(std::string("A1"), std::string("A1"));
            FAIL() << "Range did not fail";
        } catch (const CSheetError& failure) {
            EXPECT_STREQ(failure.what(), "无法识别的单元格地址");
        }
    }
    EXPECT_EQ(fake->LiveObjects(), 0);
}

// Without a window to ask, a call is given up at the limit; the text says that what was sent
// may still be done.
TEST_F(SheetLinkTest, HungCallIsGivenUpAtTheLimitWithoutAWindow)
{
    fake->state.hanging = DispidFormula;
    int pumped = 0;
    {
        SheetWaitHooks hooks;
        hooks.pump = [&] { ++pumped; };
        CSheetApplication application(hooks);
        application.Connect();
        CSheetRange cell = application.Cells().Range(std::string("B2"), std::string("B2"));
        try {
            cell.Formula();
            FAIL() << "Formula did not fail";
        } catch (const CSheetError& failure) {
            EXPECT_STREQ(failure.what(), SheetNoAnswerText);
        }
        // The connection is given up: later calls of the command fail at once.
        EXPECT_THROW(cell.Row(), CSheetError);
    }
    EXPECT_TRUE(fake->Aborted());
    EXPECT_GT(pumped, 0);
    EXPECT_EQ(fake->LiveObjects(), 0);
}

// With a window, a call past the limit is told once and waited for while the window wants: the
// answer that comes is the call's answer, whether the wait went on for long or not.
TEST_F(SheetLinkTest, StalledCallIsWaitedForWhileTheWindowWants)
{
    fake->state.cells[{2, 2}] = "=1+2";
    fake->state.hanging = DispidFormula;
    int stalled = 0, asked = 0;
    {
        SheetWaitHooks hooks;
        hooks.stalled = [&] { ++stalled; };
        hooks.keepWaiting = [&] {
            // The office goes on after the window has been asked a few times.
            if (++asked == 3)
                fake->LetGo();
            return true;
        };
        CSheetApplication application(hooks);
        application.Connect();
        CSheetRange cell = application.Cells().Range(std::string("B2"), std::string("B2"));
        EXPECT_EQ(TextOf(cell.Formula()), "=1+2");
        EXPECT_EQ(cell.Row(), 2);
    }
    EXPECT_EQ(stalled, 1);
    EXPECT_GE(asked, 3);
    EXPECT_FALSE(fake->Aborted());
    EXPECT_EQ(fake->LiveObjects(), 0);
}

// A window that stops waiting (it was closed) gives the command up without a report.
TEST_F(SheetLinkTest, WindowThatStopsWaitingAbandonsTheCommand)
{
    fake->state.hanging = DispidValue;
    {
        SheetWaitHooks hooks;
        hooks.keepWaiting = [] { return false; };
        CSheetApplication application(hooks);
        application.Connect();
        CSheetRange cell = application.Cells().Range(std::string("B2"), std::string("B2"));
        EXPECT_THROW(cell.SetValue(std::string("10"), std::string("7")), CSheetAbandoned);
        EXPECT_THROW(cell.Activate(), CSheetAbandoned);
    }
    EXPECT_TRUE(fake->Aborted());
    EXPECT_EQ(fake->LiveObjects(), 0);
}

TEST_F(SheetLinkTest, CancelledInputBoxAnswersFalseAndItsAddressIsEmpty)
{
    fake->state.pointedCell.reset();
    CSheetApplication application;
    application.Connect();
    SheetVariant answer = application.InputBox("prompt", std::string("title"), std::string("A1"), std::string("10"),
                                               std::string("10"), SheetNull{}, SheetNull{}, std::string("8"));
    EXPECT_EQ(answer, SheetVariant(false));
    CSheetRange chosen = application.RangeOf(answer);
    std::size_t calls = fake->Calls().size();
    EXPECT_EQ(chosen.Address(SheetNull{}, SheetNull{}, 1, SheetNull{}, SheetNull{}), "");
    EXPECT_EQ(fake->Calls().size(), calls);
}

TEST_F(SheetLinkTest, EachConnectionIsNewAndNothingOutlivesIt)
{
    int made = 0;
    SheetLink().makeBackend = [&] {
        ++made;
        return fake;
    };
    for (int command = 0; command < 2; ++command) {
        CSheetApplication application;
        application.Connect();
        CSheetRange cells = application.Cells();
        cells.Range(std::string("A1"), std::string("A1")).SetValue(std::string("10"), std::string("7"));
    }
    EXPECT_EQ(made, 2);
    EXPECT_EQ(fake->LiveObjects(), 0);
    EXPECT_EQ(fake->Cell(1, 1), "7");
}

TEST(SheetTextTest, ValuesBecomeTextIndependentOfLocale)
{
    EXPECT_EQ(TextOf(std::string("Ab")), "Ab");
    EXPECT_EQ(TextOf(std::int32_t{-12}), "-12");
    EXPECT_EQ(TextOf(2.5), "2.5");
    EXPECT_EQ(TextOf(SheetNull{}), "");
    // Spelt as the spreadsheet spells its truth values, so that one written reads back as one.
    EXPECT_EQ(TextOf(true), "TRUE");
    EXPECT_EQ(TextOf(false), "FALSE");
    // No text at all, which an argument that must be a text is refused for.
    EXPECT_EQ(ValueText(SheetNull{}), std::nullopt);
    EXPECT_EQ(ValueText(SheetVariant(SheetObject{})), std::nullopt);
}

// A row or column number that comes back as a double outside the 32-bit range must not be
// converted blindly (undefined behaviour); it is no number the link can use.
TEST(SheetTextTest, NumbersOutsideTheInt32RangeAreNoIndex)
{
    EXPECT_EQ(Int32Of(7.9), 7);
    EXPECT_EQ(Int32Of(-2147483648.5), -2147483647 - 1);
    EXPECT_EQ(Int32Of(2147483648.0), std::nullopt);
    EXPECT_EQ(Int32Of(-1e300), std::nullopt);
    EXPECT_EQ(Int32Of(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
}

TEST(SheetErrorText, OfficeSourceLocationsAreLeftOut)
{
    const std::pair<const char*, const char*> cases[] = {
        {"at ./sc/source/ui/unoobj/cellsuno.cxx:5023", ""},
        {"Sheet is protected at /build/sc/source/ui/docshell/docfunc.cxx:812", "Sheet is protected"},
        {"first at ./a/b.cxx:1 at ./c/d.hxx:22", "first"},
        {"look at the cell", "look at the cell"},
        {"ratio at 3:4", "ratio at 3:4"},
        {"that:12", "that:12"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(WithoutSourceLocation(text), expected) << text;
}

}  // namespace
