/*
 * Builds the 8192-sample cycle of a signal generator, either by shaping and blending waveforms,
 * curves, steps and a custom sample, or by an inverse transform of harmonic magnitudes and phases.
 * Editing works on the Edited blocks, ApplyPendingSettings copies them to the Active ones, and
 * RenderTable turns those into the table while m_lock is held. Update waits for its locks, while
 * TryUpdate gives up and leaves the work for a later try. A byte key of the settings behind the
 * last complete render lets UpdateIfStale skip a render that would repeat it. AnalyzeSample
 * averages cycles out of a recording and passes the result through AnalyzeCycle, whose magnitudes
 * and phases use the same conventions as RenderHarmonics.
 */
#include "generators/generator/YSignalGenerator.h"

#include "foundation/containers/YPooledBlock.h"
#include "foundation/core/YException.h"
#include "foundation/core/YGlobalLock.h"
#include "foundation/core/YGlobalRandom.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/core/YTryLock.h"
#include "foundation/format/YFormatter.h"
#include "foundation/format/YValueTexts.h"
#include "generators/generator/YGeneratorPitchFinder.h"
#include "generators/generator/YGeneratorShapeTables.h"
#include "generators/generator/detail/YGeneratorTransformPool.h"
#include "runtime/events/YEventQueue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace
{

constexpr int32_t kN = YSignalGenerator::kTableSize;
// Wrapping an index with & kMask only works because the cycle length is a power of two; it also
// maps negative indices correctly, for example -1 to 8191.
constexpr int32_t kMask = kN - 1;
// Blend depths below kUsed skip their stage, and depths from kFull up replace the earlier stages
// outright instead of mixing with them. kSet is the much finer threshold that tells a moved
// control from one at rest.
constexpr double kUsed = 1e-5;
constexpr double kFull = 0.99999;
constexpr double kSet = 1e-10;
constexpr double kMaxSmoothingWidth = 256.0; // widest smoothing, in cycle samples
constexpr int32_t kHarmonics = YGeneratorHarmonicsBlock::kHarmonics;

/// copy read at position p, linearly between neighbours, positions wrapping over the cycle.
float ReadWrapped(const float* copy, double p) noexcept
{
    double q = std::fmod(p, static_cast<double>(kN));
    // fmod keeps the sign of p, so -0.5 becomes 8191.5 and reads halfway between the last sample
    // and the first.
    if (q < 0.0)
        q += kN;
    const auto k = static_cast<int32_t>(q);
    const double f = q - k;
    // A tiny negative p can round up to exactly 8192 in the addition above; the mask brings that
    // back to sample 0.
    const int32_t a = k & kMask;
    const int32_t b = (k + 1) & kMask;
    return static_cast<float>(copy[a] + f * (static_cast<double>(copy[b]) - copy[a]));
}

double Clamp01(double v) noexcept
{
    return std::clamp(v, 0.0, 1.0);
}

/// The generator's own sequence of 64-bit draws, started from its Seed.
class HarmonicsRandom
{
public:
    explicit HarmonicsRandom(int64_t seed) noexcept
    {
        const auto s = static_cast<uint64_t>(seed);
        // Works in unsigned arithmetic, so overflow simply wraps. Seed 0 gives state 0, and the
        // first draw is then 2531011.
        m_state = s * (s * 0xabcdef12ull + 0xabcdef12ull);
    }
    // U scales a draw to the range from 0 to 1, R to the range from -1 to 1. Both advance the same
    // state, so the order of calls decides which value each caller gets.
    double U() noexcept { return static_cast<double>(Draw()) * 0x1p-64; }
    double R() noexcept { return static_cast<double>(Draw()) * 0x1p-63 - 1.0; }

private:
    uint64_t Draw() noexcept
    {
        m_state = m_state * 214013ull + 2531011ull;
        return m_state == ~uint64_t{0} ? 0 : m_state;
    }
    uint64_t m_state;
};

// Weight of a harmonic by its distance in semitones from the fundamental, with octaves folded
// together: entry 0 is the octave, entry 7 the fifth. The largest weight is 1, which keeps the d
// computed in RegenerateHarmonics between 0 and 1.
constexpr double kIntervalWeights[12] = {1.0, 0.1, 0.6, 0.3, 0.3, 0.5, 0.15, 0.8, 0.15, 0.4, 0.45, 0.2};

/// Stretches the first n samples of an 8192-sample buffer linearly over all of it, in place.
void StretchCycleLinear(float* buffer, int32_t n) noexcept
{
    if (n == kN || n <= 0)
        return;
    if (n == 1)
    {
        std::fill(buffer, buffer + kN, buffer[0]);
        return;
    }
    // Maps the last output index onto the last input sample, so both ends are kept. With n = 4096
    // the step is 4095 / 8191, and output 8190 reads position 4094.5.
    const double a = (n - 1) / 8191.0;
    // Saved first, because when squeezing a longer buffer the loop may overwrite samples before
    // the end is stored.
    const float last = buffer[n - 1];
    const auto at = [&](int32_t i) {
        const double p = i * a;
        // The cap keeps k + 1 inside the n input samples even if rounding lifts p to n - 1.
        const auto k = std::min(static_cast<int32_t>(p), n - 2);
        const double t = p - k;
        return static_cast<float>(buffer[k] + t * (static_cast<double>(buffer[k + 1]) - buffer[k]));
    };
    // Every read lies at or before (stretching) or at or after (squeezing) the sample written.
    if (n < kN)
    {
        // Runs downwards because each read lies below the sample being written; going upwards
        // would read samples that have already been replaced.
        for (int32_t i = kN - 2; i >= 1; --i)
            buffer[i] = at(i);
    }
    else
    {
        // Here the reads lie above the write position, so the direction is reversed. This case
        // needs a buffer that really holds n samples, more than 8192.
        for (int32_t i = 1; i <= kN - 2; ++i)
            buffer[i] = at(i);
    }
    buffer[kN - 1] = last;
}

/// Catmull-Rom resampling of a cycle of n samples into 8192, wrapping around the cycle.
void ResampleCycleCubic(const float* src, int32_t n, float* dst, double step) noexcept
{
    for (int32_t i = 0; i < kN; ++i)
    {
        const double p = i * step;
        const auto k = static_cast<int64_t>(p);
        const double t = p - static_cast<double>(k);
        // The double modulo keeps the index in 0 to n - 1 for negative j as well, so n must be
        // positive.
        const auto at = [&](int64_t j) { return static_cast<double>(src[((j % n) + n) % n]); };
        // ym is the sample before k, written as k + n - 1 to stay non-negative. The cubic passes
        // through y0 at t = 0 and y1 at t = 1, while ym and y2 only set the slopes there.
        const double y0 = at(k), y1 = at(k + 1), ym = at(k + n - 1), y2 = at(k + 2);
        dst[i] = static_cast<float>(
            y0 + t * (0.5 * (y1 - ym) + t * (ym - 2.5 * y0 + 2.0 * y1 - 0.5 * y2 + t * 0.5 * (y2 - ym + 3.0 * (y0 - y1)))));
    }
}

/// Appends values to a render key as their bytes; a key that would outgrow its room stays invalid.
class KeyWriter
{
public:
    KeyWriter(unsigned char* bytes, int32_t capacity) noexcept : m_bytes(bytes), m_capacity(capacity) {}
    // Copies the raw bytes of the value, so it suits plain values and arrays without padding;
    // structs go in field by field through the functions below.
    template <typename T> void Put(const T& value) noexcept { PutBytes(&value, static_cast<int32_t>(sizeof value)); }
    void PutBytes(const void* data, int32_t count) noexcept
    {
        // Writes nothing of a value that does not fit. The flag stays set even if a later, smaller
        // value fits again, so the key cannot pass as complete.
        if (m_size + count > m_capacity)
        {
            m_overflow = true;
            return;
        }
        std::memcpy(m_bytes + m_size, data, static_cast<size_t>(count));
        m_size += count;
    }
    int32_t Size() const noexcept { return m_size; }
    bool Overflow() const noexcept { return m_overflow; }

private:
    unsigned char* m_bytes;
    int32_t m_capacity;
    int32_t m_size = 0;
    bool m_overflow = false;
};

/// A block's fields one by one, so that no padding byte enters the key.
void PutShapeBlock(KeyWriter& key, const YGeneratorShapeBlock& b) noexcept
{
    // A field added to the block joins the key here.
    static_assert(sizeof(YGeneratorShapeBlock) == (9 + 2 * YGeneratorShapeBlock::kHarmonicLevels +
                                                   YGeneratorShapeBlock::kItems + 3) * sizeof(double));
    for (const double v : {b.Shape, b.EnvelopeDepth, b.StepDepth, b.Smoothness, b.CustomSampleDepth, b.Phase, b.Skew,
                           b.FullSkew, b.Halve, b.PostScale, b.PostAdd})
        key.Put(v);
    key.Put(b.HarmonicLevels);
    key.Put(b.HarmonicPhases);
    key.Put(b.Items);
    // In the size check above, the two flags and their padding take up the last double's worth of
    // room; writing them singly leaves that padding out.
    key.Put(b.PostEnable);
    key.Put(b.PostWrap);
}

void PutHarmonicsBlock(KeyWriter& key, const YGeneratorHarmonicsBlock& b) noexcept
{
    // The size is two float arrays and ten doubles, so a field that enlarges the block stops the
    // build until it is written to the key here too.
    static_assert(sizeof(YGeneratorHarmonicsBlock) ==
                  2 * YGeneratorHarmonicsBlock::kHarmonics * sizeof(float) + 10 * sizeof(double));
    key.Put(b.Magnitudes);
    key.Put(b.Phases);
    for (const double v : {b.Harmonicity, b.Slope, b.Fullness, b.FundamentalMinimum, b.SampleRatio, b.Sharpen, b.Noise,
                           b.Clean, b.Compress, b.Harmonize})
        key.Put(v);
}

/// What a curve's build reads before it decides to rebuild: the version (0: always rebuilt, which
/// the caller tells apart), the ranges and where the points come from.
void PutCurve(KeyWriter& key, const YEnvelope& envelope) noexcept
{
    key.Put(envelope.Version());
    for (const double v : {envelope.MinX(), envelope.MaxX(), envelope.MinY(), envelope.MaxY()})
        key.Put(v);
    key.Put(envelope.IsPointCacheActive());
}

} // namespace

void YGeneratorShapeBlock::Reset() noexcept
{
    *this = YGeneratorShapeBlock();
    // Gives the steps an alternating 1, -1, 1, -1 pattern, so a step sequence is audible as soon
    // as its depth is raised.
    for (int32_t i = 0; i < kItems; ++i)
        Items[i] = (i & 1) == 0 ? 1.0 : -1.0;
}

void YGeneratorHarmonicsBlock::Reset() noexcept
{
    *this = YGeneratorHarmonicsBlock();
    Magnitudes[0] = 1.0f;
}

YSignalGenerator::YSignalGenerator() : m_table(m_cycle + 1), m_cycle{}
{
    // A work buffer of the shared transform for this generator's renders, so that the audio
    // thread's renders find one without allocating.
    YGeneratorTransformPool::Reserve();
    YGeneratorShapeTables::BuildShapeTables();
    Reset(true);
    m_lock = &m_ownLock;
}

bool YSignalGenerator::AwaitsSmoothingRoom() const noexcept
{
    // Uses the same smoothness test as RenderShapeWith. The two must stay alike, or a render
    // without waiting could reach the smoother before its storage exists.
    return Mode == kModeNormal && !m_smoothingReady && ActiveBlock.Smoothness - kSet > 0.0;
}

void YSignalGenerator::PrepareSmoothing()
{
    if (m_smoothingReady)
        return;
    // Every later width reuses this storage, so a smoothing render allocates nothing.
    m_curves.smoother.Set(kMaxSmoothingWidth, 0.0);
    m_curves.smoother.PrepareConvolution(kN, true);
    m_smoothingReady = true;
}

YSignalGenerator::~YSignalGenerator()
{
    // Balances the Reserve call in the constructor.
    YGeneratorTransformPool::Unreserve();
}

YString YSignalGenerator::ShapeCaption(double shape)
{
    return YGeneratorShapeTables::ShapeCaption(shape);
}

// Fills one sample before the cycle and two after it, so a four-point read from k - 1 to k + 2
// needs no wrapping for any k in the cycle. The periodic form continues the cycle around its ends;
// the other holds the end values.
void YSignalGenerator::SetGuardPoints(bool periodic) noexcept
{
    float* t = m_cycle + 1;
    if (periodic)
    {
        t[-1] = t[kTableSize - 1];
        t[kTableSize] = t[0];
        t[kTableSize + 1] = t[1];
    }
    else
    {
        t[-1] = t[0];
        t[kTableSize] = t[kTableSize - 1];
        t[kTableSize + 1] = t[kTableSize - 1];
    }
}

void YSignalGenerator::NotifyGUI() noexcept
{
    // Host values of the generator's parameters arrive on the audio thread: the notice says that
    // the generator changed, so one waiting stands for all.
    YSignalGeneratorEventArgs args;
    args.generator = this;
    m_guiUpdateEvent.PostLatest(&YEventQueue::GetGlobal(), args);
}

void YSignalGenerator::SettingChanged(YGeneratorSetting setting, int32_t index, YEventQueue* queue)
{
    // Count and anything above it names no setting, so there is no event to look up.
    if (setting >= YGeneratorSetting::Count)
        return;
    YSignalGeneratorEventArgs args;
    args.generator = this;
    args.setting = setting;
    args.index = index;
    YEvent<YSignalGeneratorEventArgs>& event = SettingEvent(setting);
    // Without a queue the event is executed within this call, before it returns.
    if (queue != nullptr)
        event.PostEvent(queue, args);
    else
        event.ExecuteImmediately(args);
}

void YSignalGenerator::RequestRender(bool reanalyse)
{
    RenderPending = true;
    if (reanalyse)
        ReanalysisPending = true;
    // Held across both the check and the post, so that two callers cannot each see nothing pending
    // and post twice. RenderPending is set regardless, even when no handler is attached.
    YGlobalLock lock;
    if (m_renderRequestedEvent.GetHandlerCount() > 0 && m_renderRequestedEvent.GetPendingCount() <= 0)
    {
        YSignalGeneratorEventArgs args;
        args.generator = this;
        m_renderRequestedEvent.PostEvent(&YEventQueue::GetGlobal(), args);
    }
}

void YSignalGenerator::RequestUpdate()
{
    MarkChanged(false);
    RequestRender(false);
}

// Brings the counts and step types into the range the render loops can index. StepItemCount stays
// at 1 or more because the cycle is divided by it.
void YSignalGenerator::LimitCounts() noexcept
{
    StepItemCount = std::clamp(StepItemCount, 1, kMaxStepItems);
    for (int32_t& type : StepTypes)
        type = std::clamp(type, 0, kMaxStepType);
    Count = std::clamp(Count, 0, kHarmonics);
}

std::atomic<bool> YSignalGenerator::ShowHighlightPosition{true};

void YSignalGenerator::ResetGeneratorEnvelope(YEnvelope& envelope)
{
    envelope.Reset(0.0, 0.0);
    // At this moment the curve's two end points are 0 and 1. The inserts below push the second one
    // to index 3, so its flag must be set first.
    envelope.Point(0).flags |= YEnvelopePoint::kFixedY;
    envelope.Point(1).flags |= YEnvelopePoint::kFixedY;
    // The range is opened down to -1 before the point at y = -1 goes in. The result runs from 0 up
    // to 1 at x = 0.25, down to -1 at 0.75 and back to 0.
    envelope.SetRangeY(-1.0, envelope.MaxY());
    envelope.InsertPoint(1, YEnvelopePoint(0.25, 1.0));
    envelope.InsertPoint(2, YEnvelopePoint(0.75, -1.0));
    envelope.RefreshPointCache();
    // The version is part of the render key, so the bump makes the next key differ from the last
    // one.
    envelope.BumpVersion();
}

void YSignalGenerator::ResetCurves()
{
    ResetGeneratorEnvelope(Envelope);
    Transform.Reset(0.0, 1.0);
    // Both ranges are widened to -1 before the curve is reset to run from -1 to 1.
    AmplitudeTransform.SetRangeX(-1.0, AmplitudeTransform.MaxX());
    AmplitudeTransform.SetRangeY(-1.0, AmplitudeTransform.MaxY());
    AmplitudeTransform.Reset(-1.0, 1.0);
    TransformEnable = false;
    AmplitudeTransformEnable = false;
}

void YSignalGenerator::Reset(bool apply)
{
    Mode = kModeNormal;
    ResetCurves();
    CustomSamplePresent = false;
    std::fill(std::begin(CustomSample), std::end(CustomSample), 0.0f);
    ++m_customSampleRevision;
    StepItemCount = 8;
    StepBaseLowest = true;
    StepQuantization = 1;
    std::fill(std::begin(StepTypes), std::end(StepTypes), 0);
    Fundamental = 1.0;
    ActiveBlock.Reset();
    EditedBlock.Reset();
    Count = 32;
    uint32_t seed = YGlobalRandom::Next();
    // Folds the value with all bits set to 0, so Seed does not start out as that number.
    Seed = seed == 0xffffffffu ? 0 : seed;
    SamplePosition = 0.2;
    SampleAveraging = 1.0;
    DetectionMode = 2;
    SampleAvailable = false;
    SampleBuffer.Free();
    CycleBuffer.Free();
    std::fill(std::begin(SampleMagnitudes), std::end(SampleMagnitudes), 0.0f);
    std::fill(std::begin(SamplePhases), std::end(SamplePhases), 0.0f);
    ActiveHarmonics.Reset();
    EditedHarmonics.Reset();
    // Without apply the settings are reset but the table keeps its old contents until some later
    // render.
    if (apply)
    {
        ApplyPendingSettings();
        Update();
    }
}

void YSignalGenerator::ApplyPendingSettings() noexcept
{
    ActiveBlock = EditedBlock;
    ActiveHarmonics = EditedHarmonics;
}

void YSignalGenerator::Update()
{
    {
        YScopedLock lock(m_lock, true, YLock::kExclusive);
        RenderTable(true);
    }
    // Sent after the inner scope has released the lock, so the notice is not posted while the
    // table is still locked.
    NotifyGUI();
}

bool YSignalGenerator::UpdateIfStale()
{
    {
        YScopedLock lock(m_lock, true, YLock::kExclusive);
        // The comparison is tried only when no change has been marked and the last render
        // completed; otherwise the render runs without building a key.
        if (m_changed == 0 && m_renderedKey.valid)
        {
            // A set-up synchronises every value again, mostly to what it was: the table rendered
            // from the same settings would come out the same.
            RenderKey now;
            CaptureRenderKey(now, false);
            if (now.valid && now.size == m_renderedKey.size &&
                std::memcmp(now.bytes, m_renderedKey.bytes, static_cast<size_t>(now.size)) == 0)
                return false;
        }
        RenderTable(true);
    }
    NotifyGUI();
    return true;
}

// Collects the settings a render depends on as plain bytes, so that two states can be compared
// with memcmp. If a curve has version 0, the bytes outgrow the room or a reanalysis is pending,
// the key is invalid and the caller renders. With curveLocksHeld the caller already holds the
// curves' locks and they are not taken again.
void YSignalGenerator::CaptureRenderKey(RenderKey& key, bool curveLocksHeld) const
{
    KeyWriter writer(key.bytes, RenderKey::kCapacity);
    writer.Put(Mode);
    for (const bool flag : {Normalize, Invert, Interpolate10, TransformEnable, AmplitudeTransformEnable,
                            CustomSamplePresent, StepBaseLowest, ReanalysisPending})
        writer.Put(flag);
    writer.Put(StepItemCount);
    writer.Put(StepTypes);
    writer.Put(StepQuantization);
    writer.Put(Fundamental);
    writer.Put(Count);
    writer.Put(Seed);
    // The revision stands in for the 8192 samples themselves, so code that changes CustomSample
    // has to raise it.
    writer.Put(m_customSampleRevision);
    PutShapeBlock(writer, ActiveBlock);
    PutHarmonicsBlock(writer, ActiveHarmonics);
    bool versioned = true;
    for (const YEnvelope* curve : {&Envelope, &Transform, &AmplitudeTransform})
    {
        // Read as a build reads them: under the lent lock, unless it is the generator's own (held).
        YLock* const lent = curve->GetLock();
        const YScopedLock hold(curveLocksHeld || lent == m_lock ? nullptr : lent, true, YLock::kShared);
        PutCurve(writer, *curve);
        versioned = versioned && curve->Version() != 0;
    }
    key.size = writer.Size();
    // A pending reanalysis regenerates the harmonics from the sample: that render must run.
    key.valid = !writer.Overflow() && versioned && !ReanalysisPending;
}

bool YSignalGenerator::TryUpdate()
{
    const YTryLock lock(*m_lock, YLock::kExclusive);
    if (!lock.Held())
        return false;
    // An editor holds a curve's lent lock while it edits the points: the render waits for the
    // next try, never for the editor.
    const YTryLock shape(Envelope.GetLock(), YLock::kShared);
    const YTryLock transform(Transform.GetLock(), YLock::kShared);
    const YTryLock amplitude(AmplitudeTransform.GetLock(), YLock::kShared);
    return shape.Held() && transform.Held() && amplitude.Held() && RenderTable(false);
}

// Expects m_lock to be held. wait also says who holds the curve locks: with false, TryUpdate has
// them already, which is why !wait is passed on as the flag for held locks. Returns false only
// without waiting, and then m_changed keeps its value so that a later try renders.
bool YSignalGenerator::RenderTable(bool wait)
{
    float* const table = m_cycle + 1;
    if (Mode == kModeHarmonics && ReanalysisPending)
    {
        // Cleared before the harmonics are regenerated. If the transform below is then
        // unavailable, the next try renders the harmonics already made instead of drawing them
        // again.
        ReanalysisPending = false;
        RegenerateHarmonics(ActiveHarmonics);
    }
    else if (Mode == kModeNormal)
    {
        // The smoothing's storage is made by the first render off the audio thread that needs it;
        // until then a render without waiting leaves the table and the changed flag as they are.
        if (AwaitsSmoothingRoom())
        {
            if (!wait)
                return false;
            PrepareSmoothing();
        }
        ReanalysisPending = false;
    }
    // Taken before the render, so a setting that moves while it runs makes the next key differ;
    // valid once the table is complete (a render that fails or throws leaves none).
    CaptureRenderKey(m_renderedKey, !wait);
    const bool keyValid = m_renderedKey.valid;
    m_renderedKey.valid = false;
    if (Mode == kModeHarmonics)
    {
        // Without waiting, a transform pool whose buffers are all in use leaves the table and the
        // changed flag as they are for the next try.
        if (!RenderHarmonics(table, ActiveHarmonics, wait))
            return false;
    }
    else if (Mode == kModeNormal)
        RenderShapeWith(table, ActiveBlock, m_curves, !wait);
    // The guard points copy samples of the finished cycle, so they must be set after the render.
    SetGuardPoints(Interpolate10);
    m_spanRatio = m_spanY / m_spanX;
    m_samplesPerSpan = kTableSize * m_spanX / m_spanY;
    m_changed = 0;
    m_renderedKey.valid = keyValid;
    return true;
}

void YSignalGenerator::RenderPreview(float* table)
{
    if (Mode == kModeNormal)
        RenderShape(table, EditedBlock); // curves of its own: the editor's thread may render while Update does
    else if (Mode == kModeHarmonics)
    {
        if (ReanalysisPending)
        {
            ReanalysisPending = false;
            RenderCustomSample(EditedHarmonics);
        }
        RenderFromHarmonics(table, EditedHarmonics);
    }
}

void YSignalGenerator::RenderStepSequence(const YGeneratorShapeBlock& block, float* out, double depth) const noexcept
{
    const YGeneratorShapeTables& shapes = YGeneratorShapeTables::BuildShapeTables();
    const int32_t count = std::clamp(StepItemCount, 0, kMaxStepItems);
    int32_t previousEnd = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        // Each end is computed from the whole cycle rather than by adding up lengths, so the steps
        // fill it without a gap. With three steps the ends are 2730, 5461 and 8192, and the
        // lengths 2730, 2731 and 2731.
        const auto end = static_cast<int32_t>((i + 1) * static_cast<double>(kN) / count);
        const int32_t length = end - previousEnd;
        const double d = block.Items[i] * depth;
        const int32_t type = std::clamp(StepTypes[i], 0, kMaxStepType);
        float* const step = out + previousEnd;
        if (type == 0)
            std::fill(step, step + length, static_cast<float>(d));
        else
        {
            const float* curve = shapes.StepShapeTables[type];
            for (int32_t j = 0; j < length; ++j)
            {
                const double s = curve[(j * YGeneratorShapeTables::kStepShapeLength) / length];
                // With StepBaseLowest the shape rises from -1 to d, otherwise from 0 to d. For d =
                // 0.5 and s = 0.5 that gives -0.25 in the first case and 0.25 in the second.
                step[j] = StepBaseLowest ? static_cast<float>(s * (d + 1.0)) - 1.0f : static_cast<float>(s * d);
            }
        }
        previousEnd = end;
    }
}

void YSignalGenerator::RenderShape(float* out, YGeneratorShapeBlock& block)
{
    Curves curves;
    RenderShapeWith(out, block, curves);
}

// Renders the whole shaping chain into out. The order matters: sources are blended first, then the
// cycle is bent along its time axis, harmonics are added, and level changes come last. block is
// corrected in place, with Shape clamped and CustomSampleDepth zeroed when there is no custom
// sample.
void YSignalGenerator::RenderShapeWith(float* out, YGeneratorShapeBlock& block, Curves& curves, bool locksHeld)
{
    const YGeneratorShapeTables& shapes = YGeneratorShapeTables::BuildShapeTables();
    YPooledBlock scratch;
    // One block split into three cycles: work holds the signal so far, copy is the source for
    // steps that cannot run in place, and aux takes the transform curve.
    float* const work = scratch.Take(3 * kN * static_cast<int32_t>(sizeof(float)));
    float* const copy = work + kN;
    float* const aux = copy + kN;

    block.Shape = std::clamp(std::isnan(block.Shape) ? 0.0 : block.Shape, 0.0, 15.0);
    // Shape picks two neighbouring waveforms and the mix between them: 3.25 gives 0.75 of table 3
    // plus 0.25 of table 4. The top value 15 is expressed as table 14 with a fraction of 1, so v +
    // 1 stays at 15.
    int32_t v = 14;
    m_morphFraction = 1.0;
    if (block.Shape < 15.0)
    {
        v = static_cast<int32_t>(std::floor(block.Shape));
        m_morphFraction = block.Shape - v;
    }
    if (!CustomSamplePresent)
        block.CustomSampleDepth = 0.0;
    const double e = block.EnvelopeDepth;
    const double st = block.StepDepth;
    const double cs = block.CustomSampleDepth;
    const bool customStage = CustomSamplePresent && cs >= kUsed;
    // A step sequence at full depth would overwrite the envelope, so the curve is not even built
    // then.
    const bool envelopeStage = e >= kUsed && st < kFull;

    if (CustomSamplePresent && cs >= kFull)
        std::copy(CustomSample, CustomSample + kN, work);
    else
    {
        // The blends: a stage at full depth replaces what came before it.
        if (st < kFull && !(envelopeStage && e >= kFull))
        {
            const auto b = static_cast<float>(m_morphFraction);
            const float* w0 = shapes.WaveTables[v];
            const float* w1 = shapes.WaveTables[v + 1];
            for (int32_t i = 0; i < kN; ++i)
                work[i] = w0[i] * (1.0f - b) + w1[i] * b;
        }
        if (envelopeStage)
        {
            curves.envelope.Build(Envelope, false, false, locksHeld);
            curves.envelope.RenderGrid(copy, 0.0, 1.0 / kN, kN);
            if (e >= kFull)
                std::copy(copy, copy + kN, work);
            else
            {
                // Every blend scales down all that came before it. With the envelope and the
                // custom sample both at 0.5 and no steps, the waveform ends at 0.25, the envelope
                // at 0.25 and the custom sample at 0.5.
                for (int32_t i = 0; i < kN; ++i)
                    work[i] = static_cast<float>(work[i] * (1.0 - e) + copy[i] * e);
            }
        }
        if (st >= kUsed)
        {
            RenderStepSequence(block, copy, st);
            if (st >= kFull)
                std::copy(copy, copy + kN, work);
            else
            {
                for (int32_t i = 0; i < kN; ++i)
                    work[i] = static_cast<float>(work[i] * (1.0 - st) + copy[i] * st);
            }
        }
        if (customStage)
        {
            for (int32_t i = 0; i < kN; ++i)
                work[i] = static_cast<float>(work[i] * (1.0 - cs) + CustomSample[i] * cs);
        }
    }

    // Shape operations.
    if (std::fabs(block.Phase) >= kSet)
    {
        // Phase shifts the cycle later by whole samples: 0.25 gives k = 2048, so sample 0 moves to
        // 2048, and -0.25 gives 6144. A full turn gives 8192, which falls outside the test below
        // and leaves the cycle alone.
        auto k = static_cast<int32_t>(std::nearbyint(block.Phase * kN));
        if (k < 0)
            k += kN;
        if (k >= 1 && k <= kN - 1)
        {
            std::copy(work, work + kN, copy);
            for (int32_t i = 0; i < kN; ++i)
                work[i] = copy[(i - k) & kMask];
        }
    }
    if (std::fabs(block.Skew) >= kSet)
    {
        std::copy(work, work + kN, copy);
        // The constant is the base-2 logarithm of 3, so q is 3 to the power of Skew and runs from
        // 1/3 to 3 for Skew from -1 to 1.
        const double q = std::exp2(block.Skew * 1.584962500721156);
        for (int32_t i = 0; i < kN; ++i)
        {
            const double x = i / 8191.0;
            // The cubic keeps 0, 0.5 and 1 in place and has slope q at both ends. For q = 3, x =
            // 0.25 reads from 0.4375. The slope at the middle is 1.5 - q / 2, which reaches 0 at q
            // = 3, so the read position does not run backwards while Skew stays within -1 to 1.
            const double y = ((2.0 * q - 2.0) * x + (3.0 - 3.0 * q)) * x * x + q * x;
            work[i] = ReadWrapped(copy, static_cast<double>(static_cast<float>(y)) * 8191.0);
        }
    }
    if (std::fabs(block.FullSkew) >= kSet)
    {
        std::copy(work, work + kN, copy);
        // The constant is the base-2 logarithm of 10, so p is 10 to the power of |FullSkew|. At
        // 0.5, p is about 3.16 and the middle of the cycle reads near position 915; at -0.5 the
        // curve is mirrored and it reads near 7276.
        const double p = std::exp2(std::fabs(block.FullSkew) * 3.321928094887362);
        for (int32_t i = 0; i < kN; ++i)
        {
            const double x = i / 8191.0;
            const double position = block.FullSkew > 0.0 ? 8191.0 * std::pow(x, p) : 8191.0 - 8191.0 * std::pow(1.0 - x, p);
            work[i] = ReadWrapped(copy, position);
        }
    }
    if (std::fabs(block.Halve) >= kSet)
    {
        // Moves the border between the halves by h samples. Halve = 0.5 gives h = 2047: the first
        // half then fills 0 to 6142 and the second 6143 to 8191. The factor 4094 keeps 4095 + h
        // and 4095 - h at 1 or more, so neither step below divides by zero.
        const auto h = static_cast<int32_t>(std::clamp(block.Halve, -1.0, 1.0) * 4094.0);
        if (h != 0)
        {
            std::copy(work, work + kN, copy);
            const int32_t firstEnd = 4095 + h;
            // The ends of both halves are copied directly, so rounding summed up in p cannot shift
            // them.
            work[0] = copy[0];
            work[firstEnd] = copy[4095];
            double p = 0.0;
            const double step1 = 4095.0 / (4095 + h);
            for (int32_t j = 1; j <= 4094 + h; ++j)
            {
                p += step1;
                work[j] = ReadWrapped(copy, p);
            }
            work[4096 + h] = copy[4096];
            work[kN - 1] = copy[kN - 1];
            p = 4096.0;
            const double step2 = 4095.0 / (4095 - h);
            for (int32_t j = 1; j <= 4094 - h; ++j)
            {
                p += step2;
                work[4096 + h + j] = ReadWrapped(copy, p);
            }
        }
    }
    bool anyHarmonic = false;
    for (double level : block.HarmonicLevels)
        anyHarmonic = anyHarmonic || std::fabs(level) >= kSet;
    if (anyHarmonic)
    {
        std::copy(work, work + kN, copy);
        // Fundamental only takes effect when at least one added harmonic is set. It scales work
        // and not copy, so the harmonics below are built from the unscaled cycle.
        if (std::fabs(Fundamental - 1.0) >= kSet)
        {
            const auto f = static_cast<float>(Fundamental);
            for (int32_t i = 0; i < kN; ++i)
                work[i] *= f;
        }
        for (int32_t n = 2; n <= 8; ++n)
        {
            // Level index 0 belongs to the second harmonic. Reading the cycle n times as fast and
            // wrapping makes n repetitions fit into the table.
            const double level = block.HarmonicLevels[n - 2];
            if (std::fabs(level) < kSet)
                continue;
            const double phase = std::fmod(block.HarmonicPhases[n - 2], 1.0);
            if (std::fabs(phase) >= kSet)
            {
                const double position = phase * kN;
                // Whole and fractional parts of the phase offset are kept apart. For n = 2 and a
                // phase of 0.25 the reads start at position 2048 and advance by 2 per sample.
                const double a = std::trunc(position);
                const double f = position - a;
                for (int32_t j = 0; j < kN; ++j)
                    work[j] += static_cast<float>(level * ReadWrapped(copy, a + static_cast<double>(n) * j + f));
            }
            else
            {
                const auto l = static_cast<float>(level);
                for (int32_t j = 0; j < kN; ++j)
                    work[j] += l * copy[(n * j) & kMask];
            }
        }
    }

    if (TransformEnable)
    {
        std::copy(work, work + kN, copy);
        curves.transform.Build(Transform, false, false, locksHeld);
        // The curve is sampled from 0 to 1 inclusive, and its values become read positions in the
        // cycle. A value of 1 means position 8192, which wraps to sample 0.
        curves.transform.RenderGrid(aux, 0.0, 1.0 / (kN - 1), kN);
        for (int32_t i = 0; i < kN; ++i)
            work[i] = ReadWrapped(copy, static_cast<double>(std::clamp(aux[i], 0.0f, 1.0f) * static_cast<float>(kN)));
    }

    if (block.Smoothness - kSet > 0.0)
    {
        // The width is capped at the same kMaxSmoothingWidth that PrepareSmoothing sizes the
        // storage for. Raising one without the other would make a render need more room than was
        // prepared.
        curves.smoother.Set(std::clamp(block.Smoothness * kMaxSmoothingWidth, 1.0, kMaxSmoothingWidth), 0.0);
        curves.smoother.ApplyCircular(work, work, kN, true);
    }

    if (Normalize)
    {
        float m = 0.0f;
        for (int32_t i = 0; i < kN; ++i)
            m = std::max(m, std::fabs(work[i]));
        // The floor of 0.1 limits the gain to 10 and avoids a division by zero on silence. A cycle
        // peaking at 0.05 therefore comes out at 0.5 rather than 1.
        const float g = 1.0f / std::max(m, 0.1f);
        for (int32_t i = 0; i < kN; ++i)
            out[i] = work[i] * g;
    }
    else
        std::copy(work, work + kN, out);

    if (AmplitudeTransformEnable)
    {
        curves.amplitude.Build(AmplitudeTransform, false, false, locksHeld);
        curves.amplitude.Process(out, out, kN);
    }

    if (block.PostEnable)
    {
        const auto scale = static_cast<float>(block.PostScale);
        // The offset grows with the scale, so that PostAdd = 1 with a positive scale lifts a
        // signal within -1 to 1 entirely to 1 or above.
        const auto add = static_cast<float>((1.0 + block.PostScale) * block.PostAdd);
        for (int32_t i = 0; i < kN; ++i)
        {
            const float x = out[i] * scale + add;
            // Wrapping subtracts the nearest multiple of 2, so 1.5 becomes -0.5; without it 1.5 is
            // clamped to 1.
            out[i] = block.PostWrap ? x - 2.0f * std::nearbyint(x / 2.0f) : std::clamp(x, -1.0f, 1.0f);
        }
    }
    if (Invert)
    {
        for (int32_t i = 0; i < kN; ++i)
            out[i] = -out[i];
    }
}

void YSignalGenerator::RenderFromHarmonics(float* out, const YGeneratorHarmonicsBlock& block)
{
    RenderHarmonics(out, block, true);
}

bool YSignalGenerator::RenderHarmonics(float* out, const YGeneratorHarmonicsBlock& block, bool wait) const
{
    const YGeneratorTransformPool::Lease transform(wait);
    if (!transform.Held())
        return false;
    // Unused harmonics and the first two slots stay zero; harmonic 1 starts at slot 2.
    std::fill(out, out + kN, 0.0f);
    const int32_t n = std::clamp(Count, 0, kHarmonics);
    for (int32_t k = 0; k < n; ++k)
    {
        const float phi = 6.2831855f * block.Phases[k];
        // Magnitudes are stored as square roots, matching AnalyzeCycle, so they are squared here.
        // A phase of 0 and magnitude 1 gives the pair 0 and -1, which AnalyzeCycle reads back as
        // phase 0.
        const float a = block.Magnitudes[k] * block.Magnitudes[k];
        out[2 * (k + 1)] = a * std::sin(phi);
        out[2 * (k + 1) + 1] = -a * std::cos(phi);
    }
    transform.Inverse(out, out);
    float m = 0.0f;
    for (int32_t i = 0; i < kN; ++i)
        m = std::max(m, std::fabs(out[i]));
    float g = 1.0f;
    if (Normalize)
        g = m > 1e-10f ? 1.0f / m : 1.0f;
    else
        g = m * 4096.0f > 1.0f ? 1.0f / m : 4096.0f;
    if (Invert)
        g = -g;
    for (int32_t i = 0; i < kN; ++i)
        out[i] *= g;
    return true;
}

void YSignalGenerator::RenderCustomSample(YGeneratorHarmonicsBlock& block)
{
    YScopedLock lock(m_lock, true, YLock::kExclusive);
    RegenerateHarmonics(block);
}

// Takes no lock itself: RenderTable calls it with m_lock held, and RenderCustomSample takes the
// lock first. Equal inputs give equal results because the random sequence starts again from Seed
// on each call.
void YSignalGenerator::RegenerateHarmonics(YGeneratorHarmonicsBlock& block) const noexcept
{
    float* const mags = block.Magnitudes;
    float* const phases = block.Phases;
    // a is the share of generated harmonics. It is 1 without an analyzed sample; with one,
    // SampleRatio = 0.75 leaves a = 0.25, and SampleRatio = 1 skips the generation.
    double a = 1.0;
    if (SampleAvailable)
    {
        std::copy(std::begin(SampleMagnitudes), std::end(SampleMagnitudes), mags);
        std::copy(std::begin(SamplePhases), std::end(SamplePhases), phases);
        a = 1.0 - block.SampleRatio;
    }
    HarmonicsRandom random(Seed);
    if (std::fabs(a) >= kSet)
    {
        float s[kHarmonics];
        const double fm = block.FundamentalMinimum;
        // The fundamental is drawn between FundamentalMinimum and 1. It has no gate or interval
        // weight, so those cannot silence it.
        s[0] = static_cast<float>(fm + (1.0 - fm) * random.U());
        phases[0] = static_cast<float>(phases[0] * (1.0 - a));
        // t sets how many harmonics the gate below lets through. At Fullness 1 it is 0 and the
        // gate equals the draw; at Fullness 0 it is 1, and only draws above about 0.83 give a
        // non-zero result.
        const double t = std::pow(1.0 - block.Fullness, 10.0);
        const double h = block.Harmonicity;
        const double l = 10.0 * block.Slope * block.Slope;
        for (int32_t k = 1; k < kHarmonics; ++k)
        {
            // Each harmonic takes two draws, first for the phase and then for the gate. Changing
            // their number or order would give a stored Seed a different sound.
            phases[k] = static_cast<float>(phases[k] * (1.0 - a) + random.U() * a);
            // The constant is 12 / ln 2, so sigma is the distance from the fundamental in
            // semitones. The third harmonic (k = 2) gives about 19.02; w = 19 folds to 7, its
            // weight is 0.8, and the small mistuning lowers d to about 0.798.
            const double sigma = std::log(static_cast<double>(k + 1)) * 17.31234049066756;
            const double w = std::nearbyint(sigma);
            const double d = std::max(0.0, kIntervalWeights[static_cast<int32_t>(w) % 12] - std::pow(2.0 * (sigma - w), 2.0));
            double c = 1.0;
            // The four branches meet at their borders: c is d at h = 0.5, 1 at h = 0 and 1 - d at
            // h = -0.5. Positive h favours harmonics with a high interval weight, up to the fifth
            // power of d at h = 1, and negative h favours the others.
            if (h >= 0.5)
                c = std::pow(d, 8.0 * h - 3.0);
            else if (h >= 0.0)
                c = d * 2.0 * h + 1.0 - 2.0 * h;
            else if (h > -0.5)
                c = 1.0 + 2.0 * h * d;
            else
                c = std::pow(1.0 - d, -3.0 - 8.0 * h);
            const double gate = Clamp01(random.U() * (1.0 + 1200.0 * t) - 1000.0 * t);
            double g = k / 256.0;
            // A negative slope favours low harmonics, a positive one high harmonics. With Slope =
            // 0.5 the exponent l is 2.5, and k = 128 is scaled by about 0.18; with Slope = 0 the
            // power is 1 throughout.
            if (block.Slope < 0.0)
                g = 1.0 - g;
            s[k] = static_cast<float>(std::pow(g, l) * gate * c);
        }
        if (std::fabs(a - 1.0) >= kSet)
        {
            const auto keep = static_cast<float>(1.0 - a);
            const auto share = static_cast<float>(a);
            for (int32_t k = 0; k < kHarmonics; ++k)
                mags[k] = mags[k] * keep + s[k] * share;
        }
        else
            std::copy(s, s + kHarmonics, mags);
    }
    float m = 0.0f;
    for (int32_t k = 0; k < kHarmonics; ++k)
        m = std::max(m, mags[k]);
    // An almost silent set is left as it is rather than divided by a value near zero. Otherwise
    // the largest magnitude becomes 1, which the stages below rely on for their thresholds.
    if (m > 1e-10f)
    {
        const float r = 1.0f / m;
        for (int32_t k = 0; k < kHarmonics; ++k)
            mags[k] *= r;
    }

    bool processed = false;
    if (std::fabs(block.Sharpen) >= kSet)
    {
        // Sharpen = 0.5 squares the magnitudes, so 0.5 falls to 0.25 while the peak stays at 1.
        // Negative values give exponents below 1 and lift the weak harmonics.
        const double exponent = std::exp2(2.0 * block.Sharpen);
        for (int32_t k = 0; k < kHarmonics; ++k)
            mags[k] = static_cast<float>(std::pow(static_cast<double>(mags[k]), exponent));
        processed = true;
    }
    if (block.Noise > kUsed)
    {
        const auto noise = static_cast<float>(block.Noise);
        // Starts at 1 so that noise leaves the fundamental alone. These draws continue the
        // sequence after the generated harmonics, or start it if that part was skipped.
        for (int32_t k = 1; k < kHarmonics; ++k)
            mags[k] = std::clamp(mags[k] + static_cast<float>(random.R()) * noise, 0.0f, 1.0f);
        processed = true;
    }
    if (block.Clean > kUsed)
    {
        const auto c = static_cast<float>(block.Clean);
        // Between 0.9 c and c the magnitude ramps from 0 back to c, so there is no jump at the
        // threshold. For c = 0.5, 0.45 goes to 0, 0.475 to about 0.25, and 0.5 stays.
        const float c9 = 0.9f * c;
        for (int32_t k = 0; k < kHarmonics; ++k)
        {
            if (mags[k] < c9)
                mags[k] = 0.0f;
            else if (mags[k] < c)
                mags[k] = (mags[k] - c9) * 9.9999981f;
        }
        processed = true;
    }
    if (block.Compress > kUsed)
    {
        // Two straight lines that keep 0 and 1 and map rho to 1 - rho. Compress = 0.5 gives rho =
        // 0.2505, which is raised to 0.7495. The factor 0.499 keeps rho above 0 at full Compress,
        // as the first line divides by it.
        const auto rho = static_cast<float>(0.5 - 0.499 * block.Compress);
        for (int32_t k = 0; k < kHarmonics; ++k)
            mags[k] = mags[k] < rho ? mags[k] * (1.0f - rho) / rho : (mags[k] - rho) * rho / (1.0f - rho) + (1.0f - rho);
        processed = true;
    }
    if (block.Harmonize > kUsed)
    {
        const auto eta = static_cast<float>(block.Harmonize);
        // Goes from high to low, so each harmonic is read before lower ones add to it, and a share
        // once passed on is not spread a second time.
        for (int32_t k = 127; k >= 0; --k)
        {
            const int32_t n = k + 1;
            float e = mags[k];
            // Feeds the octaves above harmonic n, each with eta times the previous share: with eta
            // = 0.5, harmonic 1 at magnitude 1 adds 0.5 to harmonic 2 and 0.25 to harmonic 4. The
            // break after passing 128 makes 256, index 255, the highest one written, and ends the
            // loop even when eta is 1.
            for (int32_t target = 2 * n; e >= 1e-5f; target *= 2)
            {
                e *= eta;
                mags[target - 1] += e;
                if (target > 128)
                    break;
            }
        }
        processed = true;
    }
    if (processed)
    {
        for (int32_t k = 0; k < kHarmonics; ++k)
            mags[k] = std::clamp(mags[k], 0.0f, 1.0f);
    }
}

// Turns one 8192-sample cycle into magnitudes and phases that RenderHarmonics can play back. It
// also switches the generator to harmonics mode with the full harmonic count, applies the edited
// settings and renders, so callers must expect the table to change.
void YSignalGenerator::AnalyzeCycle(const float* cycle, float* magnitudes, float* phases)
{
    std::vector<float> spectrum(kN);
    {
        YScopedLock lock(m_lock, true, YLock::kExclusive);
        std::copy(cycle, cycle + kN, spectrum.data());
        const YGeneratorTransformPool::Lease transform;
        transform.Forward(spectrum.data(), spectrum.data());
    }
    float m[kHarmonics];
    float phi[kHarmonics];
    for (int32_t k = 0; k < kHarmonics; ++k)
    {
        const float re = spectrum[2 * (k + 1)];
        const float im = spectrum[2 * (k + 1) + 1];
        m[k] = std::sqrt(re * re + im * im);
        phi[k] = std::atan2(im, re);
    }
    if (Normalize)
    {
        // Stretches the spectrum so the weakest harmonic becomes 0 and the strongest 1: 2, 4 and 6
        // turn into 0, 0.5 and 1. A flat spectrum has no range to divide by and is left as it is.
        const auto [lo, hi] = std::minmax_element(m, m + kHarmonics);
        const float low = *lo, high = *hi;
        if (high - low >= 1e-10f)
        {
            for (float& v : m)
                v = (v - low) / (high - low);
        }
    }
    else
    {
        for (float& v : m)
            v = std::clamp(v / 4096.0f, 0.0f, 1.0f);
    }
    for (int32_t k = 0; k < kHarmonics; ++k)
    {
        // The square root undoes the squaring in RenderHarmonics.
        const float root = std::sqrt(m[k]);
        magnitudes[k] = root;
        float p = 0.0f;
        // The angle of a nearly silent harmonic carries no useful information, so its phase is
        // stored as 0.
        if (root > 0.001f)
        {
            // RenderHarmonics writes its pair a quarter turn behind the stored phase, so a quarter
            // turn is added back here, plus one full turn to keep the argument positive. An angle
            // of -pi / 2 becomes 2 pi, which is phase 0; rounding may leave it just under 1, and
            // the last test folds that to 0.
            p = static_cast<float>(std::fmod(phi[k] + 2.5 * std::numbers::pi, 2.0 * std::numbers::pi) / (2.0 * std::numbers::pi));
            if (p < 0.0f)
                p += 1.0f;
            if (p >= 0.99999f)
                p = 0.0f;
        }
        phases[k] = p;
    }
    Mode = kModeHarmonics;
    Count = kHarmonics;
    ApplyPendingSettings();
    Update();
}

void YSignalGenerator::ConvertToHarmonics()
{
    if (Mode != kModeNormal)
        return;
    // Works on a copy because AnalyzeCycle renders into the same table before it returns.
    std::vector<float> cycle(m_table, m_table + kN);
    AnalyzeCycle(cycle.data(), EditedHarmonics.Magnitudes, EditedHarmonics.Phases);
    ApplyPendingSettings();
    Mode = kModeHarmonics;
    ApplyPendingSettings();
    Update();
}

void YSignalGenerator::SetCustomSample(YAudioBuffer& buffer)
{
    if (buffer.Length() <= 0 || buffer.ChannelCount() <= 0)
        throw YException("The specified sample is empty.", YException::kGeneral);
    // Resamples the caller's buffer in place, so it holds 8192 samples afterwards. Only its first
    // channel is taken.
    buffer.Resample(kN, true, false);
    buffer.CopySamples(0, 0, kN, CustomSample);
    float m = 0.0f;
    for (float& x : CustomSample)
    {
        if (!std::isfinite(x))
            x = 0.0f;
        m = std::max(m, std::fabs(x));
    }
    // Loud samples are scaled down to a peak of 1, while quieter ones keep their level: a peak of
    // 2 is halved and a peak of 0.5 stays.
    if (m > 1.0f)
    {
        for (float& x : CustomSample)
            x /= m;
    }
    CustomSamplePresent = true;
    ++m_customSampleRevision;
    ReanalysisPending = false;
    RequestRender(false);
}

void YSignalGenerator::ClearCustomSample()
{
    CustomSamplePresent = false;
    ReanalysisPending = false;
    RequestRender(false);
}

void YSignalGenerator::LoadSampleFile(const YString& path)
{
    // A path from a preset may name a device, a pipe or a huge file.
    SampleBuffer.LoadRegularFile(path, kMaxSampleFileBytes);
    // Reached only if the load did not throw, so a failed load keeps the previous path.
    SampleFilePath = path;
}

void YSignalGenerator::ReloadSampleFile()
{
    if (SampleFilePath.IsEmpty())
    {
        SampleBuffer.Free();
        return;
    }
    // A YException from the load ends here and the caller gets no sign of it; other exception
    // types still pass through.
    try
    {
        LoadSampleFile(SampleFilePath);
    }
    catch (const YException&)
    {
    }
}

void YSignalGenerator::AnalyzeSample(YGeneratorPitchFinder& pitch)
{
    // Held until the end of the method, although AnalyzeCycle and its Update take m_lock again.
    // The lock must therefore allow the same thread to enter it more than once.
    YScopedLock lock(m_lock, true, YLock::kExclusive);
    const int32_t length = SampleBuffer.Length();
    if (length < kN || SampleBuffer.ChannelCount() <= 0)
    {
        m_analysisInfo = YString("Sample was not loaded or is too short.");
        SampleAvailable = false;
        return;
    }
    const auto position = static_cast<int64_t>(length * Clamp01(SamplePosition));
    // Moves the start back so that at least 16384 samples follow it when the recording is long
    // enough. With 48000 samples, a position of 0.9 asks for 43200 and gets 31616; a recording
    // shorter than 16384 starts at 0.
    const int32_t start = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(int64_t{length} - 16384, position)));
    std::vector<float> samples(static_cast<size_t>(length - start));
    SampleBuffer.CopySamples(0, start, length - start, samples.data());
    for (float& s : samples)
    {
        if (!std::isfinite(s))
            s = 0.0f;
    }
    const float* const x = samples.data();
    const auto remaining = static_cast<int32_t>(samples.size());
    const double rate = SampleBuffer.SampleRate();

    // The pitch is searched in about one second of sound, but in no fewer than 8192 samples. That
    // many are present, given the length test and the choice of start above.
    const int32_t count = static_cast<int32_t>(std::max<int64_t>(kN, std::min<int64_t>(std::llround(rate), remaining)));
    const double f = rate >= 1.0 ? pitch.FindPitch(x, std::min(count, remaining), rate) : -1.0;
    // Written as a negated comparison so that a NaN pitch is rejected along with -1 and values up
    // to 10.
    if (!(f > 10.0))
    {
        m_analysisInfo = YString("Unable to detect the sample pitch.");
        SampleAvailable = false;
        return;
    }
    const double period = rate / f;
    // At 48000 Hz and a pitch of 440 Hz the period is about 109.09 samples and l is 109. The cap
    // limits the starting length for very low pitches.
    const auto l = static_cast<int32_t>(std::min(std::trunc(period), static_cast<double>(kN)));

    // Looks for the first upward zero crossing. If there is none, m stays at remaining, and the
    // averaging loop ends before it reads a sample.
    int32_t m = remaining;
    for (int32_t i = 1; i < remaining; ++i)
    {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            m = i;
            break;
        }
    }
    // The level at the first crossing is kept, and later cycles are cut where the signal rises
    // through this same level, so that they line up when summed.
    const float o = m < remaining ? x[m] : 0.0f;
    std::vector<float> accumulator(kN, 0.0f);
    std::vector<float> cycle(kN);
    double v = SampleAveraging;
    int32_t cycles = 0;
    int32_t c = 0;
    // SampleAveraging counts cycles and may be fractional: 2.5 adds two cycles with weight 1 and a
    // third with weight 0.5. A remainder of 0.1 or less is dropped.
    while (v > 0.1)
    {
        if (int64_t{m} + l - 1 >= remaining)
        {
            c = l - 2;
            break;
        }
        // The next upward pass through o ends the cycle; the first test lies two samples into it.
        bool found = false;
        // Starts close to one detected period, so earlier crossings inside the cycle are passed
        // over. For l = 109 the first test compares x[m + 106] with x[m + 107] and would give a
        // cycle of 107 samples.
        int32_t j = std::max(l, 3);
        for (;; ++j)
        {
            if (int64_t{m} + j - 2 >= remaining - 1)
                break;
            if (x[m + j - 3] < o && o <= x[m + j - 2])
            {
                found = true;
                break;
            }
        }
        c = j - 2;
        if (!found)
            break;
        if (c < 2)
            break; // a cycle needs two samples to be stretched or interpolated
        if (DetectionMode == 0)
        {
            // The crossing can lie more than 8192 samples ahead, so the buffer may have to grow;
            // after the stretch only its first 8192 samples count.
            if (static_cast<size_t>(c) > cycle.size())
                cycle.resize(static_cast<size_t>(c));
            std::copy(x + m, x + m + c, cycle.data());
            StretchCycleLinear(cycle.data(), c);
        }
        else if (DetectionMode == 1)
            ResampleCycleCubic(x + m, c, cycle.data(), (c + o - 1.0) / 8191.0);
        else
            ResampleCycleCubic(x + m, c, cycle.data(), period / 8191.0);
        const auto weight = v >= 1.0 ? 1.0f : static_cast<float>(v);
        for (int32_t i = 0; i < kN; ++i)
            accumulator[i] += cycle[i] * weight;
        // The next cycle begins at the crossing that ended this one, so the cycles follow each
        // other without gap or overlap.
        m += c;
        ++cycles;
        v -= 1.0;
    }
    float peak = 0.0f;
    for (float a : accumulator)
        peak = std::max(peak, std::fabs(a));
    // The sum is scaled by its peak, which also cancels the number of cycles added. A nearly
    // silent sum is left alone, so faint noise is not blown up to full level.
    if (peak > 1e-4f)
    {
        for (float& a : accumulator)
            a /= peak;
    }
    CycleBuffer.Create(1, rate, kN, false);
    std::copy(accumulator.begin(), accumulator.end(), CycleBuffer.Channel(0));
    AnalyzeCycle(accumulator.data(), SampleMagnitudes, SamplePhases);
    // The placeholders are numbered in the order of the Arg calls, so the note name appears second
    // in the text but comes from the last call, as {4}.
    m_analysisInfo = YFormatter(YString::FromLiteral(
                                    "Sample was analyzed successfully.\nDetected pitch {0} Hz ({4}), length of a period {1} samples ({2}), analyzed {3}"))
                         .Arg(YFormatter(YString::FromLiteral("{0.4}")).ArgDouble(f).GetResult())
                         .ArgInt(c)
                         .Arg(FormatTimeMs(c / rate))
                         .Arg(FormatTimeMs(static_cast<double>(c) * cycles / rate))
                         .Arg(FrequencyToNoteAndCentsText(f))
                         .GetResult();
    SampleAvailable = true;
}

void YSignalGenerator::RefreshOwner()
{
    if (m_owner != nullptr)
        m_owner->RefreshGenerator(*this);
}
