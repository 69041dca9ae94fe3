/*
 * Saves and loads a preset through the same Store method, whose context carries either the save
 * flag or 0 for loading.
 */
#include "presets/YStoredPresetable.h"

#include "runtime/xml/YStoreContext.h"

bool YStoredPresetable::SavePreset(YXMLNode& element, const YString& name, const YString& info)
{
    if (!YPresetable::SavePreset(element, name, info))
        return false;
    Store(YStoreContext{YStoreContext::kSave, &element});
    return true;
}

bool YStoredPresetable::LoadPreset(YXMLNode& element)
{
    Store(YStoreContext{0, &element});
    return true;
}
