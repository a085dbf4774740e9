// Whether the office refused a formula that it has stored: only the stored cell shows the
// refusal, as one of the error codes its formula compiler gives a text it cannot parse. The same
// codes also reach a formula from the cells it refers to, so a write is judged by the formula's
// own text: it is compiled once more with every reference and name replaced by a number, in a
// hidden document of the link's own where nothing it refers to can hold an error.
#pragma once

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/table/CellAddress.hpp>
#include <com/sun/star/table/XCell.hpp>

// The error code by which the office refuses the formula in cell (written at where), or 0 when
// the formula is its own and only what it refers to fails, or it holds no refusal at all.
sal_Int32 RefusalCode(const css::uno::Reference<css::frame::XDesktop2>& desktop,
                      const css::uno::Reference<css::table::XCell>& cell, const css::table::CellAddress& where);
