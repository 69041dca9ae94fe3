#pragma once

#include "foundation/core/YReadWriteLock.h"
#include "foundation/core/YRelaxed.h"
#include "foundation/text/YString.h"
#include "generators/audio/YAudioBuffer.h"
#include "generators/envelopes/YEnvelope.h"
#include "generators/envelopes/YEnvelopeCurve.h"
#include "presets/YPresetManager.h"
#include "presets/YStoredPresetable.h"
#include "generators/generator/YGeneratorHarmonicsBlock.h"
#include "generators/generator/YGeneratorShapeBlock.h"
#include "kernels/spectral/YSmoothingKernel.h"
#include "runtime/events/YEvent.h"
#include "runtime/events/YEventArgs.h"

#include <atomic>
#include <cstdint>

class YGeneratorPitchFinder;
class YSignalGenerator;
struct YStoreContext;

/// The settings whose edits a generator tells apart: each has a change event of its own, which an
/// editor raises after it changed the edited value, so that the other listeners of the generator
/// (the host parameters that publish it, other views) hear of the edit. The indexed ones carry the
/// index of the changed entry.
enum class YGeneratorSetting : int32_t
{
    Shape,
    EnvelopeDepth,
    StepDepth,
    Smoothness,
    Phase,
    Skew,
    FullSkew,
    Halve,
    Invert,
    Depth,
    Scale,
    Offset,
    Magnitudes,
    Phases,
    /// Indexed: 0 for harmonic 2.
    HarmonicLevel,
    HarmonicPhase,
    /// Indexed by the step.
    StepValues,
    StepShapes,
    Harmonicity,
    Slope,
    Fullness,
    FundamentalMinimum,
    SampleRatio,
    Sharpen,
    Noise,
    Clean,
    Compress,
    Harmonize,
    Count
};

/// The argument of a generator's events: the generator that changed; for a setting's change event
/// also the setting and, for the indexed ones, the entry (-1 otherwise).
struct YSignalGeneratorEventArgs : YEventArgs
{
    YSignalGenerator* generator = nullptr;
    YGeneratorSetting setting = YGeneratorSetting::Count;
    int32_t index = -1;
};

/// What plays or shows a generator: refreshed when one of the generator's parameters asks for it.
class YSignalGeneratorOwner
{
public:
    /// Re-reads the generator's settings after one of its parameters moved.
    virtual void RefreshGenerator(YSignalGenerator& generator) = 0;

protected:
    ~YSignalGeneratorOwner() = default;
};

/// Renders one cycle of a periodic shape into a table of 8192 floats T[0] .. T[8191] with three
/// guard points beside them, T[-1] before and T[8192], T[8193] after, so that interpolating readers
/// never test the ends. "Normal" mode (0) morphs the built-in wave tables and mixes in the step
/// sequence and a custom single-cycle sample before a chain of shape operations; "Harmonics" mode
/// (1) synthesises the cycle from up to 256 harmonic magnitudes and phases, generated from settings
/// or analysed from a sample. Editors and stores write the edited blocks; `ApplyPendingSettings`
/// hands them to the active blocks that `Update` renders under the generator's lock.
class YSignalGenerator : public YStoredPresetable
{
public:
    /// Points in one period of the table.
    static constexpr int32_t kTableSize = 8192;
    static constexpr int32_t kModeNormal = 0;
    static constexpr int32_t kModeHarmonics = 1;
    static constexpr int32_t kMaxStepItems = YGeneratorShapeBlock::kItems;
    /// The largest step type: step type t reads the step curve of shape number 16 + t.
    static constexpr int32_t kMaxStepType = 36;
    /// Frames a sample file for the analysis may hold (about 23 minutes at 48 kHz).
    static constexpr int64_t kMaxSampleFileBytes = YAudioBuffer::kMaxRegularFileBytes;

    /// A generator with every setting at its default and the "Sine" cycle rendered.
    YSignalGenerator();
    ~YSignalGenerator() override;
    YSignalGenerator(const YSignalGenerator&) = delete;
    YSignalGenerator& operator=(const YSignalGenerator&) = delete;

    /// After a preset was applied: asks the owner or the editors for a render with the harmonics
    /// regenerated.
    void OnPresetChanged() override;
    /// The preset bar's randomize request: in "Harmonics" mode new generation settings and Seed,
    /// the edited harmonics regenerated and made active; nothing in another mode.
    void OnRandomize();
    /// Moves the edited harmonics' generation settings by random amounts: at amount 1 (within
    /// 1e-10) every setting and Seed are drawn anew, each post-processing step off half the time
    /// ("Sharpen" off is -1); a smaller amount moves each setting by up to the amount either way,
    /// within its range, and keeps Seed. Neither the harmonics nor the table change.
    void Randomize(double amount);

    /// T[0]; T[-1] and T[8192], T[8193] are readable beside it.
    const float* Table() const noexcept { return m_table; }
    /// The points for writing a new shape; call SetGuardPoints after every change. The table no
    /// longer counts as the render of the settings: the next `UpdateIfStale` renders.
    float* EditTable() noexcept
    {
        m_renderedKey.valid = false;
        return m_cycle + 1;
    }
    /// What the shape kernels receive: a reference to the pointer to T[0], followed when they start.
    const float* const* TableReference() const noexcept { return &m_table; }
    /// Sets the guard points after a rebuild: for a periodic shape T[-1] = T[8191], T[8192] = T[0]
    /// and T[8193] = T[1]; otherwise T[-1] = T[0] and T[8192] = T[8193] = T[8191].
    /// Never allocates, never waits.
    void SetGuardPoints(bool periodic) noexcept;

    /// Marks the settings changed: the changed flag 1 and the rebuild flag as given. Audio thread;
    /// never allocates, never waits.
    void MarkChanged(bool rebuild) noexcept
    {
        m_changed = 1;
        m_rebuild = rebuild ? 1 : 0;
    }
    uint8_t GetChangedFlag() const noexcept { return m_changed; }
    uint8_t GetRebuildFlag() const noexcept { return m_rebuild; }

    /// Posts the GUI-update event to the GUI queue when it has handlers, folded into the one still
    /// waiting (`YEvent::PostLatest`), so a stream of changes costs the GUI one update. Any
    /// thread; takes no lock, never allocates, never waits.
    void NotifyGUI() noexcept;
    YEvent<YSignalGeneratorEventArgs>& GuiUpdateEvent() noexcept { return m_guiUpdateEvent; }
    /// Posted (under the library-wide lock, once while pending) when a change made away from the
    /// audio thread asks the owner or the editors for a render.
    YEvent<YSignalGeneratorEventArgs>& RenderRequestedEvent() noexcept { return m_renderRequestedEvent; }
    /// The change event of one setting.
    YEvent<YSignalGeneratorEventArgs>& SettingEvent(YGeneratorSetting setting) noexcept
    {
        return m_settingEvents[static_cast<int32_t>(setting)];
    }
    /// Tells the setting's listeners that an editor changed it (index: the entry of an indexed
    /// setting), in the mode of the edit that caused it: posted through queue when the edit was
    /// posted, at once otherwise. GUI thread.
    void SettingChanged(YGeneratorSetting setting, int32_t index = -1, YEventQueue* queue = nullptr);
    /// An editor's change while the settings are published as host parameters: marks them
    /// changed (no rebuild) and posts the render request once while one is pending.
    void RequestUpdate();

    /// Re-renders the table from the active settings under the generator's lock, sets the guard
    /// points (wrapping with Interpolate10, holding the ends without), clears the changed flag and
    /// notifies the GUI. Throws "Could not acquire lock." when the lock refuses.
    void Update();
    /// Update, unless the table already is what a render would give: it renders only when the
    /// changed flag is set, the table was written otherwise (`EditTable`) or a render failed, or
    /// something a render reads moved since the last render (the active blocks, the settings,
    /// the curves' versions and ranges, the custom sample). Answers whether it rendered; a skip
    /// posts no GUI notice. Throws as Update.
    bool UpdateIfStale();
    /// The audio thread's form of Update: renders only when the generator's lock is free at once
    /// (and, in "Harmonics" mode, a work buffer of the shared transform) and answers whether it
    /// did; a busy lock or pool leaves the table and the changed flag as they are, for the next
    /// try. So does a curve whose lent lock an editor holds, and a "Normal" render whose smoothing has no storage yet (a generator makes it
    /// with its first smoothed render off the audio thread: `Update`). Posts no GUI notice (the
    /// owner's display update does).
    /// Audio thread; never waits; a "Harmonics" render never allocates.
    bool TryUpdate();
    /// True while the active settings ask for a smoothed "Normal" render and the smoothing has no
    /// storage yet: `TryUpdate` then renders nothing, and the owner's timer calls `Update`.
    bool AwaitsSmoothingRoom() const noexcept;
    /// Every setting to its default; with apply the edited settings become active and the table
    /// is rendered.
    void Reset(bool apply);
    /// Copies the edited settings blocks into the active ones (callers update afterwards).
    void ApplyPendingSettings() noexcept;
    /// Renders the edited settings into the caller's 8192 floats, without lock, guards or notice.
    void RenderPreview(float* table);

    /// "Normal" mode: renders the block into out (8192 floats); the block's Shape is clamped to
    /// 0..15 and its CustomSampleDepth set to 0 when no custom sample is present.
    void RenderShape(float* out, YGeneratorShapeBlock& block);
    /// Writes the step curve of the block's Items and the generator's step types, scaled by depth.
    void RenderStepSequence(const YGeneratorShapeBlock& block, float* out, double depth) const noexcept;
    /// The shape kernel of a shape type over count phases (0..1): type 0 reads the table behind
    /// holder (linearly, or by the cubic with flag), types 1..29 the morphing shapes at the width of
    /// sample i, widths[i >> shift] (0..1; shift 0 per sample, 30 one width for all), cubic when
    /// the low byte of flag is set. Other types write nothing. Never allocates, never waits.
    static void RenderShapeBlock(float* out, int32_t type, const float* const* holder, const float* phases,
                                 const float* widths, int32_t shift, int32_t count, int32_t flag) noexcept;
    /// "Harmonics" mode: the cycle of the first Count harmonics of the block.
    void RenderFromHarmonics(float* out, const YGeneratorHarmonicsBlock& block);
    /// Regenerates the block's magnitudes and phases from the analysed sample and the synthetic
    /// spectrum of its generation settings and Seed, then post-processes them.
    void RenderCustomSample(YGeneratorHarmonicsBlock& block);
    /// Analyses an 8192-point cycle into 256 magnitudes and phases and switches to "Harmonics"
    /// mode with 256 harmonics (applied and updated).
    void AnalyzeCycle(const float* cycle, float* magnitudes, float* phases);
    /// Turns the current "Normal" cycle into "Harmonics" mode; nothing in another mode.
    void ConvertToHarmonics();
    /// Makes the buffer (resampled in place to 8192 frames) the custom single-cycle sample, its
    /// peak limited to 1. Throws "The specified sample is empty." for an empty buffer.
    void SetCustomSample(YAudioBuffer& buffer);
    /// Stops mixing in the custom sample (its samples are kept).
    void ClearCustomSample();
    /// Loads the audio file analysed by `AnalyzeSample`: regular files up to kMaxSampleFileBytes
    /// only, opened without waiting (a pipe never blocks) and checked on the opened file; samples
    /// that are not finite become 0. Any failure throws a `YException` and leaves the previous
    /// sample.
    void LoadSampleFile(const YString& path);
    /// Loads the file SampleFilePath names, as a loaded preset or window state asks: a file that
    /// cannot be loaded is ignored and keeps the previous sample; an empty path empties it.
    void ReloadSampleFile();
    /// Finds the pitch of the loaded sample with the given detector, averages SampleAveraging
    /// cycles from SamplePosition on and analyses them into the sample's harmonics; the outcome is
    /// told in AnalysisInfo().
    void AnalyzeSample(YGeneratorPitchFinder& pitch);

    /// Saves or loads every setting in the generator element (a preset node, a modulator's "Signal",
    /// an ADSR's "TremoloShape"): a load starts from the defaults, ends with the edited settings
    /// active and the table rendered. Stored counts outside what the tables hold are limited.
    /// Host or GUI thread; throws what the envelope and custom-sample stores throw. Presets run
    /// through it too.
    void Store(const YStoreContext& context) override;
    /// The shape operations, the transform curves and the custom sample (as a FLAC stream) in the
    /// generator element's "Operations" and "CustomSample"; also the advanced-settings preset store.
    void StoreShapeSettings(const YStoreContext& context);
    /// The harmonic count and the magnitude and phase arrays of the "Harmonics" element.
    void StoreHarmonics(const YStoreContext& context);
    /// The harmonics' generation settings and the analysed sample's harmonics; also the harmonics
    /// generator's preset store.
    void StoreSampleHarmonics(const YStoreContext& context);
    /// Makes the envelope the default generator shape: MinY -1 and the points (MinX, 0), (0.25, 1),
    /// (0.75, -1), (MaxX, 0), the ends fixed in x and y.
    static void ResetGeneratorEnvelope(YEnvelope& envelope);

    /// The generator's preset store (its current-preset record travels with the settings).
    YPresetManager& PresetManager() noexcept { return m_presetManager; }

    /// The text of the last sample analysis.
    const YString& AnalysisInfo() const noexcept { return m_analysisInfo; }
    /// The caption of a shape value ("Sine", "75% Sine, 25% Harmonics").
    static YString ShapeCaption(double shape);

    /// The owner refreshed by `RefreshOwner`; none by default.
    void SetOwner(YSignalGeneratorOwner* owner) noexcept { m_owner = owner; }
    /// Runs the owner's refresh; nothing without an owner.
    void RefreshOwner();
    /// Points rendering at an owner's lock (null: the generator's own).
    void SetLock(YLock* lock) noexcept { m_lock = lock != nullptr ? lock : &m_ownLock; }
    /// The lock renders run under: the owner's or the generator's own.
    YLock* GetLock() const noexcept { return m_lock; }

    // Settings (stored by the generator's settings store).
    int32_t Mode = kModeNormal;
    bool Normalize = true;
    bool Invert = false;
    bool Interpolate10 = true;
    bool InterpolateShapeChanges = true;
    bool Assignable = true;
    /// Whether editors draw the playing position: one switch for the process, which every load sets.
    static std::atomic<bool> ShowHighlightPosition;
    /// The playing position the owner writes and the editors draw; -1 for none.
    double HighlightPosition = -1.0;
    YGeneratorShapeBlock ActiveBlock;
    YGeneratorShapeBlock EditedBlock;
    YGeneratorHarmonicsBlock ActiveHarmonics;
    YGeneratorHarmonicsBlock EditedHarmonics;
    /// The drawn custom shape mixed in by EnvelopeDepth.
    YEnvelope Envelope;
    /// The time-axis transfer curve (identity 0..1) and the amplitude transfer curve (identity
    /// -1..1), each applied while its switch is on.
    YEnvelope Transform;
    YEnvelope AmplitudeTransform;
    bool TransformEnable = false;
    bool AmplitudeTransformEnable = false;
    int32_t StepItemCount = 8;
    int32_t StepTypes[kMaxStepItems] = {};
    bool StepBaseLowest = true;
    int32_t StepQuantization = 1;
    double Fundamental = 1.0;
    bool CustomSamplePresent = false;
    /// Written by SetCustomSample, Reset and the store only: each moves the revision that tells
    /// `UpdateIfStale` of a new sample.
    float CustomSample[kTableSize] = {};
    int32_t Count = 32;
    int64_t Seed = 0;
    double SamplePosition = 0.2;
    double SampleAveraging = 1.0;
    int32_t DetectionMode = 2;
    YString SampleFilePath;
    bool SampleAvailable = false;
    float SampleMagnitudes[YGeneratorHarmonicsBlock::kHarmonics] = {};
    float SamplePhases[YGeneratorHarmonicsBlock::kHarmonics] = {};
    YAudioBuffer SampleBuffer;
    YAudioBuffer CycleBuffer;
    bool RenderPending = false;
    bool ReanalysisPending = false;

    /// spanY / spanX and 8192 spanX / spanY of the last update.
    double SpanRatio() const noexcept { return m_spanRatio; }
    double SamplesPerSpan() const noexcept { return m_samplesPerSpan; }
    /// The fractional part of Shape used by the last "Normal" render.
    double MorphFraction() const noexcept { return m_morphFraction; }

private:
    /// The built forms of the three curves that one render reads, and the kernel of its smoothing.
    struct Curves
    {
        YEnvelopeCurve envelope;
        YEnvelopeCurve transform;
        YEnvelopeCurve amplitude;
        YSmoothingKernel smoother;
    };
    /// The "Normal" render with the given curves, rebuilt from the envelopes when they changed.
    /// With locksHeld the caller holds the envelopes' lent locks already.
    void RenderShapeWith(float* out, YGeneratorShapeBlock& block, Curves& curves, bool locksHeld = false);
    /// Update's work under the held lock: the table from the active settings, guard points, spans,
    /// and the changed flag cleared. Without wait (the audio thread's TryUpdate) it never waits
    /// nor allocates, and answers false, changing nothing, when the transform has no free work
    /// buffer.
    bool RenderTable(bool wait);
    /// The bytes of everything a render reads: equal keys render equal tables. A curve whose
    /// version is 0 rebuilds at every render, so its key never equals another.
    struct RenderKey
    {
        static constexpr int32_t kCapacity = 3072;
        unsigned char bytes[kCapacity];
        int32_t size = 0;
        bool valid = false;
    };
    /// The key of the settings as they stand; under the generator's lock, and with curveLocksHeld
    /// the curves' lent locks too (otherwise each is taken while its part is read). Without
    /// curveLocksHeld it throws what a refused lock throws; with them it never waits.
    void CaptureRenderKey(RenderKey& key, bool curveLocksHeld) const;
    /// RenderFromHarmonics; without wait false, out untouched, when no work buffer is free.
    bool RenderHarmonics(float* out, const YGeneratorHarmonicsBlock& block, bool wait) const;
    /// RenderCustomSample's work, under a lock the caller holds.
    void RegenerateHarmonics(YGeneratorHarmonicsBlock& block) const noexcept;
    /// The three envelopes at their defaults.
    void ResetCurves();
    /// Sets RenderPending (and ReanalysisPending as given) and posts the render request.
    void RequestRender(bool reanalyse);
    /// Stored counts limited to what the tables hold.
    void LimitCounts() noexcept;
    /// The update smoother's storage for the widest smoothing, once; under the generator's lock.
    /// Allocates.
    void PrepareSmoothing();

    const float* m_table;
    double m_spanRatio = 1.0;
    double m_samplesPerSpan = 8192.0;
    double m_morphFraction = 0.0;
    // One guard before, the period, two guards after.
    float m_cycle[kTableSize + 3];
    double m_spanX = 1.0;
    double m_spanY = 1.0;
    YLock* m_lock = nullptr;
    YPresetManager m_presetManager;
    // The curves of renders under the lock (Update), their smoothing kernel sized for the widest
    // smoothing by the first smoothed render (PrepareSmoothing); previews build their own.
    Curves m_curves;
    bool m_smoothingReady = false;
    // The key of the settings the table was last rendered from; not valid while none is.
    RenderKey m_renderedKey;
    uint64_t m_customSampleRevision = 0;
    YReadWriteLock m_ownLock;
    YString m_analysisInfo;
    // Set by the editor's and the audio thread's changes, read by the interface's timer.
    YRelaxed<uint8_t> m_changed = 0;
    YRelaxed<uint8_t> m_rebuild = 0;
    YSignalGeneratorOwner* m_owner = nullptr;
    YEvent<YSignalGeneratorEventArgs> m_guiUpdateEvent;
    YEvent<YSignalGeneratorEventArgs> m_renderRequestedEvent;
    YEvent<YSignalGeneratorEventArgs> m_settingEvents[static_cast<int32_t>(YGeneratorSetting::Count)];
};
