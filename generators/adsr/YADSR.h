#pragma once

#include "foundation/text/YString.h"
#include "generators/adsr/YADSRSettings.h"
#include "generators/adsr/YADSRStages.h"
#include "generators/adsr/YADSRVoice.h"
#include "generators/envelopes/YEnvelope.h"
#include "presets/YStoredPresetable.h"
#include "runtime/events/YEvent.h"
#include "runtime/events/YEventArgs.h"

#include <cstdint>
#include <memory>

class YLock;
class YSignalGenerator;
struct YStoreContext;

/// The argument of an ADSR's change events: the envelope that changed.
struct YADSREventArgs : YEventArgs
{
    class YADSR* adsr = nullptr;
};

/// The envelope generator: delay, attack, hold, decay, sustain and release stages, a tremolo on top
/// (free-running or synchronised to the tempo), optional drawn attack and release shapes, and stage
/// lengths that can be fitted to the tempo.
///
/// The owner binds its parameters to `stored` and `current`, sets the sample rate and its lock, and
/// calls Update before processing. Update lays the stages out on a sample axis and builds one curve
/// through them; each voice (YADSRVoice) copies that layout when it starts and is then advanced
/// once per block by Process.
///
/// Threads: Store and the preset operations run on the host or GUI thread and take no lock; Update
/// waits for the owner's lock. The audio thread uses TryUpdate, which keeps the previous layout when
/// the lock is busy, and NoteOn, NoteOff, Process and SetTempo, which take no lock.
class YADSR : public YStoredPresetable
{
public:
    /// Change events 0..13 follow the settings; 14 is the whole set, 15 the tempo.
    static constexpr int32_t kChangeEventCount = 16;
    static constexpr int32_t kSetChangedEvent = 14;
    static constexpr int32_t kTempoEvent = 15;
    /// Tempo-sync modes of the stage lengths ("ADSRTempoSync").
    static constexpr int32_t kStageSyncCount = 8;
    /// Tempo-sync modes of the tremolo ("TempoSync").
    static constexpr int32_t kTremoloSyncCount = 25;
    /// Points the stage layout holds at most; room for drawn shapes beyond it is kept as well.
    static constexpr int32_t kLayoutPoints = 8;
    static constexpr int32_t kReservedPoints = 64;

    YADSR();
    ~YADSR() override;
    YADSR(const YADSR&) = delete;
    YADSR& operator=(const YADSR&) = delete;

    /// After random settings were applied: one draw of the library's random generator; unless it
    /// is divisible by 3 the tremolo is switched off.
    void Randomize();

    /// The bidirectional store: keys written only where they differ from their defaults; a load
    /// ends with current = stored, needsUpdate set and an Update. Presets run through it too.
    void Store(const YStoreContext& context) override;

    /// Under the lock (waiting): lays the stages out from `current`, builds the curve and refreshes
    /// the tremolo rates. Throws "Could not acquire lock." when the lock refuses.
    void Update();
    /// The audio side's Update: tries the lock and, when it is busy, changes nothing and returns
    /// false (the previous layout stays). Audio thread; never waits; allocates nothing while the
    /// layout fits the reserved points.
    bool TryUpdate();
    /// Lays the stages and the control points out (see Update); the caller holds the lock.
    void BuildCurve(YADSRStages& stages, YEnvelope& envelope, const YADSRSettings& settings);
    /// Stores the tempo (beats per minute), re-lays the stages when it moved and stage sync is on,
    /// announces the change, and sets the tremolo rates. Audio thread; never allocates.
    void SetTempo(double newTempo);
    /// The length in seconds fitted to the tempo by the stage sync mode; unchanged without sync or
    /// when the tempo is not positive and finite.
    double SyncLength(double seconds) const noexcept;

    /// Starts or restarts the voice; offset is the sample offset in the current block. Audio thread.
    void NoteOn(YADSRVoice& voice, int32_t offset);
    /// Schedules the release of the voice. Audio thread; never allocates, never waits.
    void NoteOff(YADSRVoice& voice, int32_t offset, bool immediate) noexcept;
    /// The voice's level at its position, then the position advanced by step samples.
    /// Audio thread; never allocates, never waits.
    double Process(YADSRVoice& voice, double step) noexcept;

    /// The tremolo shape, created on first need; it and its curves render under the envelope's
    /// lock (the generator's own while the envelope has none).
    YSignalGenerator& TremoloShape();
    bool HasTremoloShape() const noexcept { return tremoloShape != nullptr; }
    /// Points the lock of the envelope, of the tremolo shape and its curves and of the drawn shapes.
    void SetLock(YLock* newLock) noexcept;
    YLock* GetLock() const noexcept { return lock; }

    /// Cycles per whole note of a tremolo sync index (0 for "Off").
    static double TremoloSyncFactor(int32_t index) noexcept;
    /// The names of the sync tables, in index order.
    static const char* const kStageSyncNames[kStageSyncCount];
    static const char* const kTremoloSyncNames[kTremoloSyncCount];

    YEvent<YADSREventArgs>& ChangeEvent(int32_t i) noexcept { return changeEvents[i]; }

    // ---- fields, named as the envelope's settings --------------------------------------------

    YADSRSettings current;
    YADSRSettings stored;
    YADSRStages stages;
    double sampleRate = 0.0;
    double tempo = 120.0;
    int32_t TempoSync = 0;
    YEnvelope workingEnvelope;
    bool CustomShape = false;
    YEnvelope attackEnvelope;
    YEnvelope releaseEnvelope;
    bool ImmediateRelease = true;
    bool TremoloInDecayStage = false;
    bool TremoloInReleaseStage = false;
    bool TremoloRandomPhase = false;
    bool TremoloBySustain = false;
    int32_t ADSRTempoSync = 0;
    /// Set when settings were loaded; the owner clears it and updates from the audio side.
    bool needsUpdate = false;
    /// Set by the envelope's parameters when one of them changed; the owner clears it and updates.
    bool settingsChanged = false;
    /// Host parameters of the envelope were registered by a parameter block.
    bool hasHostParameters = false;

private:
    /// The tremolo wave of a voice at phase p, in single precision.
    float TremoloWave(double phase) const noexcept;
    void UpdateLocked();
    void ResetCustomShapes();
    /// Points the tremolo shape and its three curves at the envelope's lock.
    void LendLockToTremolo() noexcept;
    void SetTremoloRates();

    YLock* lock = nullptr;
    std::unique_ptr<YSignalGenerator> tremoloShape;
    /// The release shape scaled onto the sample axis, kept between layouts.
    YEnvelope m_releaseScratch;
    YEvent<YADSREventArgs> changeEvents[kChangeEventCount];
};
