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

#include <algorithm>
#include <functional>

namespace {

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

// Byte by byte: names are mostly too short for a library comparison to pay.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

} // namespace

bool CCalcEngine::AnalyseInOnePass()
{
    const char* const text = m_expression.data();
    const std::size_t length = m_expression.size();
    StartVariableList();
    m_operators.clear();
    m_operands.clear();
    // Upper bounds, so that the arrays never move while they grow: the pages beyond what is
    // written are never touched. Past a size where the address space that asks for would matter,
    // the arrays grow as usual.
    constexpr std::size_t ReserveLimit = std::size_t{64} << 20;
    if (length <= ReserveLimit) {
        m_operators.reserve(length);
        m_operands.reserve(length / 2 + 1);
    }

    std::int64_t openBrackets = 0;
    std::size_t operandStart = 0;
    bool inOperand = false;
    bool isNumber = false;
    bool seenPoint = false;
    auto endOperand = [&](std::size_t end) __attribute__((always_inline)) {
        const auto position = static_cast<std::uint32_t>(operandStart);
        const auto size = static_cast<std::uint32_t>(end - operandStart);
        m_operands.push_back({position, size, isNumber ? NotVariable : ListVariable(position, size)});
        inOperand = false;
    };
    auto pushOperator = [&](OperatorKind kind, std::int64_t level, std::uint8_t isInfix, std::size_t position)
        __attribute__((always_inline)) {
        m_operators.push_back({static_cast<std::uint32_t>(position),
                               static_cast<std::uint32_t>(openBrackets * BracketLevel + level), kind, isInfix});
    };

    std::size_t i = 0;
    while (i < length) {
        const char c = text[i];
        switch (Classes[static_cast<unsigned char>(c)]) {
        case Forbidden: {
            const std::int32_t code = ForbiddenCode(i);
            SetStatus(code, 1, ForbiddenMessage(i, c));
            return false;
        }
        case Open:
            if (inOperand)
                endOperand(i);
            ++openBrackets;
            ++i;
            continue;
        case Close:
            if (inOperand)
                endOperand(i);
            if (openBrackets == 0)
                return ScanRest(i + 1, 0, true);
            --openBrackets;
            ++i;
            continue;
        case Sign: {
            if (inOperand)
                endOperand(i);
            const bool isSign = i == 0 || text[i - 1] == '(';
            pushOperator(c == '+' ? OperatorKind::Plus : OperatorKind::Minus, 0, isSign ? 0 : 1, i);
            ++i;
            continue;
        }
        case Product:
            if (inOperand)
                endOperand(i);
            pushOperator(c == '*' ? OperatorKind::Times : OperatorKind::Divide, 1, 1, i);
            ++i;
            continue;
        case Power:
            if (inOperand)
                endOperand(i);
            pushOperator(OperatorKind::Power, 2, 1, i);
            ++i;
            continue;
        case WordStart: {
            const OperatorKind kind = MatchWord(std::string_view(text + i, length - i));
            if (kind == OperatorKind::None)
                break;
            if (inOperand)
                endOperand(i);
            const OperatorSpelling& word = OperatorSpellings[static_cast<std::size_t>(kind)];
            pushOperator(kind, word.level, word.isInfix, i);
            i += word.text.size();
            continue;
        }
        default:
            break;
        }

        // A byte of a number or a name.
        if (!inOperand) {
            inOperand = true;
            operandStart = i;
            isNumber = c >= '0' && c <= '9';
            seenPoint = false;
        }
        if (c == '.') {
            if (seenPoint) {
                const bool passed = ScanRest(i + 1, openBrackets, false);
                if (passed)
                    SetStatus(Status::SecondPoint, 1);
                return false;
            }
            seenPoint = true;
        } else if (isNumber && (c < '0' || c > '9')) {
            const bool passed = ScanRest(i + 1, openBrackets, false);
            if (passed)
                SetStatus(Status::DigitStart, 1, DigitStartMessage(operandStart));
            return false;
        }
        ++i;
    }
    if (inOperand)
        endOperand(length);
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

void CCalcEngine::StartVariableList()
{
    // The entries beyond the count stay as storage for the next list.
    m_listedVariables = 0;
    if (!m_nameTable.empty())
        m_nameTable.clear();
}

// The index in m_variables of the name at text[position, position + length), listed there
// when it is new. A few names are searched one by one. From TableFrom names on they are kept in
// an open-addressed table, at most half full and doubled when it would fill further: each slot
// holds the high half of the name's hash, which also picks its place, and 1 + the name's index
// in m_variables; 0 marks an empty slot.
std::uint32_t CCalcEngine::ListVariable(std::uint32_t position, std::uint32_t length)
{
    const std::string_view name(m_expression.data() + position, length);
    constexpr std::size_t TableFrom = 16;
    if (m_listedVariables < TableFrom) {
        // The key holds the length and the first seven bytes: equal keys of names up to seven
        // bytes long are equal names.
        std::uint64_t key = std::uint64_t{std::min<std::uint32_t>(length, 255)} << 56;
        for (std::uint32_t b = 0; b < length && b < 7; ++b)
            key |= std::uint64_t{static_cast<unsigned char>(name[b])} << (8 * b);
        for (std::size_t k = 0; k < m_listedVariables; ++k) {
            if (m_variableKeys[k] == key && (length <= 7 || SameName(m_variables[k].text, name)))
                return static_cast<std::uint32_t>(k);
        }
        m_variableKeys[m_listedVariables] = key;
        return AddVariable(name, position);
    }
    if (m_nameTable.empty()) {
        m_nameTable.assign(4 * TableFrom, 0);
        for (std::size_t k = 0; k < m_listedVariables; ++k) {
            const std::uint64_t tag = std::hash<std::string_view>()(m_variables[k].text) & 0xffffffff00000000ULL;
            std::size_t slot = static_cast<std::size_t>(tag >> 32) & (m_nameTable.size() - 1);
            while (m_nameTable[slot] != 0)
                slot = (slot + 1) & (m_nameTable.size() - 1);
            m_nameTable[slot] = tag | (k + 1);
        }
    }
    std::size_t mask = m_nameTable.size() - 1;
    auto placeOf = [&mask](std::uint64_t entry) { return static_cast<std::size_t>(entry >> 32) & mask; };
    if (2 * (m_listedVariables + 1) > m_nameTable.size()) {
        std::vector<std::uint64_t> larger(2 * m_nameTable.size(), 0);
        mask = larger.size() - 1;
        for (const std::uint64_t entry : m_nameTable) {
            if (entry == 0)
                continue;
            std::size_t slot = placeOf(entry);
            while (larger[slot] != 0)
                slot = (slot + 1) & mask;
            larger[slot] = entry;
        }
        m_nameTable.swap(larger);
    }
    const std::uint64_t tag = std::hash<std::string_view>()(name) & 0xffffffff00000000ULL;
    std::size_t slot = placeOf(tag);
    while (true) {
        const std::uint64_t entry = m_nameTable[slot];
        if (entry == 0) {
            m_nameTable[slot] = tag | (m_listedVariables + 1ULL);
            return AddVariable(name, position);
        }
        const auto index = static_cast<std::uint32_t>((entry & 0xffffffffULL) - 1);
        if ((entry & 0xffffffff00000000ULL) == tag && m_variables[index].text == name)
            return index;
        slot = (slot + 1) & mask;
    }
}

std::uint32_t CCalcEngine::AddVariable(std::string_view name, std::uint32_t position)
{
    if (m_listedVariables == m_variables.size())
        m_variables.emplace_back();
    OperandEntry& variable = m_variables[m_listedVariables];
    // While a line is typed its names mostly stay what they were at the last keystroke.
    if (!SameName(variable.text, name))
        variable.text.assign(name.data(), name.size());
    variable.isNumber = 0;
    variable.position = position;
    return static_cast<std::uint32_t>(m_listedVariables++);
}
