#include "plugin/YAudioPluginBase.h"

#include "parameters/base/YParameter.h"
#include "runtime/xml/YStoreContext.h"

void YAudioPluginBase::Store(const YStoreContext& context)
{
    for (YParameter* parameter : m_parameters)
        if (parameter != nullptr && parameter->IsStoredIn(context))
            parameter->Store(context, false);
}

void YAudioPluginBase::ResendAfterLoad()
{
    SendAllAutomation();
    for (Parameter& record : m_records)
        record.lastSent = record.parameter->GetNormalized();
}
