#pragma once

#include "dsp/spectral/YFFTConvolver.h"
#include "dsp/spectral/YSpectralCrossover.h"
#include "parameters/classes/YParameterChoice.h"
#include "parameters/classes/YParameterDouble.h"
#include "parameters/classes/YParameterSwitch.h"
#include "plugin/YAudioPlugin.h"
#include "plugins/multiband/YAnalogCrossover.h"
#include "plugins/multiband/YLevelCrossover.h"
#include "plugins/multiband/YLinearPhaseCrossover.h"
#include "plugins/multiband/YPanoramaCrossover.h"

#include <cstdint>
#include <memory>
#include <vector>

/// The base of the multiband effect modules: splits the signal into up to six bands (by frequency,
/// level, panorama or spectrum) with a crossover, one band plug-in per band, and holds the
/// multiband parameters: dry/wet and gains, the crossover type, analog mode and settings, and per
/// band a gain, panorama, mute and bypass, with one band limit per crossover point.
///
/// The derived module adds its band plug-ins (AddBandPlugin) in its constructor and may change
/// the feature bits before DefineParameters runs.
class YAudioPluginMB : public YAudioPlugin
{
public:
    static constexpr int32_t kMaxBands = YAnalogCrossover::kMaxBands;

    /// Crossover types, the stored values of "Crossover type".
    enum CrossoverType : int32_t
    {
        kAnalog = 0,
        kAnalogLP = 1,
        kLinearPhase = 2,
        kHybrid = 3,
        kLevel = 4,
        kPanorama = 5,
        kMidSide = 6,
        kParallel = 7,
        kSpectrum = 8,
        kTonalTransient = 9,
        kSerial = 10
    };

    // Feature bits (mbFlags).
    static constexpr uint8_t kBandCountFollowsPlugins = 0x01;
    static constexpr uint8_t kHasDryWet = 0x08;
    static constexpr uint8_t kHasDryWet2 = 0x10;
    static constexpr uint8_t kHasInputGain = 0x20;
    static constexpr uint8_t kHasOutputGain = 0x40;
    static constexpr uint8_t kHasTempGain = 0x80;

    explicit YAudioPluginMB(const YPluginCreationRecord& record);
    ~YAudioPluginMB() override;

    /// Defines the multiband parameters, the band families and band limits, and the active band
    /// count. Main thread, once, during initialisation.
    void DefineParameters() override;

    /// n active bands (1 to the band plug-in count): the default limits of that count, every
    /// active band's gain, panorama, mute and bypass reset. Main thread.
    void SetBandCount(int32_t n, bool resetBands);

    /// Rebuilds the crossover for the "Crossover type" in force, under the event lock (exclusive);
    /// with reset the running filter states restart from silence. Failures keep the previous
    /// crossover. Set-up side.
    void ReInitializeCrossover(bool reset);
    /// The build itself for a type (0 to 13; 11 and up build as Serial). Caller holds the event lock.
    void BuildCrossover(int32_t type, bool reset);

    int32_t GetBandCount() const noexcept { return m_bandCount; }
    int32_t GetBandPluginCount() const noexcept { return static_cast<int32_t>(m_bandPlugins.size()); }
    YAudioPlugin& GetBandPlugin(int32_t band) noexcept { return *m_bandPlugins[static_cast<size_t>(band)]; }
    /// The type the last build made, and its latency in samples.
    int32_t GetCrossoverType() const noexcept { return m_crossoverType; }
    int32_t GetCrossoverLatency() const noexcept { return m_crossoverLatency; }
    bool IsCrossoverChanged() const noexcept { return m_crossoverChanged; }
    /// MIDI channels (bit c: channel index c) band b receives.
    uint32_t GetBandMidiChannelMask(int32_t band) const noexcept { return m_bandMidiChannelMasks[static_cast<size_t>(band)]; }

    /// The power of two nearest to m (m itself up to 2; a tie goes to the smaller power).
    static int32_t NearestPowerOfTwo(double m) noexcept;

    const YAnalogCrossover& GetAnalogCrossover() const noexcept { return m_analogCrossover; }
    const YLinearPhaseCrossover* GetLinearPhaseCrossover() const noexcept { return m_linearPhaseCrossover.get(); }
    const YLevelCrossover& GetLevelCrossover() const noexcept { return m_levelCrossover; }
    const YPanoramaCrossover& GetPanoramaCrossover() const noexcept { return m_panoramaCrossover; }
    int32_t GetSpectralCrossoverCount() const noexcept { return static_cast<int32_t>(m_spectralCrossovers.size()); }

protected:
    /// Adds a band plug-in (derived modules, in their constructors); this plug-in owns it.
    void AddBandPlugin(std::unique_ptr<YAudioPlugin> band);

    int32_t m_defaultBandCount = 3;
    uint8_t m_mbFlags = kHasDryWet | kHasInputGain | kHasOutputGain;
    uint8_t m_mbOptions = 0x40;

    std::vector<std::unique_ptr<YParameterDouble>> m_crossoverParameters;
    std::vector<std::unique_ptr<YParameterDouble>> m_bandGainParameters;
    std::vector<std::unique_ptr<YParameterDouble>> m_bandPanoramaParameters;
    std::vector<std::unique_ptr<YParameterSwitch>> m_bandMuteParameters;
    std::vector<std::unique_ptr<YParameterSwitch>> m_bandBypassParameters;

    YParameterDouble m_dryWetParameter{YValueReference<double>(1.0), 0.0, 1.0};
    YParameterDouble m_dryWet2Parameter{YValueReference<double>(1.0), 0.0, 1.0};
    YParameterDouble m_inputGainParameter{YValueReference<double>(0.0), -24.0, 24.0};
    YParameterDouble m_outputGainParameter{YValueReference<double>(0.0), -24.0, 24.0};
    YParameterDouble m_tempGainParameter{YValueReference<double>(0.0), -24.0, 24.0};
    YParameterDouble m_levelSlopeParameter{YValueReference<double>(0.5), 0.0, 1.0};
    YParameterDouble m_levelValueParameter{YValueReference<double>(0.0), 0.0, 1.0};
    YParameterDouble m_crossoverToneParameter{YValueReference<double>(0.0), -12.0, 12.0};
    YParameterDouble m_crossoverSmoothingParameter{YValueReference<double>(0.0), 0.0, 1.0};
    YParameterDouble m_spectralResolutionParameter{YValueReference<double>(0.5), 0.0, 1.0};
    YParameterDouble m_transientResolutionParameter{YValueReference<double>(0.05), 0.0, 0.2};
    YParameterDouble m_transientReleaseParameter{YValueReference<double>(0.05), 0.0, 1.0};
    YParameterChoice m_crossoverTypeParameter;
    YParameterChoice m_crossoverSlopeParameter;

private:
    void OnCrossoverTypeChanged(const YParameterEventArgs& args);
    void OnLevelSlopeChanged(const YParameterEventArgs& args);
    void OnCrossoverSettingChanged(const YParameterEventArgs& args);
    void SetLimit(YParameterDouble& limit, double value);
    void ReleaseFilterStates();
    int32_t ChannelSlots() const noexcept;

    int32_t m_bandCount = 1;
    int32_t m_crossoverType = 0;
    int32_t m_crossoverLatency = 0;
    bool m_crossoverChanged = false;
    std::vector<uint32_t> m_bandMidiChannelMasks;

    YAnalogCrossover m_analogCrossover;
    std::vector<std::unique_ptr<YAnalogCrossoverState>> m_analogCrossoverStates;
    std::unique_ptr<YLinearPhaseCrossover> m_linearPhaseCrossover;
    std::vector<std::vector<YFFTConvolverState>> m_linearPhaseStates;
    YLevelCrossover m_levelCrossover;
    YPanoramaCrossover m_panoramaCrossover;
    std::vector<std::unique_ptr<YSpectralCrossover>> m_spectralCrossovers;
    std::vector<std::unique_ptr<YAudioPlugin>> m_bandPlugins;
};
