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

// One-letter codes for the functions; 'n' is the leading minus sign.
struct Function {
    std::string_view name;
    char code;
};
constexpr Function Functions[] = {{"sqrt", 'q'}, {"sin", 's'}, {"cos", 'c'}, {"tan", 't'}, {"log", 'l'}};

} // namespace

double FloorEvaluator::Evaluate(std::string_view text, std::span<const std::string> names,
                                std::span<const double> values)
{
    m_values.clear();
    m_operators.clear();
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
        if (c == ')') {
            depth -= 4;
            ++p;
            continue;
        }
        if (expectOperand && (c == '-' || c == '+')) {
            if (c == '-')
                m_operators.push_back({'n', depth});
            ++p;
            continue;
        }
        if (!expectOperand) {
            const int level = c == '^' ? 2 : (c == '*' || c == '/') ? 1 : 0;
            const int priority = depth + level;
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
        bool isFunction = false;
        for (const Function& f : Functions) {
            if (std::string_view(p, static_cast<std::size_t>(end - p)).starts_with(f.name)) {
                m_operators.push_back({f.code, depth + 3});
                p += f.name.size();
                isFunction = true;
                break;
            }
        }
        if (isFunction)
            continue;
        const char* const start = p;
        while (p < end && IsNameByte(*p))
            ++p;
        const std::string_view name(start, static_cast<std::size_t>(p - start));
        double value = 0.0;
        for (std::size_t k = 0; k < names.size(); ++k) {
            if (names[k] == name) {
                value = values[k];
                break;
            }
        }
        m_values.push_back(value);
        expectOperand = false;
    }
    while (!m_operators.empty()) {
        apply(m_operators.back().op);
        m_operators.pop_back();
    }
    return m_values.empty() ? 0.0 : m_values.back();
}
