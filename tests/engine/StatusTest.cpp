/*
 * Follows the engine's status through its life: a new object, a successful or failed analysis, an
 * evaluation, and the next attempt after a fault. The tests show which faults belong to the
 * expression and stay until a new one is set, and which come from the values and vanish with the
 * next good evaluation. They also pin the lifetime of the variable list and its names, and a final
 * table ties each code to its message. Within a test the order of calls matters, since each step
 * starts from the status left by the one before.
 */
#include "ExpressionRow.h"
#include "MathError.h"
#include "TestEngine.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

TEST(EngineObject, StartsEmptyWithGood)
{
    CCalcEngine engine;
    EXPECT_EQ(engine.GetStatusCode(), 0);
    // The text has no exclamation mark before SetExpression has run; a successful analysis by that
    // call changes it to "Good!".
    EXPECT_EQ(engine.GetStatus().message, "Good");
    EXPECT_EQ(engine.m_variableCount, 0);
    // Separates "nothing analysed yet" from an analysis that found no variables, which an empty
    // list alone could not show.
    EXPECT_FALSE(engine.HasVariableList());
    EXPECT_TRUE(engine.GetOperators().empty());
    EXPECT_TRUE(engine.GetOperands().empty());
}

// The constructor analyses its text as SetExpression does but leaves the initial wording, so the
// message cannot be used to tell whether an analysis took place.
TEST(EngineObject, ConstructorWithTextAnalysesAndKeepsGood)
{
    CCalcEngine engine("x+1");
    EXPECT_EQ(engine.GetStatus().message, "Good");
    EXPECT_EQ(engine.m_variableCount, 1);
    EXPECT_EQ(engine.GetOperators().size(), 1u);
    EXPECT_EQ(engine.GetOperands().size(), 2u);
}

// An empty text is a valid expression for the analysis and only fails in Evaluate, where there is
// no operand to return.
TEST(EngineObject, EmptyExpressionPassesEveryStage)
{
    CCalcEngine engine;
    engine.SetExpression("");
    EXPECT_EQ(engine.GetStatusCode(), 0);
    EXPECT_EQ(engine.GetStatus().message, "Good!");
    EXPECT_TRUE(engine.HasVariableList());
    EXPECT_TRUE(engine.GetVariables().empty());
    EXPECT_TRUE(engine.GetOperators().empty());
    EXPECT_EQ(engine.Evaluate(), FailureValue);
    EXPECT_EQ(engine.GetStatusText(), "Expression Error: Oprand is less or more!");
}

// A missing text is not the same as an empty one: it keeps the old expression together with its
// status and variables, whether the last analysis failed or succeeded.
TEST(EngineObject, NoTextLeavesEverythingAsItWas)
{
    CCalcEngine engine;
    engine.SetExpression("2x");
    engine.SetExpression(std::nullopt);
    EXPECT_EQ(engine.GetExpression(), "2x");
    EXPECT_EQ(engine.GetStatusCode(), 11);

    engine.SetExpression("a+b");
    engine.SetExpression(std::nullopt);
    EXPECT_EQ(engine.GetExpression(), "a+b");
    EXPECT_EQ(engine.m_variableCount, 2);
    EXPECT_EQ(engine.GetStatus().message, "Good!");
}

TEST(EngineObject, FailedAnalysisLeavesNoArrays)
{
    CCalcEngine engine;
    // This good expression first fills the lists, so that the failing one after it has something
    // to clear.
    engine.SetExpression("x+y");
    engine.SetExpression("x+(y");
    EXPECT_EQ(engine.m_variableCount, 0);
    EXPECT_FALSE(engine.HasVariableList());
    EXPECT_TRUE(engine.GetOperators().empty());
    EXPECT_TRUE(engine.GetOperands().empty());
    // Evaluating after a failed analysis gives the failure value and must not replace the analysis
    // message with one of its own.
    EXPECT_EQ(engine.Evaluate(), FailureValue);
    EXPECT_EQ(engine.GetStatusText(), "Expression Error: There are some more left brackets!");
}

// Each variable is listed once, at the place of its first use, and this order is the one in which
// Evaluate takes its values. The operand list keeps repeats and constants.
TEST(EngineObject, VariablesAreDistinctInOrderOfFirstUse)
{
    CCalcEngine engine;
    engine.SetExpression("x+x*x");
    ASSERT_EQ(engine.GetVariables().size(), 1u);
    EXPECT_EQ(engine.GetVariables()[0].text, "x");
    EXPECT_EQ(engine.GetVariables()[0].position, 0u);

    engine.SetExpression("x1+X1+x1+2+2");
    ASSERT_EQ(engine.m_variableCount, 2);
    EXPECT_EQ(engine.GetVariables()[0].text, "x1");
    // Names differ by case, and X1 starts at offset 3, after "x1+".
    EXPECT_EQ(engine.GetVariables()[1].text, "X1");
    EXPECT_EQ(engine.GetVariables()[1].position, 3u);
    EXPECT_EQ(engine.GetOperands().size(), 5u);

    engine.SetExpression("2+2");
    EXPECT_EQ(engine.m_variableCount, 0);
    EXPECT_TRUE(engine.GetVariables().empty());
    // Two variables were known a moment ago; now the list is empty but still exists, because the
    // analysis succeeded.
    EXPECT_TRUE(engine.HasVariableList());
}

// The names are views into the expression text, so they follow each new expression and vanish
// with a failed analysis; a call without a text keeps them.
TEST(EngineObject, VariableNamesAreViewsOfTheCurrentExpression)
{
    CCalcEngine engine;
    EXPECT_TRUE(engine.GetVariableNames().empty());
    engine.SetExpression("alpha+b*alpha");
    VariableNames names = engine.GetVariableNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "alpha");
    EXPECT_EQ(names[1], "b");
    // Comparing addresses proves that the name is a view and not a copy: "alpha+" takes six bytes,
    // so b starts at offset 6 of the stored text.
    EXPECT_EQ(names[1].data(), engine.GetExpression().data() + 6);

    engine.SetExpression("b+c");
    engine.SetExpression(std::nullopt);
    // The names must be fetched again after each new expression, since the earlier views pointed
    // into the text that was replaced.
    names = engine.GetVariableNames();
    EXPECT_EQ(std::vector<std::string_view>(names.begin(), names.end()), (std::vector<std::string_view>{"b", "c"}));
    EXPECT_EQ(names[0].data(), engine.GetExpression().data());

    engine.SetExpression("b+(c");
    EXPECT_TRUE(engine.GetVariableNames().empty());
    engine.SetExpression("2+2");
    EXPECT_TRUE(engine.GetVariableNames().empty());
}

// The same division by zero is blamed on the values when the divisor is a variable and on the
// expression when it is a constant.
TEST(EngineObject, StatusTextNamesWhereTheFaultLies)
{
    CCalcEngine engine;
    engine.SetExpression("1/x");
    engine.Evaluate(std::vector<double>{0.0});
    EXPECT_EQ(engine.GetStatusText(), "Evaluate Error: Divisor is zero!");
    engine.SetExpression("1/0");
    engine.Evaluate();
    EXPECT_EQ(engine.GetStatusText(), "Expression Error: Divisor is zero!");
}

TEST(EngineObject, ExpressionFaultStaysAndValueFaultClears)
{
    CCalcEngine engine;
    // The variable does not make this a value fault: 1/0 fails whatever x is, so code 9 must
    // survive the second Evaluate.
    engine.SetExpression("1/0+x");
    engine.Evaluate(std::vector<double>{1.0});
    ASSERT_EQ(engine.GetStatusCode(), 9);
    EXPECT_EQ(engine.Evaluate(std::vector<double>{1.0}), FailureValue);
    EXPECT_EQ(engine.GetStatusCode(), 9);

    // Here the fault came from x = 0, so x = 4 must give 0.25 and bring back "Good!" without a new
    // SetExpression.
    engine.SetExpression("1/x");
    engine.Evaluate(std::vector<double>{0.0});
    ASSERT_EQ(engine.GetStatusCode(), 9);
    ASSERT_EQ(engine.GetStatus().isExpressionError, 0);
    EXPECT_EQ(engine.Evaluate(std::vector<double>{4.0}), 0.25);
    EXPECT_EQ(engine.GetStatusCode(), 0);
    EXPECT_EQ(engine.GetStatus().message, "Good!");

    engine.SetExpression("x+y");
    // Too few values is also a fault of the call, not of the expression, so passing both values
    // afterwards clears code 10.
    engine.Evaluate(std::vector<double>{1.0});
    EXPECT_EQ(engine.GetStatusCode(), 10);
    EXPECT_EQ(engine.Evaluate(std::vector<double>{1.0, 2.0}), 3.0);
    EXPECT_EQ(engine.GetStatusCode(), 0);
}

TEST(EngineObject, TakeMathErrorMovesThePendingErrorOnce)
{
    CTestEngine engine;
    MathErrorRecord record;
    record.type = 6;
    record.name = "sin";
    // The hook only leaves the error pending in MathErrorCode and MathErrorText; the engine's
    // status changes when TakeMathError collects it.
    MathErrorHook(record);
    // The argument 0 files the error as a value fault, hence the "Evaluate Error" prefix below.
    engine.TakeMathError(0);
    EXPECT_EQ(engine.GetStatusCode(), 6);
    EXPECT_EQ(engine.GetStatusText(), "Evaluate Error: Partial loss of precision.");
    // Taking the error resets the pending code but leaves its text, so the code is what tells
    // whether something is pending.
    EXPECT_EQ(MathErrorCode, 0);
    EXPECT_EQ(MathErrorText, "Partial loss of precision.");

    // The new expression first clears code 6 from the status. Only then does a code of 0 show that
    // a second take, with nothing pending, adds no error.
    engine.SetExpression("1");
    engine.TakeMathError(1);
    EXPECT_EQ(engine.GetStatusCode(), 0);
}

// Every code of the engine with its message, each produced through the public interface.
class StatusCodes : public ::testing::TestWithParam<ExpressionRow> {};

TEST_P(StatusCodes, AreProducedWithTheirMessages)
{
    CheckRow(GetParam());
}

// A code alone does not identify a fault: 1 stands for extra right brackets and for an arccosine
// domain error, 9 for a zero divisor and for "Expression Error!", so the message is needed too.
// The flag is 1 where the expression itself is at fault and 0 where the values are. Failed rows
// give 9999999 except underflow, which gives 0 and still reports code 4.
INSTANTIATE_TEST_SUITE_P(
    Engine, StatusCodes,
    ::testing::Values(
        ExpressionRow{.expression = "2+3", .result = "5", .code = 0, .flag = 0, .message = "Good!"},
        ExpressionRow{.expression = "2+;3", .result = "9999999", .code = -3, .flag = 1,
                      .message = "The 3th character,\";\" is invalidated!"},
        ExpressionRow{.expression = "2+3)", .result = "9999999", .code = 1, .flag = 1,
                      .message = "There are some more right brackets!"},
        ExpressionRow{.expression = "(2+3", .result = "9999999", .code = 2, .flag = 1,
                      .message = "There are some more left brackets!"},
        ExpressionRow{.expression = "1..2", .result = "9999999", .code = 11, .flag = 1,
                      .message = "There are more than one point continuously!"},
        ExpressionRow{.expression = "3+2x", .result = "9999999", .code = 11, .flag = 1,
                      .message = "Variant cann't start with digital (3 in expression)!"},
        ExpressionRow{.expression = "x+y", .values = {1.0}, .result = "9999999", .code = 10, .flag = 0,
                      .message = "There are less digital number than variants"},
        ExpressionRow{.expression = "2+", .result = "9999999", .code = 12, .flag = 1, .message = "Oprand less!"},
        ExpressionRow{.expression = "sin", .result = "9999999", .code = 12, .flag = 1, .message = "Oprand is less!"},
        ExpressionRow{.expression = "3(4)", .result = "9999999", .code = 12, .flag = 1,
                      .message = "Oprand is less or more!"},
        ExpressionRow{.expression = "log(x)", .values = {-1.0}, .result = "9999999", .code = 4, .flag = 0,
                      .message = "log function exception. Argument domain error."},
        ExpressionRow{.expression = "sqrt(-4)", .result = "9999999", .code = 5, .flag = 1,
                      .message = "Negative has no square root!"},
        ExpressionRow{.expression = "cot(x)", .values = {0.0}, .result = "9999999", .code = 7, .flag = 0,
                      .message = "Cotangent fonction exception!"},
        ExpressionRow{.expression = "1/0", .result = "9999999", .code = 9, .flag = 1, .message = "Divisor is zero!"},
        ExpressionRow{.expression = "3nn5", .result = "9999999", .code = 9, .flag = 1, .message = "Expression Error!"},
        ExpressionRow{.expression = "acos(x)", .values = {2.0}, .result = "9999999", .code = 1, .flag = 0,
                      .message = "arccosine function exception.Argument domain error."},
        ExpressionRow{.expression = "0^(-1)", .result = "9999999", .code = 2, .flag = 1,
                      .message = "power function exception.Argument singularity."},
        ExpressionRow{.expression = "10^400", .result = "9999999", .code = 3, .flag = 1,
                      .message = "power function exception.Overflow range error."},
        ExpressionRow{.expression = "10^(-400)", .result = "0", .code = 4, .flag = 1,
                      .message = "power function exception.Underflow range error.",
                      .note = "underflow substitutes 0 and still reports"}));

} // namespace
