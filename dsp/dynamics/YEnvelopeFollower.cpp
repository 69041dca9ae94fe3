#include "dsp/dynamics/YEnvelopeFollower.h"

#include "dsp/dynamics/detail/YFollowerLaws.h"
#include "dsp/dynamics/detail/YNonFinite.h"
#include "kernels/math/YFastMath.h"
#include "kernels/YKernels.h"
#include "platform/primitives/YVec.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <utility>
#include <cmath>
#include <cstring>

using namespace YFollowerLaws;

namespace
{

// Offset that keeps the logarithm of silence finite.
constexpr double kLogOffset = 1e-15;
// Envelope floors at or below this count as no floor.
constexpr double kNoFloor = 1e-5;
// Channels the constructor makes room for in the linking scratch.
constexpr int32_t kDefaultLinkedChannels = 2;

// One-pole smoothing y[m] = k x[m] + a y[m-1] in double, outputs narrowed to float; returns the last
// output, the caller's state.
double OnePoleLowpass(float* dst, const float* src, int32_t n, double k, double a, double y)
{
    for (int32_t i = 0; i < n; ++i)
    {
        y = k * static_cast<double>(src[i]) + a * y;
        dst[i] = static_cast<float>(y);
    }
    return y;
}

struct ModeLaws
{
    YEnvelopeFollower::StepFunction attack;
    bool attackInLog;
    YEnvelopeFollower::StepFunction release;
    bool releaseInLog;
};

constexpr ModeLaws kModeLaws[8] = {
    {StepLog, true, StepPower, false},                                // "Slowest"
    {StepRoot, false, StepLinear, false},                             // "Slow"
    {StepLogAdaptiveAttack, true, StepRoot, false},                   // "Medium"
    {StepLinear, false, StepLog, true},                               // "Fast"
    {StepPower, false, StepLogAdaptiveRelease, true},                 // "Fastest"
    {StepLogSteepAttack, true, StepLogSteepRelease, true},            // "Extreme"
    {StepCustomAttack, false, StepCustomRelease, false},              // "Custom"
    {StepCustomLogAttack, true, StepCustomLogRelease, true},          // "Custom (logarithmic)"
};

// Everything the smoothing loop reads, resolved once per block.
struct SmoothContext
{
    YEnvelopeFollower* follower = nullptr;
    YEnvelopeFollowerChannel* channel = nullptr;
    const YReleaseLaw* releaseLaw = nullptr;
    YEnvelopeFollower::ReleaseTimeFunction releaseTime = nullptr;
    YEnvelopeFollower::StepFunction attack = nullptr;
    YEnvelopeFollower::StepFunction release = nullptr;
    bool attackInLog = false;
    bool releaseInLog = false;
    double levelFloor = 0.0;
    bool noFloor = true;
    bool limit = false;
    bool manualRelease = true;
    // Runs of the plain logarithmic release may be taken as a whole (Manual release, no level limit).
    bool logReleaseRuns = false;
    float* lx = nullptr;
    // The block holds powers: their roots are taken chunk by chunk with the logarithms' offset.
    bool roots = false;
    // Levels of one chunk's release runs.
    double* levels = nullptr;
    // All bits set where a release run left its envelope to the chunk's read-out (the run's
    // samples but its last).
    int32_t* pending = nullptr;
};

using SmoothLoop = void (*)(SmoothContext& context, float* s, int32_t n);

// The laws of the two speed modes as compile-time choices, so that the loop inlines them.
template <int32_t AttackMode, int32_t ReleaseMode>
struct FixedLaws
{
    static constexpr bool kAttackInLog = kModeLaws[AttackMode].attackInLog;
    static constexpr bool kReleaseInLog = kModeLaws[ReleaseMode].releaseInLog;
    // The release law is StepLog, whose level depends on nothing but the detector's logarithm.
    static constexpr bool kReleaseIsLogLaw = ReleaseMode == kFollowerFast;
    static bool AttackInLog(const SmoothContext&) noexcept { return kAttackInLog; }
    static bool ReleaseInLog(const SmoothContext&) noexcept { return kReleaseInLog; }
    static double Attack(const SmoothContext& k, double e, double x, double c, double lx, double* logLevel)
    {
        return kModeLaws[AttackMode].attack(*k.channel, e, x, c, lx, logLevel);
    }
    static double Release(const SmoothContext& k, double e, double x, double c, double lx, double* logLevel)
    {
        return kModeLaws[ReleaseMode].release(*k.channel, e, x, c, lx, logLevel);
    }
};

// The laws as the prepared pointers (the custom modes).
struct RuntimeLaws
{
    static constexpr bool kReleaseIsLogLaw = false;
    static bool AttackInLog(const SmoothContext& k) noexcept { return k.attackInLog; }
    static bool ReleaseInLog(const SmoothContext& k) noexcept { return k.releaseInLog; }
    static double Attack(const SmoothContext& k, double e, double x, double c, double lx, double* logLevel)
    {
        return k.attack(*k.channel, e, x, c, lx, logLevel);
    }
    static double Release(const SmoothContext& k, double e, double x, double c, double lx, double* logLevel)
    {
        return k.release(*k.channel, e, x, c, lx, logLevel);
    }
};

// The level limit or floor applied to a law's result.
inline double Finish(bool limit, bool noFloor, double levelFloor, double r) noexcept
{
    if (limit)
        r = std::min(r, 1.0);
    return noFloor ? r : std::max(r, levelFloor);
}

// Distance in the logarithm by which an envelope must lie above the detector value for the release
// to be certain without its exponential: it covers the logarithm's float rounding (a few units of
// 2^-17 over the whole float range), the offset of 1e-15 (which only raises the logarithm) and the
// exponential's error, with room to spare.
constexpr double kCertainRelease = 1e-4;

// x := sqrt(x) and offset := x + kLogOffset (the logarithms' argument) in one pass, four values per
// step; the square root is the correctly rounded one of YVec::Sqrt.
void RootAndOffset(float* x, float* offset, int32_t m) noexcept
{
    const __m128 add = _mm_set1_ps(static_cast<float>(kLogOffset));
    int32_t i = 0;
    for (; i + 4 <= m; i += 4)
    {
        const __m128 v = _mm_sqrt_ps(_mm_loadu_ps(x + i));
        _mm_storeu_ps(x + i, v);
        _mm_storeu_ps(offset + i, _mm_add_ps(v, add));
    }
    for (; i < m; ++i)
    {
        const float v = _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(x[i])));
        x[i] = v;
        offset[i] = v + static_cast<float>(kLogOffset);
    }
}

// dst = ((s a)^2 + (s b)^2) mean, four values per step: the products of a scaled copy of each
// channel taken into the stereo sum of squares in its operations and their order.
void ScaledStereoMeanPower(float* dst, const float* a, const float* b, float s, float mean, int32_t n) noexcept
{
    const __m128 scale = _mm_set1_ps(s);
    const __m128 means = _mm_set1_ps(mean);
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128 x0 = _mm_mul_ps(_mm_loadu_ps(a + i), scale);
        const __m128 x1 = _mm_mul_ps(_mm_loadu_ps(b + i), scale);
        _mm_storeu_ps(dst + i, _mm_mul_ps(_mm_add_ps(_mm_mul_ps(x0, x0), _mm_mul_ps(x1, x1)), means));
    }
    for (; i < n; ++i)
    {
        const float x0 = a[i] * s;
        const float x1 = b[i] * s;
        dst[i] = (x0 * x0 + x1 * x1) * mean;
    }
}

// Two floats from p as doubles.
inline __m128d LoadPair(const float* p) noexcept
{
    return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}

// The release coefficient c of the runs and the terms they take from it, formed once per block.
struct ReleaseRunTerms
{
    explicit ReleaseRunTerms(double coefficient) noexcept
        : c(coefficient), w(1.0 - coefficient), c2(coefficient * coefficient), weight(_mm_set1_pd(w)),
          powers(_mm_set_pd(c2, c)), shifted(_mm_set1_pd(c))
    {
    }
    double c;
    double w;
    double c2;
    __m128d weight;
    __m128d powers;
    __m128d shifted;
};

// A run of plain logarithmic releases (StepLog, Manual release, no level limit) from sample i of a
// chunk of m, whose decision (release) is already made. StepLog's level L' = lx + c (L - lx) is
// taken as c L + (1 - c) lx, two samples per step: L1 = c L + a0 and L2 = c^2 L + (c a0 + a1) with
// a = (1 - c) lx, so that the levels wait on one multiplication and one addition per two samples
// (the regrouping moves a level by units of its last place only). The run goes on while the next
// sample's release is certain from the levels alone (L at least kCertainRelease above that sample's
// logarithm), so that no exponential is waited for. The envelopes inside the run are only read out
// in float: their levels stay in the chunk's level scratch, marked pending, and ReadOutRuns takes
// them in one vector pass for the whole chunk, within 2 float units of the exact ones. The run's
// last envelope goes on as the state, so it is taken as StepLog takes it (Exp, then the level floor
// as Finish applies it) and the next sample decides on it. Returns the end of the run; envelope
// holds its last value. Inlined into the block loop, whose registers keep the coefficient's terms.
[[gnu::always_inline]] inline int32_t LogReleaseRun(const SmoothContext& k, const ReleaseRunTerms& terms, float* block,
                                                    const float* lx, int32_t i, int32_t m, double& logLevel,
                                                    double& envelope, int32_t& runsFrom, int32_t& runsTo) noexcept
{
    double* levels = k.levels;
    int32_t* pending = k.pending;
    const double c = terms.c;
    const double w = terms.w;
    const double c2 = terms.c2;
    double level = logLevel;
    int32_t j = i;
    // The pairs whose check can read the sample after them run in the vector registers, lane 0 the
    // first level and lane 1 the second, with the scalar steps' operations in their order (so the
    // same bits): (c a0 + a1) is a1 + c a0, and lane 0 of a + (0, c a0) is a0 itself.
    const __m128d weight = terms.weight;
    const __m128d powers = terms.powers;
    const __m128d shifted = terms.shifted;
    const __m128d margin = _mm_set1_pd(kCertainRelease);
    const __m128i marked = _mm_set1_epi32(-1);
    __m128d levelPair = _mm_set1_pd(level);
    bool ended = false;
    while (j + 2 < m)
    {
        const __m128d a = _mm_mul_pd(weight, LoadPair(lx + j));
        const __m128d low = _mm_castsi128_pd(_mm_slli_si128(_mm_castpd_si128(a), 8));
        const __m128d sums = _mm_add_pd(a, _mm_mul_pd(low, shifted));
        const __m128d pair = _mm_add_pd(_mm_mul_pd(powers, levelPair), sums);
        _mm_storeu_pd(levels + j, pair);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(pending + j), marked);
        const int32_t certain = _mm_movemask_pd(_mm_cmpge_pd(pair, _mm_add_pd(LoadPair(lx + j + 1), margin)));
        levelPair = _mm_unpackhi_pd(pair, pair);
        if (certain != 3)
        {
            // The first level ends the run when the second sample's release is not certain; else
            // the second does.
            if ((certain & 1) == 0)
            {
                levelPair = _mm_unpacklo_pd(pair, pair);
                ++j;
            }
            else
                j += 2;
            ended = true;
            break;
        }
        j += 2;
    }
    level = _mm_cvtsd_f64(levelPair);
    while (!ended)
    {
        if (j + 1 == m)
        {
            level = c * level + w * static_cast<double>(lx[j]);
            pending[j] = -1;
            levels[j++] = level;
            break;
        }
        const double a0 = w * static_cast<double>(lx[j]);
        const double a1 = w * static_cast<double>(lx[j + 1]);
        const double first = c * level + a0;
        const double second = c2 * level + (c * a0 + a1);
        levels[j] = first;
        pending[j] = -1;
        if (!(first >= static_cast<double>(lx[j + 1]) + kCertainRelease))
        {
            level = first;
            ++j;
            break;
        }
        levels[j + 1] = second;
        pending[j + 1] = -1;
        level = second;
        j += 2;
        if (j == m || !(second >= static_cast<double>(lx[j]) + kCertainRelease))
            break;
    }
    logLevel = level;
    // The last sample is the run's own, and the vector step may have marked the one after it.
    pending[j - 1] = 0;
    if (j < m)
        pending[j] = 0;
    if (j - 1 > i)
    {
        runsFrom = std::min(runsFrom, i);
        runsTo = j - 1;
    }
    double e = YFastMath::Exp(level);
    if (!k.noFloor)
        e = std::max(e, k.levelFloor);
    block[j - 1] = static_cast<float>(e);
    envelope = e;
    return j;
}

// The pending envelopes of a chunk's release runs: the exponentials of their levels as floats (into
// out, which the chunk no longer reads), with the level floor of Finish (in double, on floats:
// rounding keeps the order, so it is the same; max(floor, y) keeps y where std::max(y, floor) does,
// NaN included), written where the mask is set.
void ReadOutRuns(const SmoothContext& k, float* block, float* out, int32_t from, int32_t to) noexcept
{
    if (to <= from)
        return;
    YFastMath::ExpToFloatBlock(k.levels + from, out + from, to - from);
    const bool floored = !k.noFloor;
    const float floor = static_cast<float>(k.levelFloor);
    const __m128 floors = _mm_set1_ps(floor);
    const int32_t* pending = k.pending;
    int32_t q = from;
    for (; q + 4 <= to; q += 4)
    {
        __m128 y = _mm_loadu_ps(out + q);
        if (floored)
            y = _mm_max_ps(floors, y);
        const __m128 mask = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pending + q)));
        const __m128 kept = _mm_loadu_ps(block + q);
        _mm_storeu_ps(block + q, _mm_or_ps(_mm_and_ps(mask, y), _mm_andnot_ps(mask, kept)));
    }
    for (; q < to; ++q)
        if (pending[q] != 0)
            block[q] = floored ? std::max(out[q], floor) : out[q];
}

// The smoothing stage: per sample, the attack law when the detector value lies above the envelope,
// else the release law, then the level limit or floor and the release-time law. The logarithm of
// the envelope that the logarithmic laws carry starts the block at ln(e + 1e-15) and is taken again
// after every step of a non-logarithmic law; it is taken only when a logarithmic law next reads it,
// which gives the same value as taking it after every such step (only the last one counts).
template <class Laws>
void SmoothBlock(SmoothContext& k, float* s, int32_t n)
{
    YEnvelopeFollowerChannel& channel = *k.channel;
    const bool attackInLog = Laws::AttackInLog(k);
    const bool releaseInLog = Laws::ReleaseInLog(k);
    const bool useLog = attackInLog || releaseInLog;
    const double attackCoefficient = channel.attackCoefficient;
    double releaseCoefficient = channel.releaseCoefficient;
    double e = channel.envelope;
    double logLevel = 0.0;
    bool logStale = true;
    float* lx = k.lx;
    // The switches held in registers: the laws and runs called below take the context by reference.
    const bool limit = k.limit;
    const bool noFloor = k.noFloor;
    const double levelFloor = k.levelFloor;
    const bool manualRelease = k.manualRelease;
    const bool logReleaseRuns = k.logReleaseRuns;
    // Manual release: the coefficient stays for the block.
    const ReleaseRunTerms terms(releaseCoefficient);
    for (int32_t done = 0; done < n; done += YEnvelopeFollower::kChunk)
    {
        const int32_t m = std::min(YEnvelopeFollower::kChunk, n - done);
        float* block = s + done;
        if (useLog)
        {
            if (k.roots)
                RootAndOffset(block, lx, m);
            else
                YVec::AddConstant(block, static_cast<float>(kLogOffset), lx, m);
            YFastMath::LnBlock(lx, lx, m);
        }
        if constexpr (Laws::kReleaseIsLogLaw)
        {
            if (logReleaseRuns)
            {
                // Runs of attacks, each followed by a run of plain logarithmic releases, with the
                // steps of the loop below (Manual release and no level limit, so the attack needs no
                // release-time law).
                std::memset(k.pending, 0, sizeof(int32_t) * static_cast<std::size_t>(m));
                int32_t runsFrom = m;
                int32_t runsTo = 0;
                int32_t i = 0;
                while (i < m)
                {
                    for (; i < m; ++i)
                    {
                        const double x = block[i];
                        if (!(e < x))
                            break;
                        double lxi = 0.0;
                        if constexpr (Laws::kAttackInLog)
                        {
                            if (logStale)
                            {
                                logLevel = std::log(e + kLogOffset);
                                logStale = false;
                            }
                            lxi = static_cast<double>(lx[i]);
                        }
                        else
                            logStale = true;
                        const double r = Laws::Attack(k, e, x, attackCoefficient, lxi, &logLevel);
                        e = Finish(false, noFloor, levelFloor, r);
                        block[i] = static_cast<float>(e);
                    }
                    if (i == m)
                        break;
                    if (logStale)
                    {
                        logLevel = std::log(e + kLogOffset);
                        logStale = false;
                    }
                    i = LogReleaseRun(k, terms, block, lx, i, m, logLevel, e, runsFrom, runsTo);
                }
                ReadOutRuns(k, block, lx, runsFrom, runsTo);
                continue;
            }
        }
        for (int32_t i = 0; i < m; ++i)
        {
            const double x = block[i];
            const bool attack = e < x;
            const bool inLog = attack ? attackInLog : releaseInLog;
            if (inLog && logStale)
            {
                logLevel = std::log(e + kLogOffset);
                logStale = false;
            }
            const double lxi = inLog ? static_cast<double>(lx[i]) : 0.0;
            double r = attack ? Laws::Attack(k, e, x, attackCoefficient, lxi, &logLevel)
                              : Laws::Release(k, e, x, releaseCoefficient, lxi, &logLevel);
            if (!inLog)
                logStale = true;
            e = Finish(limit, noFloor, levelFloor, r);
            if (!manualRelease)
            {
                channel.releaseCoefficient = releaseCoefficient;
                releaseCoefficient = k.releaseTime(*k.releaseLaw, channel, releaseCoefficient, e);
            }
            block[i] = static_cast<float>(e);
        }
    }
    channel.releaseCoefficient = releaseCoefficient;
    channel.envelope = e;
}

template <int32_t AttackMode, int32_t... ReleaseModes>
constexpr std::array<SmoothLoop, sizeof...(ReleaseModes)> LoopRow(std::integer_sequence<int32_t, ReleaseModes...>)
{
    return {&SmoothBlock<FixedLaws<AttackMode, ReleaseModes>>...};
}

template <int32_t... AttackModes>
constexpr std::array<std::array<SmoothLoop, kFollowerCustom>, sizeof...(AttackModes)>
LoopTable(std::integer_sequence<int32_t, AttackModes...>)
{
    return {LoopRow<AttackModes>(std::make_integer_sequence<int32_t, kFollowerCustom>())...};
}

// One loop per pair of fixed speed modes; the custom modes take the loop with the prepared pointers.
constexpr auto kSmoothLoops = LoopTable(std::make_integer_sequence<int32_t, kFollowerCustom>());

SmoothLoop SelectSmoothLoop(int32_t attackMode, int32_t releaseMode) noexcept
{
    if (attackMode >= kFollowerCustom || releaseMode >= kFollowerCustom)
        return nullptr;
    return kSmoothLoops[static_cast<std::size_t>(attackMode)][static_cast<std::size_t>(releaseMode)];
}

} // namespace

YEnvelopeFollower::YEnvelopeFollower()
{
    ResetShapes();
    m_logScratch.SetCount(kChunk);
    m_levelScratch.SetCount(kChunk);
    m_pendingScratch.SetCount(kChunk);
    ReserveChannels(kDefaultLinkedChannels);
}

void YEnvelopeFollower::ReserveChannels(int32_t channelCount)
{
    const int32_t wanted = std::max(channelCount, 1) * kChunk;
    if (m_linkScratch.Count() < wanted)
        m_linkScratch.SetCount(wanted);
}

void YEnvelopeFollower::ResetShapes()
{
    for (YEnvelope* shape : {&m_customAttackShape, &m_customReleaseShape})
    {
        shape->DeleteAllPoints();
        shape->BumpVersion();
        shape->SetRangeY(0.0, 4.0);
        shape->Reset(1.0, 1.0);
    }
}

void YEnvelopeFollower::Prepare(const YEnvelopeFollowerSettings& settings)
{
    const double r = settings.sampleRate;
    m_sampleRate = r;
    m_attackCoefficient = Coefficient(settings.Attack * r);
    m_levelFloor = settings.levelFloor;

    m_releaseLaw.minRelease = std::max({settings.Attack, 0.001, settings.ReleaseMin});
    m_releaseLaw.release = settings.Release;
    m_releaseLaw.threshold = settings.Threshold;
    m_releaseLaw.sampleRate = r;

    m_rmsLength = settings.RMSLength * r;
    m_trueRMS = settings.TrueRMS;
    m_peakMode = std::abs(m_rmsLength) < 1e-10;
    if (!m_peakMode && !m_trueRMS)
    {
        const double g = std::exp(-1.0 / m_rmsLength);
        m_rmsInputWeight = 1.0 - g;
        m_rmsFeedback = g;
    }

    m_holdDecay = Coefficient(settings.PeakHold * r);
    m_holdLength = static_cast<int32_t>(std::lround(settings.PeakHold * r));
    m_trueHold = settings.TrueHold && m_holdLength >= 2;
    m_limitLevel = settings.LimitLevel;

    const int32_t attackMode = std::clamp(settings.AttackMode, 0, 7);
    const int32_t releaseMode = std::clamp(settings.ReleaseMode, 0, 7);
    if (attackMode >= kFollowerCustom)
        m_customAttackCurve.Build(m_customAttackShape, false, false);
    if (releaseMode >= kFollowerCustom)
        m_customReleaseCurve.Build(m_customReleaseShape, false, false);
    m_attackMode = attackMode;
    m_releaseMode = releaseMode;
    m_attackStep = kModeLaws[attackMode].attack;
    m_attackInLog = kModeLaws[attackMode].attackInLog;
    m_releaseStep = kModeLaws[releaseMode].release;
    m_releaseInLog = kModeLaws[releaseMode].releaseInLog;

    m_releaseTimeMode = std::clamp(settings.ReleaseTimeMode, 0, 5);
    const double thresholdRoom = std::max(1.0 - settings.Threshold, 1e-10);
    const bool zeroThreshold = std::abs(settings.Threshold) < 1e-10;
    switch (m_releaseTimeMode)
    {
    case kReleaseManual:
        m_releaseTimeFunction = ReleaseManual;
        m_manualReleaseCoefficient = Coefficient(settings.Release * r);
        break;
    case kReleaseAutomatic:
    case kReleaseAutomaticFast:
        m_releaseTimeFunction = m_releaseTimeMode == kReleaseAutomatic ? ReleaseAutomatic : ReleaseAutomaticFast;
        // The automatic laws count in samples.
        m_releaseLaw.release = settings.Release * r;
        m_releaseLaw.minRelease *= r;
        m_releaseLaw.span = 16.0 * settings.AutoReleaseSpeed;
        m_releaseLaw.slope = -16.0 * settings.AutoReleaseSpeed;
        break;
    case kReleaseLinear1:
        m_releaseTimeFunction = ReleaseLinear1;
        m_releaseLaw.slope = 1.0 / thresholdRoom;
        m_releaseLaw.span = std::max(0.0, settings.Release - m_releaseLaw.minRelease);
        break;
    case kReleaseLinear2:
        m_releaseTimeFunction = zeroThreshold ? ReleaseLinear2ZeroThreshold : ReleaseLinear2;
        m_releaseLaw.slope = (settings.Release - m_releaseLaw.minRelease) / thresholdRoom;
        break;
    case kReleaseOpto:
        // The release starts at Release at the threshold and falls toward the shortest one as the
        // level rises.
        m_releaseTimeFunction = zeroThreshold ? ReleaseLinear2ZeroThreshold : ReleaseLinear2;
        m_releaseLaw.slope = (m_releaseLaw.minRelease - settings.Release) / thresholdRoom;
        m_releaseLaw.minRelease = settings.Release;
        break;
    default:
        break;
    }
}

void YEnvelopeFollower::ResetChannel(YEnvelopeFollowerChannel& channel) const noexcept
{
    RestartState(channel);
    channel.decayFloor = -1.0;
    channel.blockPeak = 0.0;
    channel.attackCoefficient = 0.0;
    channel.releaseCoefficient = 0.0;
}

int32_t YEnvelopeFollower::ApplyToChannel(YEnvelopeFollowerChannel& channel)
{
    channel.lawCounter = 0;
    channel.follower = this;
    channel.attackCoefficient = m_attackCoefficient;
    if (!m_peakMode && m_trueRMS)
        channel.rmsWindow.SetLength(m_rmsLength);
    if (m_trueHold)
        channel.holdWindow.SetLength(m_holdLength + 1, false);
    if (m_releaseTimeMode == kReleaseAutomatic || m_releaseTimeMode == kReleaseAutomaticFast)
        channel.releaseTime = 0.0;
    else if (m_releaseTimeMode == kReleaseManual)
        channel.releaseCoefficient = m_manualReleaseCoefficient;
    return m_releaseTimeMode;
}

void YEnvelopeFollower::Detect(YEnvelopeFollowerChannel& channel, float* s, int32_t n) noexcept
{
    const bool decayingHold = m_holdLength > 0 && !m_trueHold;
    double y = channel.detector;
    if (m_peakMode)
    {
        if (decayingHold)
        {
            for (int32_t i = 0; i < n; ++i)
            {
                y = std::max(static_cast<double>(s[i]), y * m_holdDecay);
                s[i] = static_cast<float>(y);
            }
            channel.detector = y;
        }
    }
    else if (!m_trueRMS)
    {
        if (!decayingHold)
            channel.detector = OnePoleLowpass(s, s, n, m_rmsInputWeight, m_rmsFeedback, y);
        else
        {
            YVec::MultiplyConstant(s, static_cast<float>(m_rmsInputWeight), n);
            for (int32_t i = 0; i < n; ++i)
            {
                y = std::max(static_cast<double>(s[i]) + y * m_rmsFeedback, y * m_holdDecay);
                s[i] = static_cast<float>(y);
            }
            channel.detector = y;
        }
    }
    else if (!decayingHold)
        channel.rmsWindow.Process(s, s, n);
    else
    {
        YMovingAverage& window = channel.rmsWindow;
        const double inverseLength = window.InverseLength();
        for (int32_t i = 0; i < n; ++i)
        {
            const double sum = window.PushSample(s[i]);
            y = std::max(std::max(y * m_holdDecay, 0.0), sum * inverseLength);
            s[i] = static_cast<float>(y);
        }
        channel.detector = y;
    }
}

void YEnvelopeFollower::Smooth(YEnvelopeFollowerChannel& channel, float* s, int32_t n, bool roots) noexcept
{
    SmoothContext context;
    context.roots = roots;
    context.follower = this;
    context.channel = &channel;
    context.releaseLaw = &m_releaseLaw;
    context.releaseTime = m_releaseTimeFunction;
    context.levelFloor = m_levelFloor;
    context.noFloor = m_levelFloor <= kNoFloor;
    context.limit = m_limitLevel && context.noFloor;
    context.manualRelease = m_releaseTimeMode == kReleaseManual;
    context.lx = m_logScratch.Data();
    context.levels = m_levelScratch.Data();
    context.pending = m_pendingScratch.Data();
    context.logReleaseRuns = context.manualRelease && !context.limit;
    SmoothLoop loop = SelectSmoothLoop(m_attackMode, m_releaseMode);
    if (loop == nullptr)
    {
        // The custom laws (a call per sample through the prepared pointers either way).
        context.attack = m_attackStep;
        context.release = m_releaseStep;
        context.attackInLog = m_attackInLog;
        context.releaseInLog = m_releaseInLog;
        loop = &SmoothBlock<RuntimeLaws>;
    }
    loop(context, s, n);
}

float YEnvelopeFollower::ProcessBlock(YEnvelopeFollowerChannel& channel, float* s, int32_t n) noexcept
{
    Detect(channel, s, n);
    // Without a hold between them, the logarithmic laws' loop takes the roots in its own first pass.
    const bool roots = !m_trueHold && (m_attackInLog || m_releaseInLog);
    if (!roots)
        YVec::Sqrt(s, s, n);
    if (m_trueHold)
    {
        YSlidingMaximum& hold = channel.holdWindow;
        for (int32_t i = 0; i < n; ++i)
            s[i] = hold.Push(s[i]);
    }
    Smooth(channel, s, n, roots);
    return YVec::Max(s, n);
}

void YEnvelopeFollower::RestartState(YEnvelopeFollowerChannel& channel) const noexcept
{
    channel.detector = 0.0;
    channel.envelope = 0.0;
    channel.releaseTime = 0.0;
    channel.lawCounter = 0;
    channel.rmsWindow.Reset();
    channel.holdWindow.Restart();
}

float YEnvelopeFollower::ProcessFinite(YEnvelopeFollowerChannel& channel, float* s, int32_t n) noexcept
{
    int32_t bad = YNonFinite::Find(s, 0, n);
    channel.nonFinite = bad < n;
    if (bad == n)
        return ProcessBlock(channel, s, n);
    // An infinite or NaN detector value would stay in the envelope (NaN never attacks, and the laws
    // keep it) and in the running sums (infinity minus infinity): it counts as silence and the
    // detection starts over from it, as the filter sections do.
    float peak = 0.0f;
    int32_t start = 0;
    while (bad < n)
    {
        if (bad > start)
            peak = std::max(peak, ProcessBlock(channel, s + start, bad - start));
        RestartState(channel);
        s[bad] = 0.0f;
        start = bad;
        bad = YNonFinite::Find(s, bad + 1, n);
    }
    return std::max(peak, ProcessBlock(channel, s + start, n - start));
}

void YEnvelopeFollower::Process(YEnvelopeFollowerChannel& channel, float* samples, int32_t n) noexcept
{
    if (n <= 0)
        return;
    channel.blockPeak = ProcessFinite(channel, samples, n);
}

void YEnvelopeFollower::ProcessLinked(const float* const* inputs, float* const* outputs, int32_t n,
                                      int32_t channelCount, YEnvelopeFollowerChannel* channels, double link,
                                      float inputScale) noexcept
{
    if (n <= 0 || channelCount <= 0)
        return;
    const bool scaled = inputScale != 1.0f;
    if (std::abs(link - 1.0) < 1e-10)
    {
        // Fully linked: one detector follows the mean power of all channels.
        const auto mean = static_cast<float>(1.0 / static_cast<double>(channelCount));
        if (scaled && channelCount == 2)
            ScaledStereoMeanPower(outputs[0], inputs[0], inputs[1], inputScale, mean, n);
        else
        {
            if (scaled)
            {
                // Scaled copies in the outputs (an output may be its own input).
                for (int32_t c = 0; c < channelCount; ++c)
                    YVec::MultiplyConstant(inputs[c], inputScale, outputs[c], n);
            }
            YKernels::SumOfSquaresScaled(outputs[0], scaled ? outputs : inputs, channelCount, n, mean);
        }
        Process(channels[0], outputs[0], n);
        for (int32_t c = 1; c < channelCount; ++c)
            std::memcpy(outputs[c], outputs[0], sizeof(float) * static_cast<std::size_t>(n));
        return;
    }
    const int32_t pass = m_linkScratch.Count() / channelCount;
    if (channelCount != 1 && std::abs(link) >= 1e-10 && pass > 0)
    {
        // Each detector sees its own power with weight 1 - link + link/N and every other channel's with
        // link/N. The inputs are copied first, so an output that is its channel's input (or any other)
        // cannot feed an envelope into a later channel's mix.
        const float u = static_cast<float>(link * static_cast<double>(static_cast<float>(1.0 / channelCount)));
        const float v = static_cast<float>(1.0 - link + static_cast<double>(u));
        float* copies = m_linkScratch.Data();
        for (int32_t done = 0; done < n; done += pass)
        {
            const int32_t m = std::min(pass, n - done);
            for (int32_t c = 0; c < channelCount; ++c)
            {
                if (scaled)
                    YVec::MultiplyConstant(inputs[c] + done, inputScale, copies + c * pass, m);
                else
                    std::memcpy(copies + c * pass, inputs[c] + done, sizeof(float) * static_cast<std::size_t>(m));
            }
            for (int32_t j = 0; j < channelCount; ++j)
            {
                float* out = outputs[j] + done;
                const float* own = copies + j * pass;
                YKernels::MultiplyScaled(out, own, own, m, v);
                for (int32_t i = 0; i < channelCount; ++i)
                    if (i != j)
                    {
                        const float* other = copies + i * pass;
                        YKernels::AddProductScaled(out, other, other, m, u);
                    }
                const float peak = ProcessFinite(channels[j], out, m);
                channels[j].blockPeak = done == 0 ? peak : std::max(static_cast<double>(peak), channels[j].blockPeak);
            }
        }
        return;
    }
    // Unlinked (or more channels than the linking scratch holds): each channel follows its own power.
    for (int32_t c = 0; c < channelCount; ++c)
    {
        if (scaled)
        {
            YVec::MultiplyConstant(inputs[c], inputScale, outputs[c], n);
            YVec::Square(outputs[c], outputs[c], n);
        }
        else
            YVec::Square(inputs[c], outputs[c], n);
        Process(channels[c], outputs[c], n);
    }
}

bool YEnvelopeFollower::IsDecayed(int32_t channelCount, YEnvelopeFollowerChannel* channels) const noexcept
{
    for (int32_t c = 0; c < channelCount; ++c)
    {
        YEnvelopeFollowerChannel& channel = channels[c];
        // The first test after a reset starts the record from the present envelope.
        if (channel.decayFloor < 0.0 || channel.envelope < channel.decayFloor - 1e-8)
            channel.decayFloor = channel.envelope;
        if (channel.envelope >= kDecayLevel)
            return false;
    }
    return true;
}
