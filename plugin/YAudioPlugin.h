#pragma once

#include "parameters/classes/YParameterBool.h"
#include "parameters/classes/YParameterInt.h"
#include "parameters/classes/YParameterSwitch.h"
#include "plugin/YAudioPluginBase.h"
#include "plugin/YPluginConfiguration.h"

#include <cstdint>
#include <memory>

class YOversampler;

/// The plug-in object: the base of every plug-in class, of the modular and multiband classes,
/// of every effect module and of the product's own class. Derived classes fill the configuration
/// record in their constructors and override the virtual operations they need; every operation
/// has a working default.
class YAudioPlugin : public YAudioPluginBase
{
public:
    // Bits of the mode flags.
    static constexpr uint8_t kModeOffline = 0x01;
    static constexpr uint8_t kModeSilenceRestarted = 0x02;

    /// The switches of the processing options, in stored order.
    struct ProcessingOptions
    {
        uint8_t agc = 0;
        uint8_t limiter = 0;
        uint8_t auditionDifference = 0;
        uint8_t smartBypass = 1;
        uint8_t randomizerCompensation = 1;
        uint8_t reserved1 = 0;
        uint8_t reserved2 = 0;
        uint8_t enableLatencyReporting = 1;
        uint8_t reserved3 = 1;
        uint8_t sleepOnSilence = 1;
    };

    explicit YAudioPlugin(const YPluginCreationRecord& record);
    ~YAudioPlugin() override;

    /// Defines the parameters, creates the sections, builds the host parameter list, sizes the
    /// processing blocks and marks the plug-in initialised. A failure leaves the initialised bit
    /// clear and passes the exception on.
    void Initialize() override;

    /// Resets the arpeggiator and empties the host list; a child leaves its parent's MIDI list.
    void Release() override;

    /// The base parameter definition; every derived class calls it from its own.
    virtual void DefineParameters();
    /// Creates the sections the configuration asks for; nothing for a bare module.
    virtual void CreateSections();
    /// Nothing by default; runs after the sections exist.
    virtual void AfterSectionsCreated() {}
    /// Stops a pending latency re-check (countdown -1).
    virtual void CancelLatencyCheck() { m_latencyCountdown = -1; }
    /// Copies the sleep-on-silence permission into the detector switch; when sleeping is no
    /// longer allowed, wakes the plug-in with a fresh two-second hold.
    virtual void ResetSilenceDetection();
    /// Turns the full bypass on or off (the "Bypass" parameter).
    virtual void SetBypass(bool on);
    /// The oversampling factor of the current choice: the normal one, or the larger of the
    /// normal and offline choices while rendering offline; choices above 14 give 1024.
    virtual void UpdateOversamplingFactor();
    /// Raises a channel count to the configuration's minimum.
    virtual int32_t AdjustChannelCount(int32_t count) { return count < m_config.minimumChannelCount ? m_config.minimumChannelCount : count; }
    /// Processing block size = max(1, host maximum), at most 512 from 8 channels, 256 from 16
    /// and 128 from 32.
    virtual void UpdateMaxBlockSize();
    /// Per-channel preparation of set-up; nothing by default.
    virtual void SetupChannels() {}
    /// Takes the processing lock and then the event lock (both waited) and runs Setup_Locked.
    virtual void Setup();
    /// Passes the call on to the parent; nothing without one.
    virtual void ForwardToParent();
    /// Whether the latency may change now; true by default.
    virtual bool CanChangeLatency() { return true; }
    /// The output ceiling when the configuration enables it, else -1 (no ceiling).
    virtual double GetOutputCeiling();
    /// Gain factors of the multiband class; 1 by default.
    virtual double GetInputGainFactor() { return 1.0; }
    virtual double GetOutputGainFactor() { return 1.0; }
    /// Samples the output may ring after the input fell silent; 0 by default.
    virtual int32_t GetDecayLength(int32_t) { return 0; }
    /// Whether the internal state has died away; true by default.
    virtual bool IsDecayed() { return true; }
    /// Runs UpdateParameters when the parameters-changed bit is set, clearing it.
    virtual void UpdateIfChanged();

    /// The plug-in's own parameters without the core's four (oversampling choices, HQ switch,
    /// Bypass), whose publication the configuration decides.
    void DefineHostParameters() override;

    /// Processing set-up under both locks: the processing rate, the MIDI node's rate, lock,
    /// transport and notes, the core's part, the channels, the parameters and the block size.
    void Setup_Locked() override;

    /// Latency in host samples: the oversampler's own latency plus GetLatency / factor.
    int32_t ComputeHostLatency();
    /// Whether the plug-in renders offline.
    bool IsOffline() const noexcept { return (m_modeFlags & kModeOffline) != 0; }
    /// Sets or clears the offline-rendering bit; returns whether it changed.
    bool SetOffline(bool offline) noexcept;
    /// Whether initialisation completed.
    bool IsInitialized() const noexcept { return (m_config.featureFlags2 & YPluginConfiguration::kInitialized) != 0; }

    /// The factors of the oversampling choices "1x" to "1024x".
    static constexpr int32_t kOversamplingFactors[15] = {1, 2, 3, 4, 5, 6, 7, 8, 16, 32, 64, 128, 256, 512, 1024};

    YParameterInt m_oversamplingNormal;
    YParameterInt m_oversamplingOffline;
    YParameterSwitch m_hqOversampling;
    YParameterBool m_bypass;
    YPluginConfiguration m_config;
    ProcessingOptions m_options;
    double m_sampleRate = 0.0;
    double m_processingRate = 0.0;
    int32_t m_hostChannelCount = 2;
    int32_t m_channelsPerBus = 2;
    int32_t m_hostMaxBlockSize = 1024;
    int32_t m_processingBlockSize = 1024;
    uint8_t m_modeFlags = 0;
    YAudioPlugin* m_parent = nullptr;
    double m_outputCeiling = -1.0;
    int32_t m_reportedLatency = 0;
    int32_t m_oversamplingLatency = 0;
    int32_t m_latencyCountdown = -1;
    int32_t m_silenceHold = 0;
    bool m_asleep = true;
    const YString* m_hostName = nullptr;
    std::unique_ptr<YOversampler> m_oversampler;

private:
    void OnLatencyChanged(const YPluginEventArgs& args);
    void OnBlockSizeChanged(const YPluginEventArgs&) { UpdateMaxBlockSize(); }
};
