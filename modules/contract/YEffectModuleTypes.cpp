/*
 * Fills a modular plug-in's registry from two constant tables, one of module types and one of
 * aliases. Register enters the aliases first and then turns each type row into an entry, in table
 * order, so a new module type needs only a row at the right place.
 */
#include "modules/contract/YEffectModuleTypes.h"

#include "modules/compressor/YMultiFollowerCompressorModule.h"
#include "modules/compressorgate/YCompressorGateModule.h"
#include "modules/compressorgate/YMultibandCompressorGateModule.h"
#include "modules/distortion/YDistortionModule.h"
#include "modules/distortion/YMultibandDistortionModule.h"
#include "modules/inputstage/YInputStageModule.h"
#include "modules/levelrider/YLevelRiderModule.h"
#include "modules/outputstage/YOutputStageModule.h"
#include "plugins/modular/YAudioPluginModularBase.h"

namespace
{

// One row of the type table: plain literals and a function pointer, turned into YString objects
// only when Register runs.
struct TypeRow
{
    const char* id;
    const char* longName;
    const char* displayName;
    const char* category;
    // Rows can share a class and differ here: "Dynamics" and "DynEx" both go through
    // YCompressorGateModule, by Create and CreateEx.
    YModuleTypeEntry::Factory factory;
    int32_t inputs;
};

// Registration order decides which entry a name finds first; the multiband forms follow their
// single-band forms.
const TypeRow kTypes[] = {
    {"Glismar", "Glissomare", "", "Dynamics", &YLevelRiderModule::Create, 2},
    {"Dynamics", "", "", "Dynamics", &YCompressorGateModule::Create, 2},
    {"DynEx", "DynamicsEx", "", "Dynamics", &YCompressorGateModule::CreateEx, 2},
    {"DynMB", "DynamicsMB", "", "Dynamics", &YMultibandCompressorGateModule::Create, 2},
    {"Ferrolune", "", "", "Dynamics", &YMultiFollowerCompressorModule::Create, 2},
    {"Saturator", "", "", "Distortion", &YDistortionModule::Create, 1},
    {"SatMB", "SaturatorMB", "", "Distortion", &YMultibandDistortionModule::Create, 2},
    {"Utility", "", "", "Utility", &YInputStageModule::Create, 1},
    {"VolPan", "", "Volume & Panorama", "Utility", &YOutputStageModule::Create, 1},
};

// Older type names and the names they lead to.
const char* const kAliases[][2] = {
    {"Limiter", "Saturator"},
};

} // namespace

void YEffectModuleTypes::Register(YAudioPluginModularBase& registry)
{
    // The target of an alias should be a name that a row carries, as "Limiter" leads to the row
    // with the id "Saturator".
    for (const auto& alias : kAliases)
        registry.m_moduleAliases.Set(YString(alias[0]), YString(alias[1]));
    for (const TypeRow& row : kTypes)
    {
        // Each row gets a fresh entry, so nothing carries over from the row before.
        YModuleTypeEntry entry;
        entry.Set(YString(row.id), YString(row.longName), YString(row.displayName), YString(row.category),
                  row.factory, YString(), row.inputs, 1, 0);
        registry.RegisterModuleType(entry);
    }
}
