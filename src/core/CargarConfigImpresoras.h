#pragma once

#include "core/ClassConfigImpresora.h"
#include "core/ConversionConfig.h"

#include <optional>

class ValorJSON;

// Fills the printer table from the "configimpresoras" array of a configuration download.
//
// Every slot is first reset to a fresh record; then each element, in order, is written into the
// slot its "numeroimpresora" names, in place: when two elements name the same slot, the second
// overwrites what it loads and the fields it does not load keep the first one's values. Kitchen
// keys are read only when the element's "cocina" is true, driver keys only for "DW" and ESC/POS
// keys only for "EP" (exact text); keys not read keep the slot's value.
//
// "numeroimpresora" is an integer (rounded like any integer field); an element whose number is
// not 1 to 10, or that has none (absent, null, or the element is not an object), is skipped.
// A text there that is not a number is an error.
//
// A null in a key without a default, or a value that cannot be converted (see ConversionConfig.h),
// stops the load and is returned. What was written before it stays: earlier slots and the fields
// of the failing element read before the faulty key. A value that is not an array is refused
// without touching the table.
std::optional<ErrorConversion> CargarConfigImpresoras(const ValorJSON& configimpresoras,
                                                      TablaImpresoras& impresoras);
