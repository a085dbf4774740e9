#include "SheetVariant.h"

#include "SheetBackend.h"

#include <charconv>
#include <cmath>

CSheetObjectRef::CSheetObjectRef(std::shared_ptr<CSheetBackend> backend, std::uint32_t id)
    : m_backend(std::move(backend)), m_id(id)
{
}

CSheetObjectRef::~CSheetObjectRef() { m_backend->Release(m_id); }

SheetObject ObjectOf(const SheetVariant& value)
{
    if (const auto* object = std::get_if<SheetObject>(&value))
        return *object;
    return nullptr;
}

std::optional<std::int32_t> Int32Of(double number)
{
    if (!(number > -2147483649.0 && number < 2147483648.0))
        return std::nullopt;
    return static_cast<std::int32_t>(number);
}

std::string NumberText(double number)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}
