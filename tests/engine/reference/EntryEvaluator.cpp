// The engine's reduction and arithmetic driven from entries, whose texts carry the values and
// name the operators: for the tests that hand in stacks and operands of their own.
#include "TestEngine.h"

#include "NumberText.h"
#include "OperatorKind.h"

// Converts both stacks entry by entry, in the order given, and leaves the reduction to
// ReduceValues. The entry stacks themselves stay as they were.
double CTestEngine::EvaluateStacks(std::vector<OperatorEntry>& operators, std::vector<OperandEntry>& operands,
                                   std::int32_t precision)
{
    std::vector<OperatorRecord> operatorRecords;
    for (const OperatorEntry& op : operators) {
        // Position and priority are narrowed to 32 bits here, and a nonzero isInfix of whatever
        // size becomes 1.
        operatorRecords.push_back({static_cast<std::uint32_t>(op.position), static_cast<std::uint32_t>(op.priority),
                                   KindOfText(op.text), static_cast<std::uint8_t>(op.isInfix != 0 ? 1 : 0)});
    }
    std::vector<OperandRecord> operandRecords;
    std::vector<double> values;
    for (const OperandEntry& operand : operands) {
        // Named operands all get 0 in the last field, so the records do not tell one from another;
        // what each is worth comes from values, at the same index.
        operandRecords.push_back({static_cast<std::uint32_t>(operand.position), 0,
                                  operand.isNumber != 0 ? NotVariable : 0});
        values.push_back(ReadNumber(operand.text));
    }
    return ReduceValues(operatorRecords, operandRecords, values, precision);
}

double CTestEngine::ApplyFunction(const OperatorEntry& op, const OperandEntry& arg)
{
    const double result = ApplyFunctionValue(KindOfText(op.text), ReadNumber(arg.text), arg.isNumber);
    return RefuseNonFinite(result, op.text.c_str(), arg.isNumber);
}

double CTestEngine::ApplyOperator(const OperatorEntry& op, const OperandEntry& left, const OperandEntry& right)
{
    const double r = ReadNumber(right.text);
    const double l = ReadNumber(left.text);
    // Only the right operand's isNumber goes into the arithmetic and the check of its result; the
    // left one's is not consulted.
    const double result = ApplyOperatorValue(KindOfText(op.text), l, r, right.isNumber);
    return RefuseNonFinite(result, op.text.c_str(), right.isNumber);
}
