/*
 * Builds the effect description from constants and from what a temporary plug-in reports about its
 * buses, channels and MIDI. DescribeCollection obtains the descriptor, DescribeEffect names it and
 * walks the channel configurations, and AddStemComponent registers one component for each that
 * fits. A component's fields are the ones the adapter names, so the render side and this
 * description must agree on them.
 */
#include "hosts/aax/YAAXDescription.h"

#include "hosts/aax/YAudioPluginAAXAdapter.h"

#include <string>

using namespace YAax;

namespace
{

constexpr const char* kProductName = "Brenvatica";
constexpr const char* kCategoryName = "Dynamics";
constexpr uint32_t kManufacturerId = FourChar("Ostv");
constexpr uint32_t kProductId = FourChar("Bvca");
constexpr uint32_t kNativeTypeIdBase = FourChar("Ostv");
constexpr uint32_t kSecondTypeIdBase = 722942993; // 0x2B173C11
constexpr uint32_t kPackageVersion = 0x00030000;
constexpr uint32_t kStereoFormat = 0x00010002;
constexpr uint32_t kAllMIDIChannels = 0xFFFF;

/// The n-in-to-n-out configurations up to 8 channels (with mono to stereo after mono), and their
/// type id offsets n(n+1)/2 - 1.
struct Configuration
{
    int32_t inputs;
    int32_t outputs;
    int32_t offset;
};
// The rows must stay sorted by outputs, because the loop over them stops at the first that is too
// wide. By the formula 2 to 2 has offset 2 and 3 to 3 has offset 5; mono to stereo takes the
// unused 1.
constexpr Configuration kConfigurations[] = {{1, 1, 0}, {1, 2, 1}, {2, 2, 2},  {3, 3, 5}, {4, 4, 9},
                                             {5, 5, 14}, {6, 6, 20}, {7, 7, 27}, {8, 8, 35}};
/// The ambisonic configurations share one offset.
constexpr int32_t kAmbisonicOffset = 36;
constexpr int32_t kAmbisonicChannels[] = {4, 9, 16};

} // namespace

Result YAAXDescription::DescribeCollection(ICollection* collection)
{
    IEffectDescriptor* effect = collection ? collection->NewDescriptor() : nullptr;
    if (!effect)
        return kNullObject;
    // The descriptor is filled in before it is added to the collection under the product's name.
    DescribeEffect(effect);
    collection->AddEffect(kProductName, effect);
    collection->SetManufacturerName("Ostrevane");
    collection->AddPackageName(kProductName);
    collection->SetPackageVersion(kPackageVersion);
    return kSuccess;
}

void YAAXDescription::DescribeEffect(IEffectDescriptor* effect)
{
    // The record is zeroed first and then filled from a plug-in that lives only for that call; a
    // failure there passes through to the caller before anything is added to the effect.
    YAAXPluginInfo info{};
    YAAXDispatchGetPluginInformation(kProductName, kCategoryName, &info);
    DescribeEffect(effect, info);
}

void YAAXDescription::DescribeEffect(IEffectDescriptor* effect, const YAAXPluginInfo& info)
{
    effect->AddName(kProductName);
    effect->AddCategory(kCategoryDynamics);
    effect->AddProcPtr(reinterpret_cast<void*>(&CreateEffectParameters), kProcCreateEffectParameters);
    effect->AddProcPtr(reinterpret_cast<void*>(&CreateEffectGUI), kProcCreateEffectGUI);
    const int32_t a = info.minimumChannelCount;
    const int32_t b = info.maximumChannelCount;
    for (const Configuration& c : kConfigurations)
    {
        if (c.outputs > b)
            break;
        // Only the outputs are compared with the range. For a range of 2 to 6, mono to mono is
        // skipped, mono to stereo is kept because it has 2 outputs, and the walk ends at 7 to 7.
        if (a <= c.outputs)
            AddStemComponent(effect, info, c.inputs, c.outputs, c.offset, false);
    }
    // This test looks at the maximum alone and adds the three ambisonic layouts together. They are
    // told apart by their stem formats, since their offset is the same.
    if (b >= 9)
        for (int32_t channels : kAmbisonicChannels)
            AddStemComponent(effect, info, channels, channels, kAmbisonicOffset, true);
}

void YAAXDescription::AddStemComponent(IEffectDescriptor* effect, const YAAXPluginInfo& info, int32_t inputs,
                                       int32_t outputs, int32_t offset, bool ambisonic)
{
    IComponentDescriptor* component = effect->NewComponentDescriptor();
    if (!component)
        return;
    component->AddAudioIn(YAudioPluginAAXAdapter::kFieldAudioIn);
    if (info.inputBusCount > 1)
        component->AddSideChainIn(YAudioPluginAAXAdapter::kFieldSideChainIn);
    component->AddAudioOut(YAudioPluginAAXAdapter::kFieldAudioOut);
    // Bus 1 is the main output added above, so the extra stems start at 2: a count of 3 adds
    // "Output 2" and "Output 3", each in stereo. A count of 1 adds none.
    for (int32_t bus = 2; bus <= info.outputBusCount; ++bus)
        component->AddAuxOutputStem(0, kStereoFormat, ("Output " + std::to_string(bus)).c_str());
    component->AddAudioBufferLength(YAudioPluginAAXAdapter::kFieldBufferLength);
    component->AddDataInPort(YAudioPluginAAXAdapter::kFieldBypassPort, 4, 1);
    component->AddPrivateData(YAudioPluginAAXAdapter::kFieldPrivateData, 8, 0);
    if (info.acceptsMIDIInput)
        component->AddMIDINode(YAudioPluginAAXAdapter::kFieldMIDIIn, kMIDINodeInput, kProductName, kAllMIDIChannels);
    if (info.producesMIDIOutput)
        component->AddMIDINode(YAudioPluginAAXAdapter::kFieldMIDIOut, kMIDINodeOutput, "Brenvatica Out",
                               kAllMIDIChannels);

    IPropertyMap* properties = component->NewPropertyMap();
    // Without a property map the component is dropped: it reaches the effect only through
    // AddComponent at the end.
    if (!properties)
        return;
    // The offset is added to both type id bases, so 2 to 2 gets each base plus 2. Changing an
    // offset in the table changes the ids the host sees for that configuration.
    const uint32_t k = static_cast<uint32_t>(offset);
    properties->AddProperty(kPropertyManufacturerId, kManufacturerId);
    properties->AddProperty(kPropertyProductId, kProductId);
    properties->AddProperty(60, 1);
    properties->AddProperty(kPropertyInputStemFormat, StemFormat(inputs, ambisonic));
    properties->AddProperty(kPropertyOutputStemFormat, StemFormat(outputs, ambisonic));
    properties->AddProperty(kPropertyNativeTypeId, kNativeTypeIdBase + k);
    properties->AddProperty(kPropertySecondTypeId, kSecondTypeIdBase + k);
    properties->AddProperty(304, 1);
    properties->AddProperty(308, 1);
    component->AddProcessProc(&YAAXProcessCallback, properties);
    effect->AddComponent(component);
}

// In each value the low 16 bits hold the channel count: 0x000B0007 is 7 channels and 0x00130010 is
// 16. Four channels exist in both sets, 0x00040004 and 0x000E0004, which is why the flag is
// needed.
uint32_t YAAXDescription::StemFormat(int32_t channels, bool ambisonic) noexcept
{
    if (ambisonic)
    {
        switch (channels)
        {
        case 4: return 0x000E0004;
        case 9: return 0x00120009;
        case 16: return 0x00130010;
        default: return kStemFormatNone;
        }
    }
    switch (channels)
    {
    case 1: return 0x00000001;
    case 2: return 0x00010002;
    case 3: return 0x00020003;
    case 4: return 0x00040004;
    case 5: return 0x00050005;
    case 6: return 0x00060006;
    case 7: return 0x000B0007;
    case 8: return 0x000C0008;
    default: return kStemFormatNone;
    }
}

// The host calls this through the address given to AddProcPtr and passes no arguments, so the
// names come from the constants above.
IEffectParameters* YAAXDescription::CreateEffectParameters()
{
    return YAAXDispatchCreateInstance(kProductName, kCategoryName);
}

IEffectGUI* YAAXDescription::CreateEffectGUI()
{
    return YAAXDispatchCreateGUI(kProductName);
}
