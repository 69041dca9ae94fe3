#include "modulation/detail/YSectionStore.h"

#include "parameters/classes/YParameterDouble.h"
#include "parameters/classes/YParameterInt.h"
#include "parameters/classes/YParameterSwitch.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>

namespace YSectionStore
{

void StoreSwitch(const YStoreContext& context, const YXMLAttributeKey& key, YParameterSwitch& parameter,
                 bool defaultValue)
{
    bool on = parameter.IsOn();
    StoreBool(context, key, on, defaultValue);
    if (!context.IsSaving())
        parameter.Reference().Set(on ? 1 : 0);
}

void StoreInteger(const YStoreContext& context, const YXMLAttributeKey& key, YParameterInt& parameter,
                  int32_t defaultValue)
{
    int32_t number = parameter.Value().Get();
    StoreInt(context, key, number, defaultValue);
    if (!context.IsSaving())
        parameter.Value().Reference().Set(number);
}

void StoreReal(const YStoreContext& context, const YXMLAttributeKey& key, YParameterDouble& parameter,
               double defaultValue)
{
    parameter.StoreValue(context, key, defaultValue);
}

} // namespace YSectionStore
