#pragma once

#include "foundation/core/YColor.h"
#include "foundation/text/YString.h"
#include "runtime/xml/YStoreContext.h"

#include <cstdint>

class YParameterDouble;
class YParameterInt;
class YParameterSwitch;

/// The stored-settings rule of the multiparameters and modulators: an attribute is written only
/// when its value differs from the default the caller passes (reals by 1e-10 or more, switches by
/// truth value, texts when not empty); loading takes the attribute or else the default, reals
/// clamped into the parameter's range. Loading fires no change event.
namespace YSectionStore
{

/// A bool field, written as an 8-bit integer.
void StoreBool(const YStoreContext& context, const YXMLAttributeKey& key, bool& field, bool defaultValue);
/// An int32 field.
void StoreInt(const YStoreContext& context, const YXMLAttributeKey& key, int32_t& field, int32_t defaultValue);
/// A double field (no range).
void StoreDouble(const YStoreContext& context, const YXMLAttributeKey& key, double& field, double defaultValue);
/// A text field; with trim, leading and trailing characters of code 32 or less are removed after
/// the pass, in both directions.
void StoreText(const YStoreContext& context, const YXMLAttributeKey& key, YString& field, bool trim);
/// An enumeration stored by its name from names (count entries); loading looks the text up
/// without regard to case, an absent, empty or unknown name giving 0. With always, the name is
/// written even at index 0.
void StoreName(const YStoreContext& context, const YXMLAttributeKey& key, int32_t& field, const char* const* names,
               int32_t count, bool always);
/// A colour as eight upper-case hexadecimal digits red, green, blue, alpha; written unless it is
/// the unset value (a colour with alpha 0 becomes the unset value first). Loading an eight-digit
/// text reads red, green, blue, alpha; any other length the last six digits as red, green, blue
/// with alpha 255; absent: the unset value.
void StoreColor(const YStoreContext& context, const YXMLAttributeKey& key, YColor& field, YColor unset);

/// The switch parameter's state.
void StoreSwitch(const YStoreContext& context, const YXMLAttributeKey& key, YParameterSwitch& parameter,
                 bool defaultValue);
/// The integer parameter's value.
void StoreInteger(const YStoreContext& context, const YXMLAttributeKey& key, YParameterInt& parameter,
                  int32_t defaultValue);
/// The real parameter's value, clamped into its range on loading (also an absent one's default);
/// the applied value follows.
void StoreReal(const YStoreContext& context, const YXMLAttributeKey& key, YParameterDouble& parameter,
               double defaultValue);

} // namespace YSectionStore
