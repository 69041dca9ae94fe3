/*
 * Registers the effect module types with each plug-in instance as it is constructed.
 */
#include "modules/product/YAudioPluginCustomBase.h"

#include "modules/contract/YEffectModuleTypes.h"

YAudioPluginCustomBase::YAudioPluginCustomBase(const YPluginCreationRecord& record) : YAudioPluginModular(record)
{
    YEffectModuleTypes::Register(*this);
}
