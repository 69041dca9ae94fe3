/*
 * Builds the multiband base, takes over the band plug-ins and master a derived module hands in,
 * and ends them in a fixed order.
 */
#include "plugins/multiband/YAudioPluginMB.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "foundation/core/YClampedCast.h"
#include "foundation/core/YPowerOfTwo.h"

#include <cmath>

// The position is the CrossoverType value, so "Serial" must stay at index 10.
const char* const YAudioPluginMB::kCrossoverTypeNames[14] = {
    "Analog", "Analog LP", "Linear-phase", "Hybrid",  "Level",      "Panorama",   "Mid/Side",
    "Parallel", "Spectrum", "Tonal/Transient", "Serial", "Reserved 2", "Reserved 3", "Reserved 4"};
const char* const YAudioPluginMB::kCrossoverModeNames[8] = {"6dB/oct A", "6dB/oct B", "12dB/oct", "24dB/oct",
                                                            "48dB/oct",  "72dB/oct",  "96dB/oct", "120dB/oct"};

YAudioPluginMB::YAudioPluginMB(const YPluginCreationRecord& record)
    : YAudioPlugin(record),
      m_crossoverTypeParameter(YValueReference<int32_t>(0), kCrossoverTypeNames, 14),
      m_crossoverSlopeParameter(YValueReference<int32_t>(3), kCrossoverModeNames, 8)
{
}

YAudioPluginMB::~YAudioPluginMB()
{
    YCatchAll::Run("YAudioPluginMB::~YAudioPluginMB", false, [&] {
        ClearParameters();
        // Moving the pointer out first means m_masterPlugin already reads null while the master is
        // being destroyed.
        std::unique_ptr<YAudioPlugin> master = std::move(m_masterPlugin);
        master.reset();
        m_bandPlugins.clear();
        return true;
    });
    m_bandAlignDelays.Clear();
    m_bandDryDelays.Clear();
}

void YAudioPluginMB::AddBandPlugin(std::unique_ptr<YAudioPlugin> band)
{
    if (static_cast<int32_t>(m_bandPlugins.size()) >= kMaxBands)
        throw YException("Too many bands.");
    m_bandPlugins.push_back(std::move(band));
    // Grows in step with m_bandPlugins, as both are indexed by band; all bits set lets every MIDI
    // channel through.
    m_bandMidiChannelMasks.push_back(0xFFFFFFFFu);
}

void YAudioPluginMB::SetMasterPlugin(std::unique_ptr<YAudioPlugin> master)
{
    m_masterPlugin = std::move(master);
}

int32_t YAudioPluginMB::NearestPowerOfTwo(double m) noexcept
{
    // The leading :: selects the free function; without it the call would find this member and
    // recurse.
    return ::NearestPowerOfTwo(ClampedInt32(m));
}
