// An in-memory spreadsheet behind the link's seam, for the paths a real office cannot be made
// to show on demand: no office, no document, refused texts, calls that fail or hang, a
// cancelled input box, a selection that is no range. It logs every call it serves.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "SheetBackend.h"

struct FakeCall {
    std::int32_t dispatchId;
    SheetCallKind kind;
    std::vector<SheetVariant> args;
};

struct FakeBlock {
    int firstRow, firstColumn, lastRow, lastColumn;  // 1-based
};

class CFakeSheet final : public CSheetBackend {
public:
    // What the spreadsheet looks like; tests set it before a command and read it after.
    struct State {
        bool reachable = true;
        bool hasWorkbook = true;
        std::map<std::pair<int, int>, std::string> cells;  // (row, column) -> content as typed
        std::vector<FakeBlock> selection{{1, 1, 1, 1}};
        bool selectionIsRange = true;
        std::pair<int, int> activeCell{1, 1};
        // The answer of the next input box: a cell address, or none for a cancel.
        std::optional<std::string> pointedCell = "C3";
        // A call with this dispatch id fails with this description.
        std::map<std::int32_t, std::string> failing;
        // A call with this dispatch id waits until the link gives up on it (Abort) or the test
        // lets it go on (LetGo), or for hangFor when set; then it is served as usual.
        std::optional<std::int32_t> hanging;
        std::optional<std::chrono::milliseconds> hangFor;
        // Texts that the spreadsheet refuses as formulas.
        std::set<std::string> refused{"=2*3+", "=(1"};
        bool broughtToTop = false;
    };

    State state;

    bool Attach(const std::string& pipeName) override;
    SheetObject Application() override;
    SheetVariant Invoke(const CSheetObjectRef& object, std::int32_t dispatchId, SheetCallKind kind,
                        const std::vector<SheetVariant>& args) override;
    void Release(std::uint32_t id) noexcept override;
    void Abort() noexcept override;

    // The hanging call, and any later one, goes on. Any thread.
    void LetGo();
    std::vector<FakeCall> Calls();
    int LiveObjects();
    bool Aborted();
    std::string Cell(int row, int column);

private:
    struct Object {
        enum class Kind { Application, Workbook, Range, Other } kind;
        std::vector<FakeBlock> blocks;
    };
    SheetVariant NewObject(Object object);
    void Write(const FakeBlock& block, const std::string& text);

    std::mutex m_mutex;
    std::condition_variable m_abortSignal;
    std::map<std::uint32_t, Object> m_objects;
    std::uint32_t m_nextId = 1;
    std::vector<FakeCall> m_calls;
    bool m_aborted = false;
    bool m_letGo = false;
};
