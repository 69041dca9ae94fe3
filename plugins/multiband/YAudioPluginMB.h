#pragma once

#include "analyzers/spectrum/YMBAnalyzer.h"
#include "dsp/spectral/YFFTConvolver.h"
#include "dsp/spectral/YSpectralCrossover.h"
#include "foundation/containers/YAlignedBuffer.h"
#include "foundation/core/YRelaxed.h"
#include "parameters/classes/YParameterChoice.h"
#include "parameters/classes/YParameterDouble.h"
#include "parameters/classes/YParameterSwitch.h"
#include "parameters/values/YValueGainSqrt.h"
#include "parameters/values/YValuePanorama.h"
#include "parameters/values/YValuePercents.h"
#include "plugin/YAudioPlugin.h"
#include "plugins/multiband/YAnalogCrossover.h"
#include "plugins/multiband/YBandDelays.h"
#include "plugins/multiband/YBandLimitParameter.h"
#include "plugins/multiband/YLevelCrossover.h"
#include "plugins/multiband/YLinearPhaseCrossover.h"
#include "plugins/multiband/YLinearPhaseDesigner.h"
#include "plugins/multiband/YMBBlockGains.h"
#include "plugins/multiband/YPanoramaCrossover.h"
#include "plugins/multiband/YSpectralDesigner.h"
#include "runtime/xml/YXMLNode.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

/// The base of the multiband effect modules: splits the signal into up to six bands (by frequency,
/// level, panorama or spectrum) with a crossover, runs one complete band plug-in per band, aligns
/// the bands' latencies and sums them again, optionally through a master plug-in. It holds the
/// multiband parameters: dry/wet and gains, the crossover type, analog mode and settings, and per
/// band a gain, panorama, mute and bypass, with one band limit per crossover point.
///
/// The derived module adds its band plug-ins (AddBandPlugin) in its constructor and may change
/// the feature and option bits before DefineParameters runs. Band plug-ins are attached as
/// children by DefineParameters; their parameters reach the host under "Band " + number.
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
    // Option bits (mbOptions).
    static constexpr uint8_t kLoadMBDryWetAffectsInputGain = 0x02;
    static constexpr uint8_t kLoadMBDryWetAffectsOutputGain = 0x04;
    static constexpr uint8_t kLatencyCompensation = 0x08;
    static constexpr uint8_t kMasterSwitch = 0x40;

    /// The crossover type items, and the analog mode items, in stored order.
    static const char* const kCrossoverTypeNames[14];
    static const char* const kCrossoverModeNames[8];

    explicit YAudioPluginMB(const YPluginCreationRecord& record);
    ~YAudioPluginMB() override;

    /// The timer's idle call: the bands and the master are set up within the module's set-up
    /// (under its locks), so a set-up one of them asked for runs as the module's own. Timer thread.
    void ForwardIdle() override;

    // ---- parameters, band count and band attachment (YAudioPluginMBParameters.cpp) ----------

    /// Defines the multiband parameters, the band families and band limits, the active band
    /// count, attaches the band plug-ins (and the master) as children and keeps band 0's settings
    /// as the template of a band reset. Main thread, once, during initialisation.
    void DefineParameters() override;
    /// n active bands (1 to the band plug-in count): the default limits of that count, every
    /// active band's gain, panorama, mute and bypass reset; with resetBands every active band
    /// plug-in loads the band template. Main thread.
    void SetBandCount(int32_t n, bool resetBands);
    /// "BandCount" (only when not 1; loaded clamped to 1 .. band plug-in count), then the band
    /// limits of the active crossover points and the gain, panorama, mute and bypass of the active
    /// bands. Bands beyond the count are neither saved nor loaded.
    void StoreBandCount(const YStoreContext& context);
    /// One band limit under its id, default log10 440, loaded clamped to 20 Hz .. 20 kHz.
    void StoreCrossoverParameter(YBandLimitParameter& limit, const YStoreContext& context);

    // ---- crossovers (YAudioPluginMBCrossover.cpp) -------------------------------------------

    /// Rebuilds the crossover for the "Crossover type" in force, under the event lock (exclusive);
    /// with reset the running filter states restart from silence. Failures keep the previous
    /// crossover. Set-up side, or the audio thread at the start of a block (but for the
    /// linear-phase types, whose kernels a moved setting has designed by the designer's worker
    /// unless the plug-in renders offline).
    void ReInitializeCrossover(bool reset);
    /// The build itself for a type (0 to 13; 11 and up build as Serial) and analog mode (0 to 7).
    /// Caller holds the event lock.
    void BuildCrossover(int32_t type, int32_t mode, bool reset);

    // ---- set-up and the answers to the plug-in core (YAudioPluginMBSetup.cpp) ----------------

    /// The core's set-up, every band (and the master) set up as a child, the crossover rebuilt
    /// from silence, the delay lines silenced and sized for the band latencies, the analyzer set
    /// up and the block scratch sized for the longest sub-block. Failures end it quietly.
    void Setup_Locked() override;
    /// The analyzer's configuration for the set-up's rate, built apart from the blocks, which the
    /// set-up takes in one swap when the rate and the analyzer's settings are its own.
    void PrepareSetupAside(const SetupAhead& ahead) override;
    /// Offers the analyzer's configuration no more (the analyzer keeps the one the set-up gave up,
    /// or the one it did not take, for its next preparation).
    void ReleaseSetupAside() override;
    void SetupGUI() override;
    /// The largest active band latency (their sum for Serial) in host samples of each band, plus
    /// the master's when it is enabled, plus the crossover's.
    int32_t GetLatency() override;
    /// The bands' tails (maximum, or sum for Serial; -1 when any is endless), the master's, and
    /// the crossover's ringing.
    int32_t GetTailLength() override;
    int32_t GetDecayLength(int32_t argument) override;
    void UpdateMaxBlockSize() override;
    void ResetSilenceDetection() override;
    double GetInputGainFactor() override;
    double GetOutputGainFactor() override;
    /// After a load: the core's resend.
    void ResendAfterLoad() override;
    /// A crossover the load changed is rebuilt by the set-up after it.
    bool LoadNeedsSetup() override { return IsCrossoverChanged(); }
    void ApplyEditorSizeAfterLoad() override;
    /// Measures the band latencies and keeps the alignment and dry delays up to date (latency
    /// compensation on only). With setUp the lines of every band are made, with room for the
    /// latencies to grow by a tenth of a second while audio runs (set-up work; allocates);
    /// without, only their lengths move, each held to that room, and a length beyond it asks for
    /// the set-up (audio thread; never allocates).
    void InitMultiBandLatencyCompensation(bool setUp);

    // ---- blocks (YAudioPluginMBProcessing.cpp) ----------------------------------------------

    /// The core's preparation, the latency compensation and the side-chain split decision.
    /// Audio thread; never allocates in the steady state, never waits.
    void PrepareBlock() override;
    /// Splits the sub-block into the active bands, runs each band plug-in, sums them with the
    /// output gain and hands the sum to the master or the outputs. Never throws. Audio thread;
    /// never allocates once set up, never waits but for the analyzer's feed lock.
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override;
    /// A channel the channel mode does not process keeps the phase of the processed ones: with the
    /// Analog type in modes 2 to 7 it passes through every crossover point's all-pass. Audio
    /// thread; never allocates, never waits.
    void ProcessBypassed(float* samples, int32_t frames, int32_t channel) override;
    /// The display update, only while the editor is open: the core's, then the analysis of what
    /// the blocks fed the multiband analyzer and the repaint of its displays. Main thread.
    void ProcessUpdate() override;
    /// A band's gain buffers of a block (1 = no reduction): band 0 copies them, later bands keep
    /// the deepest reduction per sample; muted or bypassed bands count as none. After the bands the
    /// result is this plug-in's own report to its parent. Audio thread; never allocates, never waits.
    void ReceiveChildGainReduction(YAudioPlugin& band, float** gains, int32_t frames, int32_t channels) override;
    /// The bands' detector reports go no further.
    void ReceiveChildLevel(YAudioPlugin&, float**, int32_t, int32_t) override {}

    // ---- host list (YAudioPluginMBHostList.cpp) ---------------------------------------------

    /// The core's own parameters, the multiband parameters, the master's and the band plug-ins'
    /// parameters (under "Band " + number), then the core's sections.
    void DefineHostParameters() override;
    /// False only for a band plug-in's parameter whose band number exceeds the band count.
    bool IsParameterActive(int32_t index);
    /// "Link": while on, a change of one active band's parameter is copied to the same parameter
    /// of every other active band; the copies start no link of their own.
    void SetBandLink(bool on) noexcept { m_bandLink = on; }
    bool IsBandLinked() const noexcept { return m_bandLink; }
    /// Releases the master and every band plug-in with this one.
    void Release() override;
    /// This plug-in, the master and the band plug-ins.
    void CollectPlugins(std::vector<YAudioPlugin*>& list) override;

    // ---- settings (YAudioPluginMBStore.cpp) -------------------------------------------------

    /// The multiband keys, the master's and every active band's settings in their elements, then
    /// the core's sections; loads older crossover keys (the four switches, "Disabled") and a tree
    /// without band elements as one band.
    void Store(const YStoreContext& context) override;

    // ---- queries ------------------------------------------------------------------------------

    int32_t GetBandCount() const noexcept { return m_bandCount; }
    int32_t GetBandPluginCount() const noexcept { return static_cast<int32_t>(m_bandPlugins.size()); }
    YAudioPlugin& GetBandPlugin(int32_t band) noexcept { return *m_bandPlugins[static_cast<size_t>(band)]; }
    YAudioPlugin* GetMasterPlugin() noexcept { return m_masterPlugin.get(); }
    /// The type the last build made, and its latency in samples.
    int32_t GetCrossoverType() const noexcept { return m_crossoverType; }
    int32_t GetCrossoverLatency() const noexcept { return m_crossoverLatency; }
    bool IsCrossoverChanged() const noexcept { return m_crossoverChanged.load(std::memory_order_relaxed); }
    bool IsSideChainSplit() const noexcept { return m_sideChainSplit; }
    /// MIDI channels (bit c: channel index c) band b receives.
    uint32_t GetBandMidiChannelMask(int32_t band) const noexcept { return m_bandMidiChannelMasks[static_cast<size_t>(band)]; }
    YBandDelays& GetBandAlignDelays() noexcept { return m_bandAlignDelays; }
    YBandDelays& GetBandDryDelays() noexcept { return m_bandDryDelays; }
    YMBAnalyzer& GetAnalyzer() noexcept { return m_analyzer; }

    /// The power of two nearest to m (m itself up to 2; a tie goes to the smaller power).
    static int32_t NearestPowerOfTwo(double m) noexcept;

    const YAnalogCrossover& GetAnalogCrossover() const noexcept { return m_analogCrossover; }
    /// The kernels the band split runs (null before the first linear-phase build).
    const YLinearPhaseCrossover* GetLinearPhaseCrossover() const noexcept
    {
        return m_linearPhase ? &m_linearPhase->Current() : nullptr;
    }
    /// The linear-phase kernels with the worker that designs them (null before the first
    /// linear-phase build).
    YLinearPhaseDesigner* GetLinearPhaseDesigner() noexcept { return m_linearPhase.get(); }
    const YLevelCrossover& GetLevelCrossover() const noexcept { return m_levelCrossover; }
    const YPanoramaCrossover& GetPanoramaCrossover() const noexcept { return m_panoramaCrossover; }
    int32_t GetSpectralCrossoverCount() const noexcept
    {
        return static_cast<int32_t>(m_spectral.Current().splitters.size());
    }
    /// The spectral splitters with the worker that configures new ones.
    YSpectralDesigner& GetSpectralDesigner() noexcept { return m_spectral; }

protected:
    /// Adds a band plug-in (derived modules, in their constructors); this plug-in owns it.
    void AddBandPlugin(std::unique_ptr<YAudioPlugin> band);
    /// Sets the master plug-in that processes the summed signal (derived modules); owned.
    void SetMasterPlugin(std::unique_ptr<YAudioPlugin> master);

    int32_t m_defaultBandCount = 3;
    uint8_t m_mbFlags = kHasDryWet | kHasInputGain | kHasOutputGain;
    uint8_t m_mbOptions = kMasterSwitch;
    bool m_dryWetAffectsInputGain = true;    ///< "DryWetAffectsInputGain"
    bool m_dryWetAffectsInputPan = true;     ///< "DryWetAffectsInputPan"
    bool m_mbDryWetAffectsInputGain = false; ///< "MBDryWetAffectsInputGain"
    bool m_mbDryWetAffectsOutputGain = true; ///< "MBDryWetAffectsOutputGain"
    float m_outputGainFactor = 1.0f;
    bool m_filterSideChain = true; ///< "FilterSideChain"
    bool m_masterEnabled = true;   ///< "MasterEnabled"
    YString m_masterParameterPrefix;
    int32_t m_outputGainTag = 0;

    std::vector<std::unique_ptr<YBandLimitParameter>> m_crossoverParameters;
    /// Displays of the band limits for the crossover types whose limits are not frequencies.
    YValueGainSqrt m_crossoverLevelDisplay{YValueReference<double>(1.0), 0.0, 1.0};
    YValuePercents m_crossoverPercentDisplay{YValueReference<double>(0.0), 0.0, 1.0};
    YValuePanorama m_crossoverPanoramaDisplay{YValueReference<double>(0.0), -1.0, 1.0};
    std::vector<std::unique_ptr<YParameterDouble>> m_bandGainParameters;
    std::vector<std::unique_ptr<YParameterDouble>> m_bandPanoramaParameters;
    std::vector<std::unique_ptr<YParameterSwitch>> m_bandMuteParameters;
    std::vector<std::unique_ptr<YParameterSwitch>> m_bandBypassParameters;

    YParameterDouble m_dryWetParameter{YValueReference<double>(1.0), 0.0, 1.0};
    YParameterDouble m_dryWet2Parameter{YValueReference<double>(1.0), 0.0, 1.0};
    bool m_dryWetAt0 = false;    ///< "DryWet0"
    bool m_dryWetAt100 = false;  ///< "DryWet100"
    bool m_dryWet2At0 = false;   ///< "DryWet20"
    bool m_dryWet2At100 = false; ///< "DryWet2100"
    YParameterDouble m_inputGainParameter{YValueReference<double>(0.0), -24.0, 24.0};
    YParameterDouble m_outputGainParameter{YValueReference<double>(0.0), -24.0, 24.0};
    YParameterDouble m_tempGainParameter{YValueReference<double>(0.0), -24.0, 24.0};
    /// Share of the temporary gain taken back on the output (1: all of it); a derived module may
    /// set it before every block.
    double m_tempGainOutputFactor = 1.0;
    YParameterDouble m_levelSlopeParameter{YValueReference<double>(0.5), 0.0, 1.0};
    YParameterDouble m_levelValueParameter{YValueReference<double>(0.0), 0.0, 1.0};
    YParameterDouble m_crossoverToneParameter{YValueReference<double>(0.0), -12.0, 12.0};
    YParameterDouble m_crossoverSmoothingParameter{YValueReference<double>(0.0), 0.0, 1.0};
    YParameterDouble m_spectralResolutionParameter{YValueReference<double>(0.5), 0.0, 1.0};
    YParameterDouble m_transientResolutionParameter{YValueReference<double>(0.05), 0.0, 0.2};
    YParameterDouble m_transientReleaseParameter{YValueReference<double>(0.05), 0.0, 1.0};
    YParameterChoice m_crossoverTypeParameter;
    YParameterChoice m_crossoverSlopeParameter;

    bool m_bandLink = false; ///< "Link"
    bool m_collapsedBandEditor = false;
    bool m_collapsedMultiBandMeters = true;

private:
    /// The last block's values of the ramped parameters (the ramps start from them).
    struct Previous
    {
        double inputGain = 0.0, outputGain = 0.0, tempGain = 0.0, wet = 1.0, dry = 1.0, level = 0.0;
        double bandGain[kMaxBands] = {};
        double bandPan[kMaxBands] = {};
    };

    void OnCrossoverTypeChanged(const YParameterEventArgs& args);
    void OnLevelSlopeChanged(const YParameterEventArgs& args);
    void OnCrossoverSettingChanged(const YParameterEventArgs& args);
    void OnSpectralResolutionChanged(const YParameterEventArgs& args);
    void OnBandParameterChanged(const YParameterEventArgs& args);
    void OnBandBypassChanged(const YParameterEventArgs& args);
    void SetLimit(YParameterDouble& limit, double value);
    void SetDisplayOverrides(int32_t type);
    /// The effective type the settings ask for: "Analog LP" with the analog modes 0 and 1 runs
    /// as "Analog".
    int32_t RequestedCrossoverType() const noexcept;
    /// The analog mode the settings ask for (0 to 7).
    int32_t RequestedCrossoverMode() const noexcept;
    static constexpr int32_t EffectiveCrossoverType(int32_t type, int32_t mode) noexcept
    {
        return type == kAnalogLP ? (mode > 1 ? kAnalogLP : kAnalog) : type;
    }
    /// A changed crossover that no worker takes over: rebuilt in the block for the type and mode
    /// read once, in real time only where that build allocates nothing (the IIR, level and
    /// panorama types, the spectral type in force, one band); otherwise it waits for the next
    /// block, or for the set-up when the family has no worker.
    /// Audio thread; never allocates in real time, never waits (the block holds the event lock).
    void RebuildCrossoverInBlock() noexcept;
    /// A type or analog mode moved while audio runs in real time into the linear-phase or
    /// spectral families: the new kernels or splitters asked of that family's worker, the
    /// crossover in force running on until they arrive. False when it is built here (the IIR and
    /// level types, which allocate nothing in place, offline, no worker). Audio thread; never
    /// allocates, never waits.
    bool PostCrossoverSwitch() noexcept;
    /// Makes a switch on its way stale. Audio thread; never allocates.
    void CancelCrossoverSwitch() noexcept;
    /// Takes what the workers finished (moved settings, or the crossover a switch waits for)
    /// between two blocks; a new latency is measured after the block. Audio thread; never
    /// allocates, never waits.
    void TakeFinishedDesigns() noexcept;
    void FinishCrossoverSwitch(int32_t type) noexcept;
    /// The running states of every crossover family, the linear-phase ones sized for the longest
    /// kernel, and both workers started. Set-up work; allocates.
    void PrepareCrossoverStorage();
    /// The level crossover's thresholds and slope from the band limits in force. Never allocates.
    void SetupLevelCrossover() noexcept;
    /// The design of the linear-phase type `effective` (1 to 3) for the band limits, analog mode
    /// and processing rate in force.
    YLinearPhaseDesigner::Request LinearPhaseRequest(int32_t effective, int32_t mode) const noexcept;
    /// A moved setting of a linear-phase crossover: its kernels asked of the designer's worker.
    /// False when the rebuild must run here (another type in force, offline, no worker). Audio
    /// thread; never allocates, never waits.
    bool PostLinearPhaseDesign() noexcept;
    /// The splitter settings of a spectral type (8 or 9) for the settings in force.
    YSpectralDesigner::Request SpectralRequest(int32_t type) const noexcept;
    /// A moved setting of a spectral crossover that changes its frame size: the splitters asked of
    /// the designer's worker. False when the rebuild runs here (in place without new storage,
    /// another type in force, offline, no worker). Audio thread; never allocates, never waits.
    bool PostSpectralDesign() noexcept;
    int32_t ChannelSlots() const noexcept;
    void PrepareScratch();
    void TakeCurrentValues() noexcept;

    // Block stages (YAudioPluginMBProcessing.cpp, YAudioPluginMBSplit.cpp).
    void ProcessPiece(float** inputs, float** outputs, int32_t frames);
    YMBBlockGains MakeBlockGains(int32_t frames) noexcept;
    void SplitBand(const YMBBlockGains& gains, int32_t band, float** inputs, float** bandInputs, int32_t frames,
                   const float* levels);
    void ProcessBand(const YMBBlockGains& gains, int32_t band, float** bandInputs, float** bandOutputs, float** sums,
                     int32_t frames);
    void ApplyOutputGain(const YMBBlockGains& gains, float** buffers, int32_t frames) noexcept;
    void FillLevels(float* levels, int32_t frames) noexcept;
    void ReportGainReduction(int32_t frames) noexcept;

    int32_t m_bandCount = 1;
    /// The crossover in force and its latency: set by the block that builds it, read by the
    /// latency and tail reports on other threads.
    YRelaxed<int32_t> m_crossoverType = 0;
    /// The type a switch waits for from a worker; -1 when none is on its way.
    int32_t m_switchTarget = -1;
    YRelaxed<int32_t> m_crossoverLatency = 0;
    bool m_sideChainSplit = false;
    std::atomic<int32_t> m_linkGuard{0};
    /// Set by the listeners of the crossover settings (on any thread); the next block rebuilds.
    std::atomic<bool> m_crossoverChanged{false};
    std::vector<uint32_t> m_bandMidiChannelMasks;

    YAnalogCrossover m_analogCrossover;
    std::vector<std::unique_ptr<YAnalogCrossoverState>> m_analogCrossoverStates;
    std::unique_ptr<YLinearPhaseDesigner> m_linearPhase;
    std::vector<std::vector<YFFTConvolverState>> m_linearPhaseStates;
    YLevelCrossover m_levelCrossover;
    YPanoramaCrossover m_panoramaCrossover;
    YSpectralDesigner m_spectral;
    std::vector<std::unique_ptr<YAudioPlugin>> m_bandPlugins;
    YXMLNode m_bandTemplate;
    std::unique_ptr<YAudioPlugin> m_masterPlugin;
    YMBAnalyzer m_analyzer;
    YBandDelays m_bandAlignDelays;
    YBandDelays m_bandDryDelays;
    /// The longest delay the band lines hold without allocating, and whether a band's dry signal
    /// waits for its latency now.
    int32_t m_bandDelayRoom = 0;
    bool m_bandDryDelayed = false;

    Previous m_previous;
    /// Block scratch sized at set-up for the longest sub-block: sums, band inputs and band
    /// outputs (frames each per bus and channel), the level block and the delayed dry block.
    YAlignedBuffer<float> m_work;
    YAlignedBuffer<float> m_levels;
    YAlignedBuffer<float> m_dryScratch;
    int32_t m_scratchFrames = 0;
    int32_t m_scratchChannels = 0;
    /// The bands' combined gain reduction of the sub-block, two channels.
    YAlignedBuffer<float> m_gainReduction;
    bool m_gainReductionReported = false;
};
