#include "SheetVariant.h"

#include "SheetBackend.h"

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
