// The reduction for expressions with one operand more than infix operators: every expression
// that can succeed. There the survivor search of ReduceValues never skips: an infix operator
// with b infix operators to its left always takes operand b as its left side, since only it
// consumes operand b; and whatever is applied while an operator waits (the operators pushed
// above it) leaves its results in one operand, the last one read. So the right side of an
// infix operator and the operand of a function, sign or constant is the value standing there,
// and a stack of pending operators, each infix one with the value to its left, takes the
// same steps in the same order without the search, and so without its links.
#include "CalcEngine.h"

#include "NumberTextInternal.h"
#include "ReductionSteps.h"

#include <algorithm>

double CCalcEngine::ReduceOnStack(std::int32_t precision)
{
    const OperatorRecord* const operators = m_operators.data();
    const std::size_t operatorCount = m_operators.size();
    const OperandRecord* const operands = m_operands.data();
    const double* const variableValues = m_variableValues.data();
    const char* const text = m_expression.data();
    auto valueOf = [&](std::size_t i) {
        const OperandRecord& operand = operands[i];
        return operand.variable != NotVariable
                   ? variableValues[operand.variable]
                   : ReadNumberLiteral(std::string_view(text + operand.position, operand.length));
    };

    StackFrame* frames = m_frames.data();
    std::size_t frameCount = 0;
    std::size_t frameRoom = m_frames.size();
    // The last operand read, and the value standing there: every operator applied now takes
    // it as its right side or its operand, and leaves its result there.
    std::size_t read = 0;
    double current = valueOf(0);
    std::int32_t currentIsNumber = operands[0].variable == NotVariable ? 1 : 0;
    auto applyTop = [&]() __attribute__((always_inline))
    {
        const StackFrame& frame = frames[--frameCount];
        current = frame.isInfix != 0 ? InfixStep(frame.kind, frame.left, current, currentIsNumber, precision)
                                     : PrefixStep(frame.kind, current, currentIsNumber, precision);
    };
    for (std::size_t j = 0; j < operatorCount; ++j) {
        const OperatorRecord& op = operators[j];
        while (frameCount != 0 && frames[frameCount - 1].priority >= op.priority)
            applyTop();
        if (frameCount == frameRoom) [[unlikely]] {
            // Grown as deep as the nesting goes, never ahead of it.
            m_frames.resize(std::max<std::size_t>(16, 2 * frameRoom));
            frames = m_frames.data();
            frameRoom = m_frames.size();
        }
        frames[frameCount++] = {current, op.priority, op.kind, op.isInfix};
        if (op.isInfix != 0) {
            ++read;
            current = valueOf(read);
            currentIsNumber = operands[read].variable == NotVariable ? 1 : 0;
        }
    }
    while (frameCount != 0)
        applyTop();
    return RefuseNonFinite(current, "", currentIsNumber);
}
