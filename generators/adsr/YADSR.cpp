/*
 * Lays the stages of an envelope out on a sample axis, draws one curve through them and steps
 * voices along it. Update and TryUpdate run BuildCurve, turn its points into stages.curve, then
 * refresh the tremolo rates, which depend on the tremoloActive flag BuildCurve has just set.
 * NoteOn copies that layout into the voice, so a later rebuild does not touch notes already
 * sounding. NoteOff only schedules a release; Process counts it down, jumps to the release segment
 * and scales that segment to the level the voice had. The sample rate has to be set before an
 * update gives usable stage lengths.
 */
#include "generators/adsr/YADSR.h"

#include "foundation/core/YGlobalRandom.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/core/YTryLock.h"
#include "generators/generator/YSignalGenerator.h"
#include "runtime/events/YEventQueue.h"

#include <algorithm>
#include <cmath>

namespace
{

// One tolerance serves seconds, levels, sample positions and tempo alike, so changing it moves the
// thresholds of all those comparisons.
constexpr double kTolerance = 1e-10;
constexpr double kTremoloThreshold = 0.00001;
// Levels under this count as silent: BuildCurve and Process do not divide by them when matching a
// release to the level before it.
constexpr double kLevelFloor = 0.00001;
/// Length of the sustain landing zone in seconds.
constexpr double kLandingZone = 0.05;

} // namespace

// The index is the ADSRTempoSync mode SyncLength branches on (1 to 4 fit by octaves, 5 to 7 round
// up to a grid), and Store writes the text into documents, so neither order nor spelling can
// change freely.
const char* const YADSR::kStageSyncNames[YADSR::kStageSyncCount] = {
    "Off", "Straight", "Straight & Triplets (4)", "Straight & Triplets (8)", "Straight & Triplets (16)",
    "1/16", "1/8", "1/4"};

// Straight and triplet entries alternate from index 1; TremoloSyncFactor relies on this to compute
// the factor from the index alone.
const char* const YADSR::kTremoloSyncNames[YADSR::kTremoloSyncCount] = {
    "Off",  "32",    "32 T",  "16",  "16 T",  "8",    "8 T",    "4",    "4 T",
    "2",    "2 T",   "1",     "1 T", "1/2",   "1/2 T", "1/4",   "1/4 T", "1/8",
    "1/8 T", "1/16", "1/16 T", "1/32", "1/32 T", "1/64", "1/64 T"};

namespace
{

/// Halves d while it exceeds the length, then doubles it until it reaches the length.
double FitByOctaves(double d, double length) noexcept
{
    // The result is the smallest octave of d that is not below length, within the tolerance: d =
    // 0.5 with length = 0.3 goes 0.5, 0.25, 0.5. d must be positive and length not negative, or a
    // loop would never end; SyncLength filters out other values first.
    while (d > length)
        d *= 0.5;
    while (d < length - kTolerance)
        d *= 2.0;
    return d;
}

/// A point of the stage layout: default type, LockSides and Proportional cleared.
YEnvelopePoint LayoutPoint(double x, double y, double curvature, double smoothLeft, double smoothRight) noexcept
{
    YEnvelopePoint point(x, y, curvature);
    point.flags = static_cast<uint8_t>(point.flags & ~(YEnvelopePoint::kLockSides | YEnvelopePoint::kProportional));
    point.SmoothX1 = smoothLeft;
    point.SmoothX2 = smoothRight;
    return point;
}

} // namespace

YADSR::YADSR() : tremoloShape(std::make_unique<YSignalGenerator>())
{
    current = stored;
    workingEnvelope.ReservePoints(kReservedPoints);
    m_releaseScratch.ReservePoints(kReservedPoints);
    ResetCustomShapes();
    LendLockToTremolo();
}

YADSR::~YADSR() = default;

void YADSR::ResetCustomShapes()
{
    attackEnvelope.SetRangeX(0.0, 1.0);
    attackEnvelope.Reset(0.0, 0.5);
    attackEnvelope.InsertPoint(attackEnvelope.PointCount() > 0 ? 1 : 0, YEnvelopePoint(0.5, 1.0, 0.0));
    releaseEnvelope.SetRangeX(0.0, 1.0);
    releaseEnvelope.Reset(1.0, 0.0);
}

void YADSR::SetLock(YLock* newLock) noexcept
{
    lock = newLock;
    attackEnvelope.SetLock(newLock);
    releaseEnvelope.SetLock(newLock);
    LendLockToTremolo();
}

void YADSR::LendLockToTremolo() noexcept
{
    if (!tremoloShape)
        return;
    // Its renders and the builds of its curves are serialised with the owner's preparation and
    // the audio side's reads; without an owner's lock the generator keeps its own.
    YSignalGenerator& g = *tremoloShape;
    g.SetLock(lock);
    // The lock is read back from the generator after SetLock, so the curves share whichever lock
    // it ended up with.
    for (YEnvelope* envelope : {&g.Envelope, &g.Transform, &g.AmplitudeTransform})
        envelope->SetLock(g.GetLock());
}

YSignalGenerator& YADSR::TremoloShape()
{
    if (!tremoloShape)
    {
        tremoloShape = std::make_unique<YSignalGenerator>();
        LendLockToTremolo();
    }
    return *tremoloShape;
}

double YADSR::TremoloSyncFactor(int32_t index) noexcept
{
    if (index < 1 || index >= kTremoloSyncCount)
        return 0.0;
    const int32_t k = index - 1;
    // Index 15 ("1/4") gives k = 14 and 2^(7 - 5) = 4 cycles per whole note; its triplet, index
    // 16, gives 6.
    const double factor = std::ldexp(1.0, k / 2 - 5);
    return (k & 1) != 0 ? factor * 1.5 : factor;
}

double YADSR::SyncLength(double seconds) const noexcept
{
    const int32_t mode = ADSRTempoSync;
    // Without a positive, finite tempo no beat exists to fit to: the length stays in seconds.
    if (mode <= 0 || !(tempo > 0.0) || !std::isfinite(tempo) || !std::isfinite(seconds))
        return seconds;
    const double beat = 60.0 / tempo;
    if (mode <= 4)
    {
        if (seconds <= 0.0)
            return 0.0;
        if (mode == 1)
            return FitByOctaves(beat, seconds);
        // At 120 bpm the beat is 0.5 s, so mode 3 has a base of 0.333 s. A length of 0.3 s becomes
        // 0.333, 0.4 s lies above the base and takes the straight 0.5, and 0.1 s takes half the
        // base, 0.167.
        const double base = beat * (mode == 2 ? 4.0 / 3.0 : (mode == 3 ? 2.0 / 3.0 : 1.0 / 3.0));
        if (seconds > base + kTolerance)
            return FitByOctaves(beat, seconds);
        if (seconds - kTolerance > base * 0.5)
            return base;
        return FitByOctaves(base * 0.5, seconds);
    }
    // These modes round up to a multiple of the grid: at 120 bpm mode 5 has a grid of 0.125 s, so
    // 0.3 s becomes 0.375 s. Zero stays zero.
    const double grid = mode == 5 ? beat * 0.25 : (mode == 6 ? beat * 0.5 : beat);
    return std::ceil(seconds / grid) * grid;
}

void YADSR::BuildCurve(YADSRStages& layout, YEnvelope& envelope, const YADSRSettings& s)
{
    // UpdateLocked gets here with the lock already held, so the lock must allow the same thread to
    // take it again.
    YScopedLock hold(lock);
    const double rate = sampleRate;
    const double attack = SyncLength(s.Attack) * rate;
    const double release = SyncLength(s.Release) * rate;

    if (!CustomShape)
    {
        layout.delayEnd = SyncLength(s.Delay) * rate;
        layout.attackEnd = layout.delayEnd + attack;
        // A hold that is switched on lasts at least a thousandth of the attack, which keeps its
        // point apart from the peak.
        const double holdLength = s.Hold - kTolerance <= 0.0 ? 0.0 : std::max(0.001 * attack, SyncLength(s.Hold) * rate);
        layout.holdEnd = layout.attackEnd + holdLength;
        layout.decayEnd = std::max(layout.holdEnd + SyncLength(s.Decay) * rate, 1.0);
        layout.sustainEnd = layout.decayEnd + SyncLength(kLandingZone) * rate;
        layout.releaseEnd = layout.sustainEnd + release;

        envelope.DeleteAllPoints();
        envelope.BumpVersion();
        // A point carries the curvature of the segment that starts at it; this one has the
        // attack's because the attack starts here when there is no delay.
        envelope.AddPoint(LayoutPoint(0.0, 0.0, -s.AttackShape, 0.0, 0.0));
        if (layout.delayEnd > 0.0)
            envelope.AddPoint(LayoutPoint(layout.delayEnd, 0.0, -s.AttackShape, s.Smoothing, s.Smoothing));
        envelope.AddPoint(LayoutPoint(layout.attackEnd, 1.0, s.DecayShape, s.Smoothing, s.Smoothing));
        if (layout.attackEnd < layout.holdEnd - kTolerance)
            envelope.AddPoint(LayoutPoint(layout.holdEnd, s.HoldLevel, s.DecayShape, s.Smoothing, s.Smoothing));
        // When hold level and sustain are both 1, the line from the peak to the landing zone is
        // already flat and needs no point here.
        if (std::fabs(s.Sustain - 1.0) >= kTolerance || std::fabs(s.HoldLevel - 1.0) >= kTolerance)
            envelope.AddPoint(LayoutPoint(layout.decayEnd, s.Sustain, 0.0, s.Smoothing, 0.0));
        envelope.AddPoint(LayoutPoint(layout.sustainEnd - kTolerance, s.Sustain, s.ReleaseShape, 0.0, 0.0));
        // With a sustain of zero the release segment would be flat at zero, and a note released
        // during its attack would have nothing to scale. Starting at 0.5 gives Process an anchor:
        // a release from level 0.8 gets a gain of 1.6 and begins at 0.8.
        if (s.Sustain < kLevelFloor)
            envelope.AddPoint(LayoutPoint(layout.sustainEnd, 0.5, s.ReleaseShape, 0.0, 0.0));
        envelope.AddPoint(LayoutPoint(layout.releaseEnd, 0.0, 0.0, 0.0, 0.0));
        envelope.SetRangeX(0.0, layout.releaseEnd);
    }
    else
    {
        layout.delayEnd = 0.0;
        layout.attackEnd = std::max(attack, 1.0);
        layout.holdEnd = layout.attackEnd;
        layout.decayEnd = layout.attackEnd;
        layout.sustainEnd = layout.decayEnd + kLandingZone * rate;
        layout.releaseEnd = layout.sustainEnd + release;

        attackEnvelope.BumpVersion();
        envelope = attackEnvelope;
        envelope.ScaleX(layout.attackEnd, true);
        envelope.SetRangeX(0.0, layout.releaseEnd);

        releaseEnvelope.BumpVersion();
        YEnvelope& tail = m_releaseScratch;
        tail = releaseEnvelope;
        tail.ScaleX(release, true);
        tail.Move(layout.sustainEnd, 0.0, false);
        // The drawn release is stretched vertically so its first value meets the last value of the
        // drawn attack, unless either is close to silence.
        if (envelope.PointCount() > 0 && tail.PointCount() > 0)
        {
            const double first = tail.Point(0).y;
            const double last = envelope.Point(envelope.PointCount() - 1).y;
            if (first >= kLevelFloor && last >= kLevelFloor)
                tail.Scale(last / first, true);
        }
        tail.FitValuesToRange(true);
        for (int32_t i = 0; i < tail.PointCount(); ++i)
            envelope.AddPoint(tail.Point(i));
        envelope.Normalize();
    }

    layout.tremoloActive = s.Tremolo > kTremoloThreshold;
    layout.fadeOutStep = 1.0 / std::max(release, 1.0);
    envelope.BumpVersion();
}

void YADSR::UpdateLocked()
{
    BuildCurve(stages, workingEnvelope, current);
    stages.curve.Build(workingEnvelope, true, true);
    // Passing the unchanged tempo skips the event and the re-layout in SetTempo, leaving only the
    // refresh of the tremolo rates.
    SetTempo(tempo);
}

void YADSR::Update()
{
    YScopedLock hold(lock);
    UpdateLocked();
}

bool YADSR::TryUpdate()
{
    if (lock == nullptr)
    {
        UpdateLocked();
        return true;
    }
    const YTryLock hold(*lock);
    if (!hold.Held())
        return false;
    UpdateLocked();
    return true;
}

void YADSR::SetTempo(double newTempo)
{
    const double old = tempo;
    // Stored before TryUpdate, because SyncLength reads it and because the nested SetTempo call
    // must see no difference, or it would recurse.
    tempo = newTempo;
    if (std::fabs(old - newTempo) >= kTolerance)
    {
        // The stage lengths follow the tempo; a busy lock leaves the update to the next block.
        if (ADSRTempoSync != 0 && !TryUpdate())
            needsUpdate = true;
        YADSREventArgs args;
        args.adsr = this;
        changeEvents[kTempoEvent].PostLatest(&YEventQueue::GetGlobal(), args);
    }
    SetTremoloRates();
}

void YADSR::SetTremoloRates()
{
    // Without a sample rate (before the owner's set-up) the tremolo waits, neutral.
    if (!stages.tremoloActive || !(sampleRate > 0.0))
    {
        stages.fadeInStep = 1.0;
        stages.fadeOutStep = 1.0;
        stages.tremoloStep = 0.0;
        stages.tremoloDepth = 0.0;
        return;
    }
    const YADSRSettings& s = current;
    // The factor counts cycles per whole note, which lasts 240 / tempo seconds: factor 4 at 120
    // bpm is 2 Hz. The free rate is log10 of hertz.
    if (tempo >= 0.0 && TempoSync != 0)
        stages.tremoloStep = TremoloSyncFactor(TempoSync) * tempo / (240.0 * sampleRate);
    else
        stages.tremoloStep = std::pow(10.0, s.TremoloRate) / sampleRate;
    stages.tremoloDepth = TremoloBySustain ? s.Tremolo * s.Sustain : s.Tremolo;
    // A random start phase can begin anywhere on the wave, so a fade-in of at least 20 ms keeps it
    // from jumping in at full depth.
    const double fadeIn = TremoloRandomPhase ? std::max(s.TremoloFadeIn, 0.02) : s.TremoloFadeIn;
    stages.fadeInStep = 1.0 / std::max(fadeIn * sampleRate, 1.0);
}

void YADSR::Randomize()
{
    if (YGlobalRandom::Next() % 3 != 0)
    {
        stored.Tremolo = 0.0;
        current.Tremolo = 0.0;
        // Clearing the flag here silences the tremolo for the next NoteOn without a rebuild;
        // running voices keep their own copy.
        stages.tremoloActive = false;
    }
}

float YADSR::TremoloWave(double phase) const noexcept
{
    const float* table = tremoloShape->Table();
    const double u = phase * YSignalGenerator::kTableSize;
    const double whole = std::trunc(u);
    // Phases grow without being wrapped, so the mask does it, which needs a power-of-two table
    // size. Since i + 1 is read too, the table must hold one extra entry after the last.
    const int32_t i = static_cast<int32_t>(static_cast<int64_t>(whole) & (YSignalGenerator::kTableSize - 1));
    const float f = static_cast<float>(u - whole);
    return table[i] + (table[i + 1] - table[i]) * f;
}

void YADSR::NoteOn(YADSRVoice& voice, int32_t offset)
{
    voice.stages = stages;
    const YADSRStages& layout = voice.stages;
    // A negative position is a wait: Process returns 0 and counts up until the note's sample
    // offset is reached.
    double start = -static_cast<double>(offset);
    if (layout.delayEnd < 1.0 && !voice.finished)
    {
        if (voice.position >= layout.releaseEnd || voice.position <= -1e10)
            start = -static_cast<double>(offset);
        else if (voice.position < layout.holdEnd)
            start = std::max(-static_cast<double>(offset), voice.position);
        else
        {
            // The new attack continues from the level the voice has now.
            const double level = Process(voice, 0.0);
            YEnvelopeCurve& curve = voice.stages.curve;
            const auto bisect = [&](int32_t halvings) {
                double lo = layout.delayEnd;
                double hi = layout.attackEnd;
                // The search assumes a curve that rises from delayEnd to attackEnd. Twenty
                // halvings narrow a 480-sample attack to under a thousandth of a sample.
                for (int32_t i = 0; i < halvings; ++i)
                {
                    const double mid = (lo + hi) * 0.5;
                    if (curve.Evaluate(mid) < level)
                        lo = mid;
                    else
                        hi = mid;
                }
                return (lo + hi) * 0.5;
            };
            // A drawn attack that does not end higher than it starts cannot be searched this way,
            // so it restarts from the beginning. A straight attack is inverted directly: level 0.5
            // on 480 samples without delay starts at 240.
            if (CustomShape)
                start = curve.Evaluate(0.0) >= curve.Evaluate(layout.attackEnd) ? 0.0 : bisect(40);
            else if (std::fabs(current.AttackShape) < kTolerance)
                start = layout.delayEnd + level * (layout.attackEnd - layout.delayEnd);
            else
                start = bisect(20);
        }
    }
    voice.releasing = false;
    voice.released = false;
    voice.finished = false;
    voice.fadingIn = voice.tremoloFade < 0.5;
    voice.releaseCountdown = YADSRVoice::kNoCountdown;
    voice.releaseGain = 1.0;
    voice.tremoloPhase = 0.0;
    voice.tremoloFade = 0.0;
    voice.position = start;
    if (TremoloRandomPhase)
    {
        const uint32_t draw = YGlobalRandom::Next();
        // The scale is 1 / (2^32 - 1), so the largest draw would give a full cycle; it is mapped
        // to 0 to keep the phase below 1.
        voice.tremoloPhase = draw == 0xFFFFFFFFu ? 0.0 : draw * 2.3283064370807974e-10;
    }
    // A fade-in shorter than two samples starts at full depth.
    voice.tremoloFade = layout.fadeInStep > 0.5 ? 1.0 : 0.0;
}

void YADSR::NoteOff(YADSRVoice& voice, int32_t offset, bool immediate) noexcept
{
    if (voice.releasing || voice.released || voice.finished)
        return;
    if (voice.position >= voice.stages.releaseEnd || voice.position <= -1e10)
    {
        voice.finished = true;
        return;
    }
    // Without an immediate release the voice first finishes its decay: position 100, decayEnd 1060
    // and offset 32 give a countdown of 992 samples, against 32 when both immediate flags are set.
    const double wait = std::max(0.0, voice.stages.decayEnd - voice.position);
    voice.releaseCountdown = offset + (ImmediateRelease && immediate ? 0.0 : wait);
    voice.released = true;
}

double YADSR::Process(YADSRVoice& voice, double step) noexcept
{
    if (voice.position < 0.0)
    {
        // A release countdown does not run during this wait.
        voice.position += step;
        return 0.0;
    }
    YADSRStages& layout = voice.stages;
    double level = layout.curve.Evaluate(voice.position);
    if (voice.releasing)
    {
        voice.position += step;
        double out = voice.releaseGain * level;
        if (!(layout.tremoloActive && TremoloInReleaseStage))
            return out;
        out -= layout.tremoloDepth * voice.tremoloFade * TremoloWave(voice.tremoloPhase);
        voice.tremoloPhase += layout.tremoloStep * step;
        // A fade-in still under way completes first; only then does the tremolo fade out over the
        // release.
        if (voice.fadingIn)
        {
            voice.tremoloFade += layout.fadeInStep * step;
            if (voice.tremoloFade >= 1.0)
            {
                voice.tremoloFade = 1.0;
                voice.fadingIn = false;
            }
        }
        else
            voice.tremoloFade = std::max(0.0, voice.tremoloFade - layout.fadeOutStep * step);
        return std::max(out, 0.0);
    }

    bool tremolo;
    if (voice.position < layout.decayEnd)
    {
        // Once past decayEnd the position stops moving, which is how sustain holds. The flat
        // landing zone absorbs the overshoot of a large step, and the cap keeps it out of the
        // release segment.
        voice.position = std::min(voice.position + step, layout.sustainEnd);
        tremolo = layout.tremoloActive && TremoloInDecayStage && voice.position >= layout.holdEnd;
    }
    else
        tremolo = layout.tremoloActive;

    double dip = 0.0;
    if (tremolo)
    {
        dip = layout.tremoloDepth * voice.tremoloFade * TremoloWave(voice.tremoloPhase);
        level -= dip;
        voice.tremoloPhase += layout.tremoloStep * step;
        voice.tremoloFade = std::min(voice.tremoloFade + layout.fadeInStep * step, 1.0);
    }
    if (voice.released)
    {
        voice.releaseCountdown -= step;
        if (voice.releaseCountdown < 0.0)
        {
            voice.releasing = true;
            voice.position = layout.sustainEnd;
            const double anchor = layout.curve.Evaluate(layout.sustainEnd);
            // If tremolo goes on in the release, that branch subtracts the dip itself, so it is
            // added back here; otherwise the dipped level is the starting point. With level 0.5,
            // dip 0.1 and anchor 0.5 the gain is 1.0 or 0.8.
            const double from = TremoloInReleaseStage ? level + dip : level;
            voice.releaseGain = anchor > kLevelFloor ? from / anchor : 1.0;
        }
    }
    return tremolo ? std::max(level, 0.0) : level;
}
