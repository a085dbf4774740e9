/*
 * Evaluates an expression in one pass from left to right with two stacks, one of values and one of
 * pending operators. An operand goes straight onto the value stack; an operator first applies the
 * pending ones of equal or higher priority, then waits itself, and the end of the text applies the
 * rest. Both stacks are members that are cleared at the start of a call, so an evaluator can be
 * reused but not shared by concurrent calls.
 */
#include "FloorEvaluator.h"

#include <charconv>
#include <cmath>

namespace {

bool IsDigit(char c)
{
    return (c >= '0' && c <= '9') || c == '.';
}

bool IsNameByte(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The function that rest begins with, as a one-letter code ('n' is kept for the leading minus sign),
// and its length; code 0 when it begins with none. Only a function's first letter leads to a test.
struct Function {
    char code;
    std::size_t length;
};

// Needs a non-empty rest. Only the prefix is compared, so log100 yields log and leaves 100 as its
// operand; a variable's name must not begin with a function's spelling.
Function FunctionAt(std::string_view rest)
{
    switch (rest[0]) {
    case 's':
        if (rest.starts_with("sqrt"))
            return {'q', 4};
        if (rest.starts_with("sin"))
            return {'s', 3};
        break;
    case 'c':
        if (rest.starts_with("cos"))
            return {'c', 3};
        break;
    case 't':
        if (rest.starts_with("tan"))
            return {'t', 3};
        break;
    case 'l':
        if (rest.starts_with("log"))
            return {'l', 3};
        break;
    default:
        break;
    }
    return {0, 0};
}

bool SameName(std::string_view a, std::string_view b)
{
    // Unequal lengths settle V1 against V10 and keep b[i] in range below.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

} // namespace

double FloorEvaluator::Evaluate(std::string_view text, std::span<const std::string> names,
                                std::span<const double> values)
{
    m_values.clear();
    m_operators.clear();
    // Needs one value on the stack for a sign or function and two for a binary operator.
    auto apply = [this](char op) {
        double& top = m_values.back();
        switch (op) {
        case 'n': top = -top; return;
        case 'q': top = std::sqrt(top); return;
        case 's': top = std::sin(top); return;
        case 'c': top = std::cos(top); return;
        case 't': top = std::tan(top); return;
        case 'l': top = std::log10(top); return;
        default: break;
        }
        // Copied before pop_back, which ends the life of the element that top refers to.
        const double right = top;
        m_values.pop_back();
        double& left = m_values.back();
        switch (op) {
        case '+': left += right; break;
        case '-': left -= right; break;
        case '*': left *= right; break;
        case '/': left /= right; break;
        default: left = std::pow(left, right); break;
        }
    };
    // Brackets raise priorities by 4 per level instead of living on the stack.
    int depth = 0;
    bool expectOperand = true;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const char c = *p;
        if (c == '(') {
            depth += 4;
            ++p;
            continue;
        }
        // Nothing is applied here: the operators inside keep their raised priority and go first
        // when the next operator or the end comes. expectOperand stays false, so the minus in
        // (2+3)-4 is binary.
        if (c == ')') {
            depth -= 4;
            ++p;
            continue;
        }
        if (expectOperand && (c == '-' || c == '+')) {
            // The sign waits at the level of + and -, below ^, so -2^2 squares first and gives -4.
            if (c == '-')
                m_operators.push_back({'n', depth});
            ++p;
            continue;
        }
        if (!expectOperand) {
            const int level = c == '^' ? 2 : (c == '*' || c == '/') ? 1 : 0;
            const int priority = depth + level;
            // Equal priority also applies, which groups from the left: 2^3^2 is 8^2 = 64.
            while (!m_operators.empty() && m_operators.back().priority >= priority) {
                apply(m_operators.back().op);
                m_operators.pop_back();
            }
            m_operators.push_back({c, priority});
            expectOperand = true;
            ++p;
            continue;
        }
        if (IsDigit(c)) {
            double value = 0.0;
            p = std::from_chars(p, end, value).ptr;
            m_values.push_back(value);
            expectOperand = false;
            continue;
        }
        if (const Function f = FunctionAt(std::string_view(p, static_cast<std::size_t>(end - p))); f.code != 0) {
            // Level 3 is above ^, so cos(0.5)^2 squares the cosine, and below the 4 of a bracket,
            // so the argument is finished first.
            m_operators.push_back({f.code, depth + 3});
            p += f.length;
            continue;
        }
        const char* const start = p;
        while (p < end && IsNameByte(*p))
            ++p;
        const std::string_view name(start, static_cast<std::size_t>(p - start));
        // A name that is not in names counts as 0.
        double value = 0.0;
        for (std::size_t k = 0; k < names.size(); ++k) {
            if (SameName(names[k], name)) {
                value = values[k];
                break;
            }
        }
        m_values.push_back(value);
        expectOperand = false;
    }
    // For 2+3*4 both operators are still waiting here: * makes 12, then + makes 14.
    while (!m_operators.empty()) {
        apply(m_operators.back().op);
        m_operators.pop_back();
    }
    return m_values.empty() ? 0.0 : m_values.back();
}
