#pragma once

#include "foundation/core/YColor.h"
#include "foundation/text/YString.h"
#include "runtime/xml/YStoreContext.h"

#include <cstdint>

/// The stored-settings rule of plain fields: an attribute of the context's node is written only
/// when its value differs from the default the caller passes (reals by 1e-10 or more, switches by
/// truth value, texts when not empty); loading takes the attribute or else the default.
namespace YStoreFields
{

/// A bool field, written as an 8-bit integer.
void StoreBool(const YStoreContext& context, const YXMLAttributeKey& key, bool& field, bool defaultValue);
/// An int32 field.
void StoreInt(const YStoreContext& context, const YXMLAttributeKey& key, int32_t& field, int32_t defaultValue);
/// A double field (no range); a stored value that is not finite loads the default.
void StoreDouble(const YStoreContext& context, const YXMLAttributeKey& key, double& field, double defaultValue);
/// A text field; with trim, leading and trailing characters of code 32 or less are removed after
/// the pass, in both directions.
void StoreText(const YStoreContext& context, const YXMLAttributeKey& key, YString& field, bool trim);
/// An enumeration stored by its name from names (count entries); loading looks the text up
/// without regard to case, an absent, empty or unknown name giving 0. With always, the name is
/// written even at index 0.
void StoreName(const YStoreContext& context, const YXMLAttributeKey& key, int32_t& field, const char* const* names,
               int32_t count, bool always);
/// The same with another default: the name is written unless the field is at defaultIndex, and an
/// absent, empty or unknown name loads defaultIndex.
void StoreNameOr(const YStoreContext& context, const YXMLAttributeKey& key, int32_t& field, const char* const* names,
                 int32_t count, int32_t defaultIndex);
/// A colour as eight upper-case hexadecimal digits red, green, blue, alpha; written unless it is
/// the unset value (a colour with alpha 0 becomes the unset value first). Loading an eight-digit
/// text reads red, green, blue, alpha; any other length the last six digits as red, green, blue
/// with alpha 255; absent: the unset value.
void StoreColor(const YStoreContext& context, const YXMLAttributeKey& key, YColor& field, YColor unset);
/// The colour of a colour text as `StoreColor` loads it: leading hexadecimal digits of either case;
/// exactly eight characters read red, green, blue, alpha, any other length the last six digits red,
/// green, blue with alpha 255.
YColor ParseColorText(const YString& text);

/// Numbered keys: element i of count values is stored under the prefix followed by the decimal
/// first + i ("Item0", "Item1", ...). Saving writes an element only when it differs from the
/// default. Loading reads, for each element, a child element of that name by its required
/// attribute "value" (missing: "Could not find required attribute ({0})."), else an attribute of
/// that name, else the default; the value goes through its text, so "0,5" reads as 0.5.
void StoreDoubleArray(const YStoreContext& context, double* values, int32_t count, const char* prefix, int32_t first,
                      double defaultValue);
/// The same for integers: an optional '-' and decimal digits, reading stops at any other character.
void StoreIntArray(const YStoreContext& context, int32_t* values, int32_t count, const char* prefix, int32_t first,
                   int32_t defaultValue);
/// The same for floats, every element written (there is no default); an element stored nowhere
/// loads 0.
void StoreFloatArray(const YStoreContext& context, float* values, int32_t count, const char* prefix, int32_t first);

} // namespace YStoreFields
