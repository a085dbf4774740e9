/*
 * Tells the backend when an object's last holder is gone, and reads variants by testing the held
 * type, so a mismatch gives null or nothing instead of an exception.
 */
#include "SheetVariant.h"

#include "SheetBackend.h"

#include <charconv>
#include <cmath>

CSheetObjectRef::CSheetObjectRef(std::shared_ptr<CSheetBackend> backend, std::uint32_t id)
    : m_backend(std::move(backend)), m_id(id)
{
}

// m_backend is still held while this body runs, so Release reaches a live backend.
CSheetObjectRef::~CSheetObjectRef() { m_backend->Release(m_id); }

SheetObject ObjectOf(const SheetVariant& value)
{
    if (const auto* object = std::get_if<SheetObject>(&value))
        return *object;
    return nullptr;
}

std::optional<std::int32_t> Int32Of(double number)
{
    // The open bounds let 2147483647.9 pass and truncate to 2147483647, while 2147483648.0 is
    // refused. The negated test also refuses NaN, whose cast would be undefined.
    if (!(number > -2147483649.0 && number < 2147483648.0))
        return std::nullopt;
    return static_cast<std::int32_t>(number);
}

std::string NumberText(double number)
{
    char buffer[32];
    // to_chars writes no terminating zero; result.ptr marks the end.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

std::optional<std::string> ValueText(const SheetVariant& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* integer = std::get_if<std::int32_t>(&value))
        return std::to_string(*integer);
    if (const auto* number = std::get_if<double>(&value))
        return NumberText(*number);
    if (const auto* truth = std::get_if<bool>(&value))
        return *truth ? "TRUE" : "FALSE";
    return std::nullopt;
}

std::string TextOf(const SheetVariant& value) { return ValueText(value).value_or(std::string()); }
