/*
 * Hands each parameter to its own StoreValue together with the caller's context, key and default;
 * the context decides whether that call loads or saves, so a section can use one list of calls for
 * both, and nothing is kept between them.
 */
#include "modulation/detail/YSectionStore.h"

#include "parameters/classes/YParameterDouble.h"
#include "parameters/classes/YParameterInt.h"
#include "parameters/classes/YParameterSwitch.h"

namespace YSectionStore
{

void StoreSwitch(const YStoreContext& context, const YXMLAttributeKey& key, YParameterSwitch& parameter,
                 bool defaultValue)
{
    parameter.StoreValue(context, key, defaultValue);
}

void StoreInteger(const YStoreContext& context, const YXMLAttributeKey& key, YParameterInt& parameter,
                  int32_t defaultValue)
{
    parameter.StoreValue(context, key, defaultValue);
}

void StoreReal(const YStoreContext& context, const YXMLAttributeKey& key, YParameterDouble& parameter,
               double defaultValue)
{
    parameter.StoreValue(context, key, defaultValue);
}

} // namespace YSectionStore
