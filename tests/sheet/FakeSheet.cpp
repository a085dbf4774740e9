/*
 * Plays the spreadsheet from the contents of state. Invoke logs a call, applies the hang or
 * failure a test has arranged, and then answers by the kind of object addressed and the dispatch
 * id. Objects are entries in m_objects, made by NewObject under a fresh id and erased by Release.
 * Calls may come from several threads: m_mutex guards the table, the log and the flags, and Abort
 * or LetGo wakes a call that hangs in Invoke.
 */
#include "FakeSheet.h"

#include "SheetError.h"

namespace {

// Column letters have no zero digit, hence the n - 1 in each step: 28 gives 'B' from 27 % 26, then
// 27 / 26 = 1 gives 'A', making "AB".
std::string Letters(int column)
{
    std::string letters;
    for (int n = column; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

// Blocks are joined by commas, and a block of one cell is written without a colon, as in
// "$A$1:$B$2,$D$4".
std::string AddressOf(const std::vector<FakeBlock>& blocks)
{
    std::string text;
    for (const FakeBlock& block : blocks) {
        if (!text.empty())
            text += ",";
        text += "$" + Letters(block.firstColumn) + "$" + std::to_string(block.firstRow);
        if (block.lastRow != block.firstRow || block.lastColumn != block.firstColumn)
            text += ":$" + Letters(block.lastColumn) + "$" + std::to_string(block.lastRow);
    }
    return text;
}

// "B2", "$B$2" or "B2:D5"; nothing else.
std::optional<FakeBlock> ParseBlock(const std::string& text)
{
    // Yields row before column, the reverse of the order in the text, to match the fields of
    // FakeBlock.
    auto cell = [](const std::string& part) -> std::optional<std::pair<int, int>> {
        std::size_t k = 0;
        int column = 0, row = 0;
        if (k < part.size() && part[k] == '$')
            ++k;
        std::size_t letters = k;
        while (k < part.size() && part[k] >= 'A' && part[k] <= 'Z')
            column = column * 26 + (part[k++] - 'A' + 1);
        if (k == letters)
            return std::nullopt;
        if (k < part.size() && part[k] == '$')
            ++k;
        std::size_t digits = k;
        // The bound stops the number before it can overflow: 1048576 is still read whole, while an
        // eighth digit stays unread and fails the test for the end of the text.
        while (k < part.size() && part[k] >= '0' && part[k] <= '9' && row < 1000000)
            row = row * 10 + (part[k++] - '0');
        if (k == digits || k != part.size() || row == 0)
            return std::nullopt;
        return std::make_pair(row, column);
    };
    std::size_t colon = text.find(':');
    // Without a colon, substr takes the whole text and the cell serves as both corners. Corners
    // are kept as written, not sorted.
    auto first = cell(text.substr(0, colon));
    auto last = colon == std::string::npos ? first : cell(text.substr(colon + 1));
    if (!first || !last)
        return std::nullopt;
    return FakeBlock{first->first, first->second, last->first, last->second};
}

}  // namespace

bool CFakeSheet::Attach(const std::string&)
{
    std::lock_guard lock(m_mutex);
    return state.reachable;
}

SheetObject CFakeSheet::Application() { return ObjectOf(NewObject({Object::Kind::Application, {}})); }

// Takes m_mutex itself, and std::mutex is not recursive, so callers must have let go of it.
SheetVariant CFakeSheet::NewObject(Object object)
{
    std::uint32_t id;
    {
        std::lock_guard lock(m_mutex);
        id = m_nextId++;
        m_objects.emplace(id, std::move(object));
    }
    return MakeObject(id);
}

void CFakeSheet::Release(std::uint32_t id) noexcept
{
    std::lock_guard lock(m_mutex);
    m_objects.erase(id);
}

// The flag is never reset: the hanging call fails, and so does each later Invoke.
void CFakeSheet::Abort() noexcept
{
    std::lock_guard lock(m_mutex);
    m_aborted = true;
    m_abortSignal.notify_all();
}

// The flag stays set, so letting go before the call begins to hang is not lost.
void CFakeSheet::LetGo()
{
    std::lock_guard lock(m_mutex);
    m_letGo = true;
    m_abortSignal.notify_all();
}

std::vector<FakeCall> CFakeSheet::Calls()
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

int CFakeSheet::LiveObjects()
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_objects.size());
}

bool CFakeSheet::Aborted()
{
    std::lock_guard lock(m_mutex);
    return m_aborted;
}

std::string CFakeSheet::Cell(int row, int column)
{
    std::lock_guard lock(m_mutex);
    // Looks the cell up with find, as operator[] would add an empty cell to the sheet the test is
    // examining.
    auto found = state.cells.find({row, column});
    return found == state.cells.end() ? std::string() : found->second;
}

// Called from Invoke with m_mutex held. The refusal comes before the loops, so a refused text
// changes no cell; otherwise each cell of the block gets the same text.
void CFakeSheet::Write(const FakeBlock& block, const std::string& text)
{
    if (state.refused.count(text))
        throw CSheetError(SheetFormulaRefusedPrefix, text);
    for (int row = block.firstRow; row <= block.lastRow; ++row)
        for (int column = block.firstColumn; column <= block.lastColumn; ++column)
            state.cells[{row, column}] = text;
}

SheetVariant CFakeSheet::Invoke(const CSheetObjectRef& reference, std::int32_t dispatchId, SheetCallKind kind,
                                const std::vector<SheetVariant>& args)
{
    std::unique_lock lock(m_mutex);
    // Logged before anything can fail, so refused, aborted and hanging calls show up in Calls too.
    m_calls.push_back({dispatchId, kind, args});
    if (m_aborted)
        throw CSheetError(SheetNoAnswerText);
    if (state.hanging == dispatchId) {
        // Waiting releases m_mutex, which lets Abort and LetGo in; the condition sends a spurious
        // wakeup back to waiting.
        const auto over = [this] { return m_aborted || m_letGo; };
        if (state.hangFor)
            m_abortSignal.wait_for(lock, *state.hangFor, over);
        else
            m_abortSignal.wait(lock, over);
        // The wait also ends by LetGo or when hangFor runs out, and then the call is served. If
        // both flags are set, the abort wins.
        if (m_aborted)
            throw CSheetError(SheetNoAnswerText);
    }
    if (auto failing = state.failing.find(dispatchId); failing != state.failing.end())
        throw CSheetError(failing->second);
    auto found = m_objects.find(reference.Id());
    if (found == m_objects.end())
        throw CSheetError(SheetNoObjectText);
    Object object = found->second;
    // Fetches argument k as text; a missing argument and one of another type give the same
    // mismatch error.
    auto text = [&](std::size_t k) {
        if (k >= args.size() || !std::holds_alternative<std::string>(args[k]))
            throw CSheetError(SheetTypeMismatchText);
        return std::get<std::string>(args[k]);
    };

    if (object.kind == Object::Kind::Other)
        throw CSheetError(SheetNotARangeText);
    if (object.kind == Object::Kind::Application) {
        switch (dispatchId) {
        case DispidActiveWorkbook:
            // The lock is dropped here and in the cases below because NewObject takes it again.
            lock.unlock();
            return state.hasWorkbook ? NewObject({Object::Kind::Workbook, {}}) : SheetVariant(SheetNull{});
        case DispidCells:
            lock.unlock();
            return NewObject({Object::Kind::Range, {{1, 1, 1048576, 1024}}});
        case DispidSelection: {
            // The selection is copied while the lock is still held. As Kind::Other it can be
            // handed out, but each call on it is then refused above.
            Object selection{state.selectionIsRange ? Object::Kind::Range : Object::Kind::Other, state.selection};
            lock.unlock();
            return NewObject(selection);
        }
        case DispidInputBox: {
            // A cancelled box answers with a plain false instead of an object.
            if (!state.pointedCell)
                return false;
            auto block = ParseBlock(*state.pointedCell);
            lock.unlock();
            return NewObject({Object::Kind::Range, {*block}});
        }
        case DispidHwnd:
            return std::int32_t{4242};
        case DispidBringWindowToTop:
            // The argument has to equal the handle given out for DispidHwnd, in type as well as
            // value.
            if (args.size() != 1 || args[0] != SheetVariant(std::int32_t{4242}))
                throw CSheetError("窗口句柄不对。");
            state.broughtToTop = true;
            return SheetNull{};
        default:
            break;
        }
    } else if (object.kind == Object::Kind::Range) {
        // Calls on a range of several blocks act on the first one; only the address covers them
        // all.
        const FakeBlock& origin = object.blocks.front();
        switch (dispatchId) {
        case DispidRange: {
            auto first = ParseBlock(text(0));
            auto last = ParseBlock(text(1));
            if (!first || !last)
                throw CSheetError(SheetUnreadableAddressPrefix, "\"" + text(0) + "\"");
            // Spans both arguments whichever comes first: "C3" and "A5" give rows 3 to 5 and
            // columns 1 to 3.
            FakeBlock both{std::min(first->firstRow, last->firstRow), std::min(first->firstColumn, last->firstColumn),
                           std::max(first->lastRow, last->lastRow), std::max(first->lastColumn, last->lastColumn)};
            lock.unlock();
            return NewObject({Object::Kind::Range, {both}});
        }
        case DispidItem: {
            // Row and column count from the sheet's first cell, whatever range the call is made
            // on.
            int row = std::get<std::int32_t>(args.at(0));
            int column = std::get<std::int32_t>(args.at(1));
            Write({row, column, row, column}, text(2));
            return SheetNull{};
        }
        case DispidValue:
            Write(origin, text(1));
            return SheetNull{};
        case DispidActivate:
            state.activeCell = {origin.firstRow, origin.firstColumn};
            state.selection = {origin};
            return true;
        case DispidFormula: {
            // Gives back the content as typed, since nothing here computes formulas; a cell never
            // written reads as empty text.
            auto cell = state.cells.find({origin.firstRow, origin.firstColumn});
            return cell == state.cells.end() ? std::string() : cell->second;
        }
        case DispidAddress:
            return AddressOf(object.blocks);
        case DispidRow:
            return std::int32_t{origin.firstRow};
        case DispidColumn:
            return std::int32_t{origin.firstColumn};
        default:
            break;
        }
    }
    // Ids that are not served end here, and so does every call on a workbook, which has no branch
    // of its own.
    throw CSheetError(SheetUnsupportedText);
}
