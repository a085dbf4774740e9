// The expression engine: one expression at a time, analysed on SetExpression and
// evaluated on demand with values for its variables. No I/O, no toolkit, no exceptions.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "RecordArray.h"
#include "VariableNames.h"

enum class OperatorKind : std::uint8_t;
enum class Status : std::uint8_t;

// Returned in place of a result whenever a value cannot be computed.
inline constexpr double FailureValue = 9999999.0;

// Decimals of every value text unless the caller asks for others: the window's setting at start.
inline constexpr std::int32_t DefaultPrecision = 10;

struct CalcStatus {
    std::int32_t code = 0;
    std::int32_t isExpressionError = 0;  // 1: the fault is in the text as written
    std::string message = "Good";
};

// Positions and priorities are 64-bit: texts longer than 65,535 bytes and
// nesting deeper than 10,922 brackets stay correct.
struct OperatorEntry {
    std::string text;
    std::uint64_t priority = 0;
    std::uint16_t isInfix = 1;
    std::size_t position = 0;
};

struct OperandEntry {
    std::string text;
    std::int32_t isNumber = 0;
    std::size_t position = 0;

    friend bool operator==(const OperandEntry& a, const OperandEntry& b)
    {
        return a.isNumber == b.isNumber && a.text == b.text;
    }
};

class CCalcEngine {
public:
    CCalcEngine();
    explicit CCalcEngine(std::string_view text);
    virtual ~CCalcEngine();

    CCalcEngine(const CCalcEngine&) = delete;
    CCalcEngine& operator=(const CCalcEngine&) = delete;

    // No text (std::nullopt) leaves expression, arrays and status as they were.
    void SetExpression(std::optional<std::string_view> text);

    std::int32_t GetStatusCode() const { return m_status.code; }
    std::string GetStatusText() const;
    const CalcStatus& GetStatus() const { return m_status; }

    // The distinct variable names in order of first appearance (m_variableCount entries).
    std::span<const OperandEntry> GetVariables() const;
    // The same names as views into the expression, with no string made for them: valid until the
    // next SetExpression.
    VariableNames GetVariableNames() const
    {
        const auto count = std::min(static_cast<std::size_t>(std::max(m_variableCount, 0)), m_variableNames.size());
        return {m_expression.data(), {m_variableNames.data(), count}};
    }
    // False before any successful analysis and after a failed one.
    bool HasVariableList() const { return m_hasVariableList; }

    // The analysed arrays, written out as entries: the engine keeps them in a compact form.
    std::vector<OperatorEntry> GetOperators() const;
    std::vector<OperandEntry> GetOperands() const;
    const std::string& GetExpression() const { return m_expression; }

    // values[k] belongs to variable k; the count is values.size(). Every value, intermediate
    // result included, is carried as its value text with `precision` decimals (5, 10 or 15).
    double Evaluate(std::span<const double> values = {}, std::int32_t precision = DefaultPrecision);
    std::string GetSubstitutedExpression(std::span<const double> values,
                                         std::int32_t precision = DefaultPrecision) const;

protected:
    // The three stages (the character and bracket check, the operator scan, the operand scan) in
    // one pass over the text: AnalyseInOnePass. The tests hold it to the stages written out alone.
    int Analyse();

    // The result itself when it is finite; otherwise the failure value, with the overflow (infinity)
    // or domain error (NaN) of the operation called name taken into the status.
    double RefuseNonFinite(double result, const char* name, std::int32_t isExpressionError)
    {
        return std::isfinite(result) ? result : RefuseResult(result, name, isExpressionError);
    }
    double RefuseResult(double result, const char* name, std::int32_t isExpressionError);

    // A fault of the table in Status.h, with its own message or (DigitStart) the one made for it.
    void SetStatus(Status status, std::int32_t isExpressionError);
    void SetStatus(Status status, std::int32_t isExpressionError, std::string message);
    // A fault whose code is made at the fault: a forbidden byte's position, a math error's kind.
    void SetStatus(std::int32_t code, std::int32_t isExpressionError, std::string message);
    void TakeMathError(std::int32_t isExpressionError);

    CalcStatus m_status;
    std::int32_t m_operandCount = 0;

public:
    std::int32_t m_variableCount = 0;

protected:
    std::int32_t m_operatorCount = 0;
    std::string m_expression;
    // Written out from the variable list when GetVariables asks for it. The first m_variableCount
    // entries are in use; the rest is storage kept for the next list.
    mutable std::vector<OperandEntry> m_variables;
    bool m_hasVariableList = false;

    // The analysed arrays. Positions and priorities are 32-bit: texts up to 4 GiB and nesting
    // up to 715,827,882 levels keep them exact.
    struct OperatorRecord {
        std::uint32_t position;
        std::uint32_t priority;
        OperatorKind kind;
        std::uint8_t isInfix;
    };
    // An operand is a piece of the expression text; variable is its index in m_variables, or
    // NotVariable for a number.
    struct OperandRecord {
        std::uint32_t position;
        std::uint32_t length;
        std::uint32_t variable;
    };
    static constexpr std::uint32_t NotVariable = 0xffffffffU;

    // The reduction and the arithmetic on values; values[i] belongs to operands[i]. Protected,
    // like the records, for the tests' evaluator on entry stacks.
    double ReduceValues(std::span<const OperatorRecord> operators, std::span<const OperandRecord> operands,
                        std::vector<double>& values, std::int32_t precision);
    double ApplyFunctionValue(OperatorKind kind, double x, std::int32_t isNumber);
    double ApplyOperatorValue(OperatorKind kind, double left, double right, std::int32_t rightIsNumber);

private:
    bool AnalyseInOnePass();
    bool ScanRest(std::size_t from, std::int64_t openBrackets, bool bracketFault);
    void StartVariableList();
    std::uint32_t ListVariable(std::uint32_t position, std::uint32_t length);
    std::uint32_t ListInTable(std::uint32_t position, std::uint32_t length);
    std::string_view NameOf(std::size_t variable) const
    {
        return {m_expression.data() + m_variableNames[variable].position, m_variableNames[variable].length};
    }

    // Expressions with one operand more than infix operators: the same steps in the same
    // order, on a stack of pending operators, with no search for survivors.
    double ReduceOnStack(std::int32_t precision);
    // One step on values: computed, refused when not finite, rounded to precision decimals.
    double InfixStep(OperatorKind kind, double left, double right, std::int32_t rightIsNumber, std::int32_t precision);
    double PrefixStep(OperatorKind kind, double x, std::int32_t isNumber, std::int32_t precision);

    RecordArray<OperatorRecord> m_operators;
    RecordArray<OperandRecord> m_operands;
    // Leading signs, functions and constants among m_operators: the operators that take one operand.
    std::size_t m_prefixOperators = 0;
    // The variable list: where each distinct name first occurs in the expression. The first
    // SmallList names are found through m_smallSlots, the rest through m_nameTable.
    std::vector<NamePlace> m_variableNames;
    static constexpr std::size_t SmallList = 16;
    std::array<std::uint64_t, SmallList> m_variableKeys{};
    std::array<std::uint8_t, 64> m_smallSlots{};
    std::vector<std::uint64_t> m_nameTable;
    // Whether m_variables holds the names of the current list.
    mutable bool m_variablesWritten = false;
    // Reused by every evaluation to keep it free of allocations.
    std::vector<double> m_variableValues;
    std::vector<double> m_workValues;
    std::vector<std::uint32_t> m_nextSurvivor;
    // An operator waiting to be applied, with the count of infix operators to its left.
    struct PendingOperator {
        std::uint32_t index;
        std::uint32_t infixBefore;
    };
    std::vector<PendingOperator> m_pending;
    // A pending operator of ReduceOnStack, with the value to its left when it is infix.
    struct StackFrame {
        double left;
        std::uint32_t priority;
        OperatorKind kind;
        std::uint8_t isInfix;
    };
    std::vector<StackFrame> m_frames;
};
