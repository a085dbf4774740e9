// The three stages of the analysis in one pass over the text: the character and bracket check,
// the operator scan and the operand scan, with the variable list built as each name is found.
// The marked working copy of the stages written out alone is not needed: a byte is consumed
// exactly when the operator scan would mark it, and the byte before a sign is an opening bracket
// exactly when the copy would hold the opening marker there.
//
// The faults keep the precedence of the stages: a forbidden byte anywhere wins, then a bracket
// fault, then the first operand fault. Once one of the latter is found, the rest of the text is
// only checked for what could still win over it.
#include "CalcEngine.h"

#include "Analysis.h"
#include "OperatorKind.h"
#include "Status.h"
#include "VariableLookup.h"

#include <algorithm>

namespace {

// Plain and Digit first: a name takes both with one comparison.
enum ByteClass : std::uint8_t { Plain, Digit, Point, Forbidden, Open, Close, Sign, Product, Power, WordStart };

constexpr std::array<ByteClass, 256> MakeClasses()
{
    std::array<ByteClass, 256> classes{};
    for (int c = '0'; c <= '9'; ++c)
        classes[static_cast<std::size_t>(c)] = Digit;
    classes['.'] = Point;
    for (std::size_t c = 0; c < 256; ++c) {
        if (StartsWord[c])
            classes[c] = WordStart;
        if (IsForbidden[c])
            classes[c] = Forbidden;
    }
    classes['('] = Open;
    classes[')'] = Close;
    classes['+'] = Sign;
    classes['-'] = Sign;
    classes['*'] = Product;
    classes['/'] = Product;
    classes['^'] = Power;
    return classes;
}

constexpr std::array<ByteClass, 256> Classes = MakeClasses();

} // namespace

bool CCalcEngine::AnalyseInOnePass()
{
    const char* const text = m_expression.data();
    const std::size_t length = m_expression.size();
    StartVariableList();
    m_operators.clear();
    m_operands.clear();
    m_prefixOperators = 0;
    // The arrays are written through local cursors, kept in registers, with room made ahead
    // for each stretch of text: a stretch of n bytes gives at most n operators and n / 2 + 1
    // operands. The whole text is one stretch up to a size where the address space that asks
    // for would matter; the room beyond what is written is never touched. Their sizes are set
    // when the scan ends (on a fault the caller drops them anyway).
    constexpr std::size_t ReserveLimit = std::size_t{64} << 20;
    constexpr std::size_t LongStretch = std::size_t{1} << 20;
    OperatorRecord* operatorOut = m_operators.data();
    OperandRecord* operandOut = m_operands.data();
    auto makeRoom = [&](std::size_t stretch) {
        const auto operatorsSoFar = static_cast<std::size_t>(operatorOut - m_operators.data());
        const auto operandsSoFar = static_cast<std::size_t>(operandOut - m_operands.data());
        m_operators.setSize(operatorsSoFar);
        m_operands.setSize(operandsSoFar);
        m_operators.reserveAhead(operatorsSoFar + stretch);
        m_operands.reserveAhead(operandsSoFar + stretch / 2 + 2);
        operatorOut = m_operators.data() + operatorsSoFar;
        operandOut = m_operands.data() + operandsSoFar;
    };

    std::int64_t openBrackets = 0;
    std::size_t prefixOperators = 0;
    auto pushOperator = [&](OperatorKind kind, std::int64_t level, std::uint8_t isInfix, std::size_t position)
        __attribute__((always_inline)) {
        *operatorOut++ = {static_cast<std::uint32_t>(position),
                          static_cast<std::uint32_t>(openBrackets * BracketLevel + level), kind, isInfix};
    };
    auto pushOperand = [&](std::size_t start, std::size_t end, bool isNumber) __attribute__((always_inline))
    {
        const auto position = static_cast<std::uint32_t>(start);
        const auto size = static_cast<std::uint32_t>(end - start);
        *operandOut++ = {position, size, isNumber ? NotVariable : ListVariable(position, size)};
    };
    // A fault inside the operand at byte i, reported unless a later byte gives a fault that wins.
    auto operandFault = [this](std::size_t i, std::int64_t open, std::size_t start, bool secondPoint) {
        if (ScanRest(i + 1, open, false)) {
            if (secondPoint)
                SetStatus(Status::SecondPoint, 1);
            else
                SetStatus(Status::DigitStart, 1, DigitStartMessage(start));
        }
        return false;
    };

    std::size_t i = 0;
    while (i < length) {
        const std::size_t stretch = length <= ReserveLimit ? length : std::min(length - i, LongStretch);
        makeRoom(stretch);
        const std::size_t stretchEnd = i + stretch;
        while (i < stretchEnd) {
            const char c = text[i];
            const ByteClass byteClass = Classes[static_cast<unsigned char>(c)];
            switch (byteClass) {
            case Forbidden: {
                const std::int32_t code = ForbiddenCode(i);
                SetStatus(code, 1, ForbiddenMessage(i, c));
                return false;
            }
            case Open:
                ++openBrackets;
                ++i;
                continue;
            case Close:
                if (openBrackets == 0)
                    return ScanRest(i + 1, 0, true);
                --openBrackets;
                ++i;
                continue;
            case Sign: {
                const bool isSign = i == 0 || text[i - 1] == '(';
                prefixOperators += isSign ? 1 : 0;
                pushOperator(c == '+' ? OperatorKind::Plus : OperatorKind::Minus, 0, isSign ? 0 : 1, i);
                ++i;
                continue;
            }
            case Product:
                pushOperator(c == '*' ? OperatorKind::Times : OperatorKind::Divide, 1, 1, i);
                ++i;
                continue;
            case Power:
                pushOperator(OperatorKind::Power, 2, 1, i);
                ++i;
                continue;
            case WordStart: {
                const OperatorKind kind = MatchWord(std::string_view(text + i, length - i));
                if (kind == OperatorKind::None)
                    break;
                const OperatorSpelling& word = OperatorSpellings[static_cast<std::size_t>(kind)];
                prefixOperators += word.isInfix == 0 ? 1 : 0;
                pushOperator(kind, word.level, word.isInfix, i);
                i += word.text.size();
                continue;
            }
            default:
                break;
            }

            // An operand starts at i and runs to the next byte that ends it: a number when it starts
            // with a digit, a name otherwise. A word ends either; inside a number any other letter
            // is a fault.
            const std::size_t start = i;
            bool seenPoint = byteClass == Point;
            ++i;
            if (byteClass == Digit) {
                while (i < length) {
                    const ByteClass next = Classes[static_cast<unsigned char>(text[i])];
                    if (next == Digit) {
                        ++i;
                    } else if (next == Point) {
                        if (seenPoint)
                            return operandFault(i, openBrackets, start, true);
                        seenPoint = true;
                        ++i;
                    } else if (next == Plain ||
                               (next == WordStart &&
                                MatchWord(std::string_view(text + i, length - i)) == OperatorKind::None)) {
                        return operandFault(i, openBrackets, start, false);
                    } else {
                        break;
                    }
                }
                pushOperand(start, i, true);
            } else {
                while (i < length) {
                    const ByteClass next = Classes[static_cast<unsigned char>(text[i])];
                    if (next <= Digit) {
                        ++i;
                    } else if (next == Point) {
                        if (seenPoint)
                            return operandFault(i, openBrackets, start, true);
                        seenPoint = true;
                        ++i;
                    } else if (next == WordStart &&
                               MatchWord(std::string_view(text + i, length - i)) == OperatorKind::None) {
                        ++i;
                    } else {
                        break;
                    }
                }
                pushOperand(start, i, false);
            }
        }
    }
    m_operators.setSize(static_cast<std::size_t>(operatorOut - m_operators.data()));
    m_operands.setSize(static_cast<std::size_t>(operandOut - m_operands.data()));
    m_prefixOperators = prefixOperators;
    if (openBrackets != 0) {
        SetStatus(Status::MoreLeftBrackets, 1);
        return false;
    }
    return true;
}

// The rest of the text after a fault that a forbidden byte or a bracket fault may still win
// over. True when nothing did; otherwise the winning fault is in the status.
bool CCalcEngine::ScanRest(std::size_t from, std::int64_t openBrackets, bool bracketFault)
{
    const std::string& text = m_expression;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (IsForbidden[static_cast<unsigned char>(c)]) {
            SetStatus(ForbiddenCode(i), 1, ForbiddenMessage(i, c));
            return false;
        }
        if (bracketFault)
            continue;
        if (c == '(') {
            ++openBrackets;
        } else if (c == ')') {
            if (openBrackets == 0)
                bracketFault = true;
            else
                --openBrackets;
        }
    }
    if (bracketFault) {
        SetStatus(Status::MoreRightBrackets, 1);
        return false;
    }
    if (openBrackets != 0) {
        SetStatus(Status::MoreLeftBrackets, 1);
        return false;
    }
    return true;
}
