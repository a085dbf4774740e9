/*
 * Cuts the marked working copy into operands: each unbroken run of bytes between markers becomes
 * one entry. ScanOperators has to run on the text first, since an operator still standing in it
 * would be taken as part of an operand.
 */
#include "TestEngine.h"

#include "Status.h"
#include "WorkMarkers.h"

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::int32_t CTestEngine::ScanOperands(std::vector<OperandEntry>& operands, const std::string& work)
{
    const std::size_t length = work.size();
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < length) {
        if (IsMarker(work[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        const bool isNumber = IsDigit(work[i]);
        bool seenPoint = false;
        for (; i < length && !IsMarker(work[i]); ++i) {
            const char c = work[i];
            if (c == '.') {
                if (seenPoint) {
                    SetStatus(Status::SecondPoint, 1);
                    // Drops entries left from an earlier use of the stack, keeping those completed
                    // before the fault.
                    operands.resize(count);
                    return 0;
                }
                seenPoint = true;
            }
            // The first byte decides: "2x" is refused here, while "x2" passes as a name.
            if (isNumber && !IsDigit(c) && c != '.') {
                SetStatus(Status::DigitStart, 1, DigitStartMessage(start));
                operands.resize(count);
                return 0;
            }
        }
        OperandEntry& operand = count < operands.size() ? operands[count] : operands.emplace_back();
        ++count;
        operand.text.assign(work, start, i - start);
        operand.isNumber = isNumber ? 1 : 0;
        operand.position = start;
    }
    operands.resize(count);
    return 1;
}
