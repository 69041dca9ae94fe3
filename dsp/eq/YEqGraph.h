#pragma once

#include "dsp/eq/EqBand.h"
#include "dsp/eq/EqResponseCopy.h"
#include "dsp/eq/YEqBandParameterSet.h"
#include "dsp/eq/YGraphAreaList.h"
#include "graphics/raster/YBitmap.h"
#include "kernels/filters/YBiquadFilter.h"
#include "runtime/events/YEvent.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class YCriticalSection;
class YParameter;
struct YStoreContext;

/// One designed filter section of an equalizer: the section, the channels it acts on (left for
/// even-numbered channels, right for odd-numbered ones) and the band that made it (none for the
/// listen band-pass).
struct EqStage
{
    YBiquadFilter filter;
    uint8_t left = 0;
    uint8_t right = 0;
    const EqBand* band = nullptr;
};

/// The argument of an equalizer's change event: the band parameter that changed, or null after a
/// cascade update.
struct YEqChangeArgs : YEventArgs
{
    const void* parameter = nullptr;
};

/// A small parametric equalizer: a fixed number of bands, a high-pass and a low-pass cascade, and
/// the list of filter stages that the audio path runs. X is the decimal logarithm of the frequency
/// in Hz over log10(20)..log10(20000), Y the gain in dB over -24..24.
///
/// The model is edited from the host or GUI thread (bands, cutoffs, listen state) and run on the
/// audio thread: edits set the recompute flag, and whoever processes next runs Update before using
/// the stages. An owner-supplied lock, when there is one, is held while the stages are rebuilt.
///
/// Calling order: set the band count, CreateBands, point the cutoff values, Setup at every rate or
/// channel change, Update when the recompute flag is found set; then run the stages and cascades.
class YEqGraph
{
public:
    static constexpr double kMinX = 1.3010299956639813;
    static constexpr double kMaxX = 4.301029995663981;
    static constexpr double kMinY = -24.0;
    static constexpr double kMaxY = 24.0;
    /// Sections of each cutoff cascade.
    static constexpr int32_t kCascadeSections = 10;
    /// Highest slope number: ten second-order sections, 120 dB per octave.
    static constexpr int32_t kMaxSlope = 11;
    /// Highest band order a design takes: order + 1 sections per band at most.
    static constexpr int32_t kMaxOrder = 15;
    /// Band icons: band k shows icon k; bands from this number on have none.
    static constexpr int32_t kIconCount = 32;

    /// No bands, sample rate 0 (not prepared), recompute flag set; pair holders of both cascades
    /// are made here. Allocates.
    YEqGraph();
    virtual ~YEqGraph();

    YEqGraph(const YEqGraph&) = delete;
    YEqGraph& operator=(const YEqGraph&) = delete;

    /// Stores the channel count and rate, remembers every band's current values and sets the
    /// recompute flag.
    virtual void Setup(int32_t channelCount, double sampleRate) noexcept;

    /// Redesigns the cutoff cascades from the cutoff values (none while a listen mode holds), then
    /// posts the change event. Audio thread; never allocates once the event is warm, waits only for
    /// the brief event-list changes of other threads.
    virtual void Update();

    /// The full rebuild of this form of the model (Update here); the display runs it when it finds
    /// the recompute flag set, under the lock.
    virtual void Rebuild() { Update(); }

    /// The audio thread's rebuild: when the recompute flag is set and the lock can be taken without
    /// waiting, clears the flag and runs Rebuild under it. While another thread holds the lock the
    /// previous stages stay and the flag stays set for the next block. Returns false then.
    /// Audio thread; never waits.
    bool RebuildIfDue();

    /// Copies what a display evaluates for one channel (its parity picks the stages' channel
    /// switch): for the sum curve (band null) every stage of a band that is not muted and the
    /// cutoff cascades; for a band's own curve, while the band is on and not muted, only its
    /// stages. The combination mode counts while the parallel flag is set. The caller holds the
    /// lock. GUI thread; allocates only when the copy grows.
    virtual void CopyResponse(EqResponseCopy& copy, int32_t channel, const EqBand* band) const;

    /// Whether a band has a width that the graph shows and drags: every type but the one-pole
    /// low-pass and high-pass.
    virtual bool BandHasWidth(const EqBand& band) const noexcept;
    /// Whether a band has a level-dependent gain that the graph shows and drags: none here.
    virtual bool BandHasDynamicGain(const EqBand&) const noexcept { return false; }

    /// The host-visible parameters of a band (null beyond them, or before they exist), through
    /// which an edit in the editor reaches the host.
    virtual YParameter* BandParameter(int32_t band, int32_t k) noexcept;

    /// The dB range the response curves show: -r..r (r the value behind m_displayRange, 24 dB
    /// without one) while m_symmetricRange is set, else m_lowerLimit..m_upperLimit.
    void DisplayRange(double& low, double& high) const noexcept;

    /// Posts one change notification carrying parameter when the change event has handlers,
    /// folded into the one still waiting (`YEvent::PostLatest`), so that a burst of changes gives
    /// one. Any thread; takes no lock, never allocates.
    void PostChanged(const void* parameter) noexcept;

    /// Makes the band list hold exactly the band count (new bands from NewBand, bands beyond it
    /// deleted) and, when it made bands or reset is set, lays them out as the defaults: with 3
    /// bands a low shelf at 200 Hz and a high shelf at 10 kHz at -3 dB, a peak near 1414 Hz at
    /// +3 dB, all of width 0.9 and off; otherwise every band reset (ResetBand), evenly spread in X
    /// with gain 0, only the middle one on, the outer ones shelves (ShelfType). Always remembers
    /// every band's values, reserves the stage list for every band's largest design and binds the
    /// band parameters (BindParameters). Allocates.
    void CreateBands(bool reset = true);

    /// Appends the stages of one band from its remembered X, Y and width: its own type at
    /// 10^X x the frequency scale Hz, limited to 20 .. rate/2 - 1, gain Y x depth and
    /// Q 20 - 19.95 x width^(1/4); the low-pass, high-pass, band-pass and notch types repeat the
    /// section order + 1 times; peaks and shelves add their harmonic sections. Audio thread; never
    /// waits, allocates only when the stage list outgrows what CreateBands reserved.
    void AppendBandStages(const EqBand& band, double depth);

    /// Saves the bands as "point" children of the context's node, or loads them: child k loads
    /// band k, bands without a child are switched off, and every band is limited to the X and Y
    /// ranges.
    void StoreBands(const YStoreContext& context);

    /// Stores or loads the graph settings on the context's node: the bands in "Graph", the areas in
    /// "Areas", then "AutoListenEnabled", the high-pass "HighPassF" and "HighPassType" and the
    /// low-pass "LowPassF" and "LowPassType" (each pair only when its values exist; a type is
    /// written always, a frequency when it is not at its end). Loading first lays the bands out
    /// anew, all off, so a band the document does not hold ends off at its default place; an
    /// unknown or empty type loads as slope 2, an absent one leaves the slope. Finally every band
    /// is remembered, the parameters rebound and the recompute flag set. Main thread; allocates.
    void SerializeGraph(const YStoreContext& context);

    /// The stored text of a high-pass or low-pass slope ("Off", "HP 6" ... "HP 120"), or null
    /// beyond the slopes this equalizer offers (m_slopeCount).
    const char* SlopeText(int32_t slope, bool highPass) const noexcept;
    /// The twelve slope texts of the high-pass or the low-pass, "Off" first.
    static const char* const* SlopeTexts(bool highPass) noexcept;
    /// The slope of a stored text, ignoring case; 2 ("HP 12", "LP 12") for a text that names none
    /// of the offered slopes.
    int32_t FindSlope(YStringRef text, bool highPass) const;

    /// True when the cutoff cascades and the band stages give way to a listen mode.
    bool ListenHolds() const noexcept;

    /// The stages in use.
    const EqStage* Stages() const noexcept { return m_stages.data(); }
    int32_t StageCount() const noexcept { return m_stageCount; }

    /// Band count, set by the owner before CreateBands.
    int32_t m_bandCount = 0;
    /// Slope choices of the cutoffs, "Off" included: 12 (up to "HP 120"), or fewer.
    int32_t m_slopeCount = kMaxSlope + 1;
    /// Bands may combine in parallel (m_combinationMode) instead of in series.
    uint8_t m_parallel = 0;
    /// The bands, m_bandCount of them after CreateBands.
    std::vector<std::unique_ptr<EqBand>> m_bands;
    /// The bands' icons, empty until the owner draws them.
    YBitmap m_icons[kIconCount];
    /// Listen state: band solo ("AutoListenEnabled"), width listen, band being edited (-1 none),
    /// the listen switch with its frequency (Hz) and height (0..1).
    uint8_t m_bandSolo = 0;
    uint8_t m_widthListen = 0;
    int32_t m_editedBand = -1;
    uint8_t m_listen = 0;
    double m_listenFrequency = 1000.0;
    double m_listenHeight = 0.5;
    /// Multiplies every band frequency in the design.
    double m_frequencyScale = 1.0;
    /// Owner-supplied lock of the stages, or null.
    YCriticalSection* m_lock = nullptr;
    /// Below 1: not prepared.
    double m_sampleRate = 0.0;
    int32_t m_channelCount = 1;
    /// 0 serial, 1 averaged parallel sum, 2 plain parallel sum (only while m_parallel is set).
    int32_t m_combinationMode = 0;
    /// Multiplies every band gain; at 1e-10 or below no band stage is made.
    float m_depth = 1.0f;
    uint8_t m_highPassOn = 0;
    uint8_t m_lowPassOn = 0;
    YBiquadFilter m_highPass[kCascadeSections];
    int32_t m_highPassCount = 0;
    YBiquadFilter m_lowPass[kCascadeSections];
    int32_t m_lowPassCount = 0;
    /// Cutoff values owned by the owner: frequencies as decimal logarithms of Hz, slope numbers
    /// (0 none, 1 one first-order section, n >= 2 n - 1 second-order sections). Null: no cutoff.
    double* m_highPassFrequency = nullptr;
    double* m_lowPassFrequency = nullptr;
    int32_t* m_highPassSlope = nullptr;
    int32_t* m_lowPassSlope = nullptr;
    /// Whether the last rebuild met a band that is not on both of two or more channels.
    uint8_t m_reportChannelDifference = 1;
    uint8_t m_channelDifference = 0;
    /// Raised by every stage rebuild for the display.
    uint8_t m_displayDirty = 0;
    /// The dB range of the response curves (DisplayRange).
    uint8_t m_symmetricRange = 1;
    const double* m_displayRange = nullptr;
    int32_t m_lowerLimit = -60;
    int32_t m_upperLimit = 20;
    /// The named frequency areas the graph shows.
    YGraphAreaList m_areas;
    /// The host-visible parameters of the bands, bound to them by CreateBands.
    YEqBandParameterSet m_parameters;
    /// The stages must be rebuilt before they are next used; set from any thread.
    std::atomic<uint8_t> m_recompute{1};
    /// Posted after every cascade update and band parameter change.
    YEvent<YEqChangeArgs> m_onChanged;

protected:
    /// The stage list (only the first m_stageCount entries are current) and its count.
    std::vector<EqStage> m_stages;
    int32_t m_stageCount = 0;

    /// Appends one stage and returns it (zeroed filter, no band).
    EqStage& AppendStage();

    /// A new band of this equalizer's kind.
    virtual std::unique_ptr<EqBand> NewBand() const;
    /// A band of the default layout before it is placed: its defaults, order 0.
    virtual void ResetBand(EqBand& band) const;
    /// The type of the layout's low shelf (first band) or high shelf (last band).
    virtual int32_t ShelfType(bool high) const noexcept;
    /// Points the band parameters at the bands.
    virtual void BindParameters();

private:
    void UpdateCascades();
    void DesignCascade(YBiquadFilter* sections, int32_t& count, int32_t slope, double frequency, bool highPass);
};
