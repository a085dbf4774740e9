// The link against a real LibreOffice Calc: each suite starts its own headless office on a
// private pipe and profile, and checks the cells beside the program with python3-uno.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "OfficeProcess.h"
#include "SheetApplication.h"
#include "SheetError.h"

namespace {

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

const SheetVariant Null = SheetNull{};

// Whether the environment named LibreOffice's bootstrap file before the link ran.
const bool UreBootstrapPreset = std::getenv("URE_BOOTSTRAP") != nullptr;

std::string AddressOf(CSheetRange& range) { return range.Address(Null, Null, 1, Null, Null); }

class OfficeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (COfficeProcess::Program().empty())
            return;
        office = std::make_unique<COfficeProcess>();
        started = office->Start();
    }
    static void TearDownTestSuite() { office.reset(); }

    void SetUp() override
    {
        if (COfficeProcess::Program().empty())
            GTEST_SKIP() << "LibreOffice is not installed";
        ASSERT_TRUE(started) << "the test office did not start";
        saved = SheetLink();
        SheetLink().pipeName = office->Pipe();
        SheetLink().officePrograms = {};
        // Without a window, a call is given up at the limit: only a hang may reach it.
        SheetLink().callLimit = std::chrono::seconds(60);
    }
    void TearDown() override { SheetLink() = saved; }

    // One connected command's worth of objects.
    struct Command {
        CSheetApplication application;
        CSheetRange cells;
        Command()
        {
            application.Connect();
            cells = application.Cells();
        }
        CSheetRange At(const std::string& address) { return cells.Range(address, address); }
    };

    static inline std::unique_ptr<COfficeProcess> office;
    static inline bool started = false;
    SheetLinkSettings saved;
};

TEST_F(OfficeTest, TextsAreStoredAsTyped)
{
    {
        Command command;
        command.At("A1").SetValue(std::string("10"), std::string("=2*3+1"));
        command.At("A2").SetValue(std::string("10"), std::string("42"));
        command.At("A3").SetValue(std::string("10"), std::string("Expression Error: Oprand less!"));
        command.cells.SetItem(std::int32_t{4}, std::int32_t{2}, std::string("3.0000000000"));
        command.At("A5").SetValue(std::string("10"), std::string("=1/0"));
        command.At("A6").SetValue(std::string("10"), std::string("=2*x+3"));
        command.At("A7").SetValue(std::string("10"), std::string("变量"));
    }
    auto lines = office->Probe({"get:A1", "get:A2", "get:A3", "get:B4", "get:A5", "get:A6", "get:A7"});
    EXPECT_EQ(Fields(lines[0]), (std::vector<std::string>{"=2*3+1", "7", "FORMULA", "0"}));
    EXPECT_EQ(Fields(lines[1])[2], "VALUE");
    EXPECT_EQ(Fields(lines[2]), (std::vector<std::string>{"Expression Error: Oprand less!",
                                                            "Expression Error: Oprand less!", "TEXT", "0"}));
    EXPECT_EQ(Fields(lines[3])[1], "3");
    EXPECT_EQ(Fields(lines[4])[1], "#DIV/0!");  // an error value is no refused formula
    EXPECT_EQ(Fields(lines[5])[1], "#NAME?");
    EXPECT_EQ(Fields(lines[6])[0], "变量");
}

class RefusedTextTest : public OfficeTest, public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {
};

TEST_P(RefusedTextTest, LeavesTheFormerContent)
{
    auto [former, refused] = GetParam();
    office->ProbeOne(std::string("set:C9=") + former);
    std::string before = office->ProbeOne("get:C9");
    {
        Command command;
        try {
            command.At("C9").SetValue(std::string("10"), std::string(refused));
            FAIL() << refused << " was taken";
        } catch (const CSheetError& failure) {
            EXPECT_NE(std::string(failure.what()).find(refused), std::string::npos) << failure.what();
        }
    }
    EXPECT_EQ(office->ProbeOne("get:C9"), before);
}

INSTANTIATE_TEST_SUITE_P(Contents, RefusedTextTest,
                         ::testing::Combine(::testing::Values("=1+1", "5.25", "text", "'42", ""),
                                            ::testing::Values("=2*3+", "=2)", "=sin(", "=2 3")));

TEST_F(OfficeTest, SyntaxErrorOfAReferencedCellDoesNotRefuse)
{
    office->Probe({"set:E1=", "set:F1==2*3+"});
    {
        Command command;
        command.At("E1").SetValue(std::string("10"), std::string("=F1*2"));
    }
    EXPECT_EQ(Fields(office->ProbeOne("get:E1"))[0], "=F1*2");
    office->ProbeOne("set:F1=");
}

TEST_F(OfficeTest, FormulaComesBackWithEnglishNames)
{
    office->Probe({"set:D1==sin(d2)*2", "set:D3=", "set:D4=12.5", "set:D5=abc"});
    Command command;
    EXPECT_EQ(TextOf(command.At("D1").Formula()), "=SIN(D2)*2");
    EXPECT_EQ(TextOf(command.At("D3").Formula()), "");
    EXPECT_EQ(TextOf(command.At("D4").Formula()), "12.5");
    EXPECT_EQ(TextOf(command.At("D5").Formula()), "abc");
}

// A truth value goes over in the spreadsheet's own word and lands as its value, not as a text; a
// value that must be a text and holds none is refused before anything is written.
TEST_F(OfficeTest, TruthValuesLandAsTruthValuesAndNullIsNoText)
{
    office->Probe({"set:H1=former", "set:H2="});
    {
        Command command;
        command.At("H2").SetValue(std::string("10"), true);
        try {
            command.At("H1").SetValue(std::string("10"), Null);
            FAIL() << "null was written";
        } catch (const CSheetError& failure) {
            EXPECT_STREQ(failure.Text().c_str(), SheetTypeMismatchText);
        }
    }
    EXPECT_EQ(Fields(office->ProbeOne("get:H2")), (std::vector<std::string>{"1", "1", "VALUE", "0"}));
    EXPECT_EQ(Fields(office->ProbeOne("get:H1"))[0], "former");
}

// Without a screen nobody can point at a cell: each wait ends at its limit, takes back what it
// added to the office, and the next command works as before.
TEST_F(OfficeTest, PointingThatNobodyAnswersTimesOut)
{
    SheetLink().pointLimit = std::chrono::milliseconds(300);
    for (int attempt = 0; attempt < 2; ++attempt) {
        Command command;
        try {
            command.application.InputBox("prompt", std::string("title"), std::string("A1"), std::string("10"),
                                         std::string("10"), Null, Null, std::string("8"));
            FAIL() << "an answer came";
        } catch (const CSheetError& failure) {
            EXPECT_STREQ(failure.Text().c_str(), SheetPointTimeoutText);
        }
    }
    Command command;
    command.At("H3").SetValue(std::string("10"), std::string("after"));
    EXPECT_EQ(Fields(office->ProbeOne("get:H3"))[0], "after");
}

TEST_F(OfficeTest, AddressRowAndColumnOfRanges)
{
    Command command;
    CSheetRange cell = command.At("B3");
    EXPECT_EQ(AddressOf(cell), "$B$3");
    EXPECT_EQ(cell.Row(), 3);
    EXPECT_EQ(cell.Column(), 2);
    CSheetRange block = command.At("$b$2:D5");
    EXPECT_EQ(AddressOf(block), "$B$2:$D$5");
    CSheetRange far = command.At("AA100");
    EXPECT_EQ(AddressOf(far), "$AA$100");
    EXPECT_EQ(far.Column(), 27);
}

TEST_F(OfficeTest, SelectionIsTheControllersAndActivateMovesIt)
{
    office->ProbeOne("select:B2:D5,F7");
    {
        Command command;
        CSheetRange selection = command.application.Selection();
        EXPECT_EQ(AddressOf(selection), "$B$2:$D$5,$F$7");
        EXPECT_EQ(selection.Row(), 2);
        EXPECT_EQ(selection.Column(), 2);
        command.At("C4").Activate();
    }
    EXPECT_EQ(office->ProbeOne("selection"), "C4");
}

TEST_F(OfficeTest, UnreadableAddressesFail)
{
    Command command;
    for (const char* address : {"", "A0", "1A", "no such name", "Sheet9.A1"}) {
        EXPECT_THROW(command.At(address), CSheetError) << address;
    }
    EXPECT_THROW(command.cells.SetItem(std::int32_t{0}, std::int32_t{1}, std::string("x")), CSheetError);
}

TEST_F(OfficeTest, LinkNamesTheBootstrapFileItself)
{
    Command command;
    if (UreBootstrapPreset)
        GTEST_SKIP() << "URE_BOOTSTRAP was set by the environment";
    EXPECT_STREQ(std::getenv("URE_BOOTSTRAP"), "vnd.sun.star.pathname:/usr/lib/libreoffice/program/fundamentalrc");
}

TEST_F(OfficeTest, TwoCommandsEachConnectAnew)
{
    for (const char* text : {"first", "second"}) {
        Command command;
        command.At("G1").SetValue(std::string("10"), std::string(text));
    }
    EXPECT_EQ(Fields(office->ProbeOne("get:G1"))[0], "second");
}

// Every kind of content that a refused write has to give back exactly: full-precision and long
// numbers, a date, texts that look like a formula or a number, an empty cell, formulas and an
// array formula; M1 depends on them.
const std::vector<std::string> Contents = {
    "number:K1=0.3333333333333333", "number:K2=123456789012345678", "number:K3=9007199254740992",
    "number:K4=0.30000000000000004", "text:K5==SUM(1)", "set:K6=", "number:K7=45000.7501:date",
    "set:K8==K1*3", "array:K9:K10==K1:K2*2", "text:K11=00123", "text:K12=123456789012345678",
    "set:M1==SUM(K1:K10)+K1*1E15"};

// The cells of a "cells:" probe answer that differ between before and after, as "before => after".
std::vector<std::string> Changed(const std::string& before, const std::string& after)
{
    auto split = [](const std::string& line) {
        std::vector<std::string> cells;
        std::size_t start = 0;
        for (std::size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
            cells.push_back(line.substr(start, bar - start));
        cells.push_back(line.substr(start));
        return cells;
    };
    const auto was = split(before), now = split(after);
    std::vector<std::string> changed;
    for (std::size_t k = 0; k < std::max(was.size(), now.size()); ++k) {
        const std::string a = k < was.size() ? was[k] : "", b = k < now.size() ? now[k] : "";
        if (a != b)
            changed.push_back(a + " => " + b);
    }
    return changed;
}

const std::vector<std::string> Unchanged;

class ContentsTest : public OfficeTest {
protected:
    std::string Cells() const
    {
        const auto lines = office->Probe({"cells:K1:K12", "cells:M1"});
        return lines.at(0) + "|" + lines.at(1);
    }
};

class RestoreTest : public ContentsTest, public ::testing::WithParamInterface<const char*> {};

// The write is refused after it was stored, since only the stored formula shows the refusal.
TEST_P(RestoreTest, RefusedWritePutsEveryCellBack)
{
    office->Probe(Contents);
    const auto before = Cells();
    ASSERT_NE(before.find("K9:K10{=K1:K2*2}"), std::string::npos) << before;
    office->ProbeOne(std::string("select:") + GetParam());
    {
        Command command;
        try {
            command.application.Selection().SetValue(std::string("10"), std::string("=1+"));
            FAIL() << "=1+ was taken";
        } catch (const CSheetError& failure) {
            EXPECT_NE(std::string(failure.what()).find("Err:520"), std::string::npos) << failure.what();
        }
    }
    EXPECT_EQ(Changed(before, Cells()), Unchanged);
}

INSTANTIATE_TEST_SUITE_P(Areas, RestoreTest,
                         ::testing::Values("K1:K12", "K1:K6,K7:K12", "K7:K12,K1:K8", "K9:K10,K12,K1"));

// A formula, and how the office stores it when it takes it; empty when it is refused.
struct Judged {
    const char* written;
    const char* stored;
};

class JudgedWriteTest : public ContentsTest, public ::testing::WithParamInterface<Judged> {};

// A write is judged by its own formula, not by what the cells it refers to hold: H1 holds
// #DIV/0!, H2 a formula the office could not parse (Err:520), Other.A1 #DIV/0! on another sheet,
// and the area written refers to itself.
TEST_P(JudgedWriteTest, FormulaIsRefusedForItsOwnSyntaxOnly)
{
    const Judged judged = GetParam();
    office->Probe(Contents);
    office->Probe({"set:H1==1/0", "set:H2==1+", "addsheet:Other", "set:Other.A1==1/0", "select:K1:K12"});
    const auto before = Cells();
    bool refused = false;
    {
        Command command;
        try {
            command.application.Selection().SetValue(std::string("10"), std::string(judged.written));
        } catch (const CSheetError& failure) {
            refused = true;
            EXPECT_NE(std::string(failure.what()).find(judged.written), std::string::npos) << failure.what();
        }
    }
    if (std::string(judged.stored).empty()) {
        EXPECT_TRUE(refused) << judged.written << " was taken";
        EXPECT_EQ(Changed(before, Cells()), Unchanged);
        return;
    }
    EXPECT_FALSE(refused) << judged.written << " was refused";
    EXPECT_EQ(office->ProbeOne(std::string("count:K1:K12=") + judged.stored), "12") << judged.written;
}

INSTANTIATE_TEST_SUITE_P(
    Formulas, JudgedWriteTest,
    ::testing::Values(Judged{"=h1+", ""}, Judged{"=h2+", ""}, Judged{"=z99+", ""}, Judged{"=Other.A1+", ""},
                      Judged{"=k1+", ""}, Judged{"=SUM(H1:H2)+", ""}, Judged{"=INDIRECT(\"H2\")+", ""},
                      Judged{"=h1+1", "=H1+1"}, Judged{"=h2+1", "=H2+1"}, Judged{"=Other.A1*2", "=Other.A1*2"},
                      Judged{"=k2+1", "=K2+1"}, Judged{"=INDIRECT(\"H2\")", "=INDIRECT(\"H2\")"}));

class ArrayFormulaTest : public OfficeTest {
protected:
    void SetUp() override
    {
        OfficeTest::SetUp();
        office->Probe({"set:B1=former", "number:F10=1", "number:G11=2", "array:C10:D11==F10:G11*2"});
    }
    void TearDown() override
    {
        office->Probe({"select:B9:E12", "set:B1="});
        Command().application.Selection().SetValue(std::string("10"), std::string(""));
        OfficeTest::TearDown();
    }
    std::string Cells() const { return office->ProbeOne("cells:B1:H12"); }
};

// Part of an array formula is never written, whichever way the write reaches it, and nothing
// else of the write is done either.
TEST_F(ArrayFormulaTest, PartOfAnArrayIsRefusedAndNothingIsWritten)
{
    const std::string before = Cells();
    ASSERT_NE(before.find("C10:D11{=F10:G11*2}"), std::string::npos) << before;
    for (const char* selection : {"C10", "D11", "C10:C11", "B1:B2,C10:C11", "C10:C11,H10:H11", "A9:C12"}) {
        office->ProbeOne(std::string("select:") + selection);
        Command command;
        try {
            command.application.Selection().SetValue(std::string("10"), std::string("=5*5"));
            ADD_FAILURE() << selection << " was written";
        } catch (const CSheetError& failure) {
            EXPECT_STREQ(failure.what(), SheetArrayPartText) << selection;
        }
        EXPECT_EQ(Changed(before, Cells()), Unchanged) << selection;
    }
    // The cell command's way: one cell of the Cells range by row and column.
    {
        Command command;
        EXPECT_THROW(command.cells.SetItem(std::int32_t{11}, std::int32_t{3}, std::string("=5*5")), CSheetError);
    }
    EXPECT_EQ(Changed(before, Cells()), Unchanged);
}

// An area that holds a whole array formula is written like any other; a refused write over it
// gives the array back.
TEST_F(ArrayFormulaTest, WholeArrayFollowsTheRuleOfAnyCell)
{
    const std::string before = Cells();
    office->ProbeOne("select:B9:E12,B1");
    {
        Command command;
        EXPECT_THROW(command.application.Selection().SetValue(std::string("10"), std::string("=1+")), CSheetError);
    }
    EXPECT_EQ(Changed(before, Cells()), Unchanged);
    {
        Command command;
        command.application.Selection().SetValue(std::string("10"), std::string("=5*5"));
    }
    const auto cell = Fields(office->ProbeOne("get:C10"));
    EXPECT_EQ(cell[0], "=5*5");
    EXPECT_EQ(Fields(office->ProbeOne("get:B1"))[0], "=5*5");
    EXPECT_EQ(office->ProbeOne("cells:D11").find("F10:G11"), std::string::npos);
}

// On a protected sheet one locked cell among the written areas refuses the whole write, before
// the unlocked ones are touched.
TEST_F(OfficeTest, LockedCellAmongTheAreasRefusesTheWholeWrite)
{
    office->Probe({"set:K20=first", "set:L22=second", "unlock:K20", "select:K20,L22", "protect"});
    struct Unprotect {
        ~Unprotect()
        {
            try {
                office->Probe({"unprotect"});
            } catch (const std::exception& failure) {
                ADD_FAILURE() << failure.what();
            }
        }
    } unprotect;
    const std::string before = office->ProbeOne("cells:K20:L22");
    {
        Command command;
        try {
            command.application.Selection().SetValue(std::string("10"), std::string("=2*3"));
            ADD_FAILURE() << "a locked cell was written";
        } catch (const CSheetError& failure) {
            EXPECT_NE(std::string(failure.what()).find("保护"), std::string::npos) << failure.what();
        }
    }
    EXPECT_EQ(Changed(before, office->ProbeOne("cells:K20:L22")), Unchanged);
    // Alone, the unlocked cell takes the write.
    Command().At("K20").SetValue(std::string("10"), std::string("=2*3"));
    EXPECT_EQ(Fields(office->ProbeOne("get:K20"))[0], "=2*3");
}

// Far above any limit of the link: what takes longer hangs, however loaded the machine.
constexpr auto HangBound = std::chrono::seconds(60);

// Offices that a test ruins get their own.
class OfficeFailureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (COfficeProcess::Program().empty())
            GTEST_SKIP() << "LibreOffice is not installed";
        saved = SheetLink();
        SheetLink().officePrograms = {};
        SheetLink().callLimit = HangBound;
    }
    void TearDown() override { SheetLink() = saved; }
    SheetLinkSettings saved;
};

TEST_F(OfficeFailureTest, OfficeKilledMidCommandIsReported)
{
    COfficeProcess office;
    ASSERT_TRUE(office.Start());
    SheetLink().pipeName = office.Pipe();
    auto started = std::chrono::steady_clock::now();
    {
        CSheetApplication application;
        application.Connect();
        CSheetRange cells = application.Cells();
        kill(-office.Pid(), SIGKILL);
        EXPECT_THROW(cells.Range(std::string("A1"), std::string("A1")), CSheetError);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, HangBound);
    // Its pipe is left behind; the next command cannot reach anything.
    CSheetApplication again;
    EXPECT_THROW(again.Connect(), CSheetUnreachable);
}

// Without a window to ask, the call is given up at its limit.
TEST_F(OfficeFailureTest, HungOfficeIsGivenUpAndRecovers)
{
    COfficeProcess office;
    ASSERT_TRUE(office.Start());
    SheetLink().pipeName = office.Pipe();
    SheetLink().callLimit = std::chrono::milliseconds(2000);
    {
        CSheetApplication application;
        application.Connect();
        CSheetRange cells = application.Cells();
        kill(-office.Pid(), SIGSTOP);
        auto started = std::chrono::steady_clock::now();
        try {
            cells.Range(std::string("A1"), std::string("A1")).SetValue(std::string("10"), std::string("1"));
            FAIL() << "a stopped office answered";
        } catch (const CSheetError& failure) {
            EXPECT_STREQ(failure.what(), SheetNoAnswerText);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - started, HangBound);
    }
    {
        auto started = std::chrono::steady_clock::now();
        CSheetApplication application;
        EXPECT_THROW(application.Connect(), CSheetError);
        EXPECT_LT(std::chrono::steady_clock::now() - started, HangBound);
    }
    kill(-office.Pid(), SIGCONT);
    SheetLink().callLimit = HangBound;
    CSheetApplication application;
    application.Connect();
    application.Cells().Range(std::string("A2"), std::string("A2")).SetValue(std::string("10"), std::string("back"));
    // Not A1: what was sent before the call was given up may still land there.
    EXPECT_EQ(Fields(office.ProbeOne("get:A2"))[0], "back");
}

TEST_F(OfficeFailureTest, NoneAnsweringStartsOneWhichHasNoWorkbook)
{
    std::string pipe = COfficeProcess::UniqueName("numora_start_");
    std::string profile = "/tmp/" + pipe + "_profile";
    SheetLink().pipeName = pipe;
    SheetLink().officePrograms = {COfficeProcess::Program()};
    SheetLink().extraOfficeArguments = {"--headless", "-env:UserInstallation=" + COfficeProcess::MakeProfile(profile)};
    SheetLink().startLimit = std::chrono::seconds(300);
    std::vector<int> pids;
    SheetLink().officeStarted = [&](int pid) { pids.push_back(pid); };
    for (int command = 0; command < 2; ++command) {
        CSheetApplication application;
        EXPECT_THROW(application.Connect(), CSheetNoWorkbook);
    }
    // The second command found the office that the first one started.
    ASSERT_EQ(pids.size(), 1u);
    StopForeignProcess(pids[0]);
    std::filesystem::remove_all(profile);
}

}  // namespace
