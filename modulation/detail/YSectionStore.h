#pragma once

#include "runtime/xml/YStoreFields.h"

#include <cstdint>

class YParameterDouble;
class YParameterInt;
class YParameterSwitch;

/// The stored-settings rule of the multiparameters and modulators, the plain fields' rule
/// (YStoreFields) for parameters: loading takes the attribute or else the default, reals clamped
/// into the parameter's range, and fires no change event.
namespace YSectionStore
{

using YStoreFields::StoreBool;
using YStoreFields::StoreColor;
using YStoreFields::StoreDouble;
using YStoreFields::StoreInt;
using YStoreFields::StoreName;
using YStoreFields::StoreText;

/// The switch parameter's state (`YParameterSwitch::StoreValue`).
void StoreSwitch(const YStoreContext& context, const YXMLAttributeKey& key, YParameterSwitch& parameter,
                 bool defaultValue);
/// The integer parameter's value (`YParameterInt::StoreValue`).
void StoreInteger(const YStoreContext& context, const YXMLAttributeKey& key, YParameterInt& parameter,
                  int32_t defaultValue);
/// The real parameter's value, clamped into its range on loading (also an absent one's default);
/// the applied value follows.
void StoreReal(const YStoreContext& context, const YXMLAttributeKey& key, YParameterDouble& parameter,
               double defaultValue);

} // namespace YSectionStore
