// The values that travel between the calculator and the spreadsheet: one call's arguments
// and its answer, each null, a truth value, a 32-bit integer, a number, a UTF-8 text or a
// reference to an object of the spreadsheet.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

class CSheetBackend;

// One object of the spreadsheet, held as long as someone needs it: the backend forgets the
// object when the last holder lets go, on whatever path the command leaves.
class CSheetObjectRef {
public:
    CSheetObjectRef(std::shared_ptr<CSheetBackend> backend, std::uint32_t id);
    ~CSheetObjectRef();
    CSheetObjectRef(const CSheetObjectRef&) = delete;
    CSheetObjectRef& operator=(const CSheetObjectRef&) = delete;

    std::uint32_t Id() const { return m_id; }
    CSheetBackend& Backend() const { return *m_backend; }

private:
    std::shared_ptr<CSheetBackend> m_backend;
    std::uint32_t m_id;
};

using SheetObject = std::shared_ptr<const CSheetObjectRef>;

struct SheetNull {
    friend bool operator==(const SheetNull&, const SheetNull&) = default;
};

using SheetVariant = std::variant<SheetNull, bool, std::int32_t, double, std::string, SheetObject>;

inline bool IsNull(const SheetVariant& value) { return std::holds_alternative<SheetNull>(value); }
// The object in a value, or null when it holds none (a cancelled input box answers false).
SheetObject ObjectOf(const SheetVariant& value);
// A number as a 32-bit integer, truncated toward zero; nothing when it lies outside that range.
std::optional<std::int32_t> Int32Of(double number);
// A number in its shortest text that reads back as the same double.
std::string NumberText(double number);

// The text that a value stands for, the one rule for both ways over the link: texts as they
// are, numbers in their C-locale form (NumberText), truth values "TRUE" and "FALSE" as the
// spreadsheet spells its own, so that one written into a cell is taken as the spreadsheet's
// truth value and not as a word. Null and objects have no text: an answer without one reads as
// empty (TextOf), an argument that must be a text is refused as a type mismatch.
std::optional<std::string> ValueText(const SheetVariant& value);
// The text in an answer; empty for null and objects.
std::string TextOf(const SheetVariant& value);
