// Conversions between the seam's UTF-8 texts and UNO's, and the A1 form of cell addresses.
#pragma once

#include <string>
#include <vector>

#include <com/sun/star/table/CellRangeAddress.hpp>
#include <rtl/ustring.hxx>

inline rtl::OUString ToUno(const std::string& text)
{
    return rtl::OUString(text.data(), static_cast<sal_Int32>(text.size()), RTL_TEXTENCODING_UTF8);
}

inline std::string FromUno(const rtl::OUString& text)
{
    rtl::OString bytes = rtl::OUStringToOString(text, RTL_TEXTENCODING_UTF8);
    return std::string(bytes.getStr(), static_cast<std::size_t>(bytes.getLength()));
}

// "A" for column 0, "Z" for 25, "AA" for 26.
std::string ColumnLetters(sal_Int32 column);
// "$B$2", "$B$2:$D$5"; several blocks joined with ",".
std::string AbsoluteA1(const std::vector<css::table::CellRangeAddress>& blocks);
