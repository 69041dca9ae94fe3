#pragma once

// The follower's smoothing loop (the speed-mode laws per sample and the runs of logarithmic
// releases), shared by the follower and the loop's AVX2 form. Only the follower and that form
// include this. Everything here has internal linkage: each file gets its own copy, built for that
// file's instruction set, so an AVX2 file never emits a copy the baseline files could be linked to
// (the laws and the exponential it takes from their headers are inlined).

#include "dsp/dynamics/YEnvelopeFollower.h"
#include "dsp/dynamics/detail/YFollowerLaws.h"
#include "dsp/dynamics/detail/YFollowerSmoothForms.h"
#include "dsp/dynamics/detail/YNonFinite.h"
#include "kernels/math/YFastMath.h"
#include "platform/primitives/YVec.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace YFollowerSmoothing
{

namespace
{

using namespace YFollowerLaws;

// Offset that keeps the logarithm of silence finite.
constexpr double kLogOffset = 1e-15;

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

// The steps of the loop in the baseline instruction set (SSE2); the AVX2 form builds its wider
// steps on them.
struct Sse2Steps
{
    // x := sqrt(x) and offset := x + kLogOffset (the logarithms' argument) in one pass, four values
    // per step; the square root is the correctly rounded one of YVec::Sqrt.
    static void RootAndOffset(float* x, float* offset, int32_t m) noexcept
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

    // lx := ln(x + kLogOffset) for the m detector values of a chunk, taking x := sqrt(x) first when
    // roots.
    static void Logs(float* x, float* lx, int32_t m, bool roots) noexcept
    {
        if (roots)
            RootAndOffset(x, lx, m);
        else
            YVec::AddConstant(x, static_cast<float>(kLogOffset), lx, m);
        YFastMath::LnBlock(lx, lx, m);
    }

    // The pair steps of a run from sample j while the check can read the sample after them; j and
    // levelPair (both lanes the level) follow the run. True when the run ended in them.
    static bool RunPairs(const ReleaseRunTerms& terms, double* levels, int32_t* pending, const float* lx, int32_t& j,
                         int32_t m, __m128d& levelPair) noexcept
    {
        // The pairs run in the vector registers, lane 0 the first level and lane 1 the second, with
        // the scalar steps' operations in their order (so the same bits): (c a0 + a1) is a1 + c a0,
        // and lane 0 of a + (0, c a0) is a0 itself.
        const __m128d weight = terms.weight;
        const __m128d powers = terms.powers;
        const __m128d shifted = terms.shifted;
        const __m128d margin = _mm_set1_pd(kCertainRelease);
        const __m128i marked = _mm_set1_epi32(-1);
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
                return true;
            }
            j += 2;
        }
        return false;
    }

    // The mean power of a linked stereo pair from sample i on (YFollowerSmoothing::StereoPower).
    static bool StereoPower(float* dst, const float* a, const float* b, float s, float mean, int32_t i,
                            int32_t n) noexcept
    {
        const __m128 scale = _mm_set1_ps(s);
        const __m128 means = _mm_set1_ps(mean);
        const __m128i exponent = _mm_set1_epi32(static_cast<int32_t>(YNonFinite::kExponent));
        __m128i bad = _mm_setzero_si128();
        for (; i + 4 <= n; i += 4)
        {
            const __m128 x0 = _mm_mul_ps(_mm_loadu_ps(a + i), scale);
            const __m128 x1 = _mm_mul_ps(_mm_loadu_ps(b + i), scale);
            const __m128 p = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(x0, x0), _mm_mul_ps(x1, x1)), means);
            bad = _mm_or_si128(bad, _mm_cmpeq_epi32(_mm_and_si128(_mm_castps_si128(p), exponent), exponent));
            _mm_storeu_ps(dst + i, p);
        }
        bool anyBad = _mm_movemask_epi8(bad) != 0;
        for (; i < n; ++i)
        {
            const float x0 = a[i] * s;
            const float x1 = b[i] * s;
            dst[i] = (x0 * x0 + x1 * x1) * mean;
            anyBad = anyBad || YNonFinite::IsNonFinite(dst[i]);
        }
        return anyBad;
    }

    // The read-out of ReadOutRuns for samples [from, to) of the chunk, to > from.
    static void ReadOut(const SmoothContext& k, float* block, float* out, int32_t from, int32_t to) noexcept
    {
        const int32_t whole = std::min((to - from + 7) & ~7, YEnvelopeFollower::kChunk - from);
        YFastMath::ExpToFloatBlock(k.levels + from, out + from, whole);
        MergePending(block, out, k.pending, from, to, !k.noFloor, static_cast<float>(k.levelFloor));
    }

    // block[q] := out[q] (held at the floor when floored) where pending[q] is set, for q in [q, to);
    // the marks read are cleared.
    static void MergePending(float* block, const float* out, int32_t* pending, int32_t q, int32_t to, bool floored,
                             float floor) noexcept
    {
        const __m128 floors = _mm_set1_ps(floor);
        for (; q + 4 <= to; q += 4)
        {
            __m128 y = _mm_loadu_ps(out + q);
            if (floored)
                y = _mm_max_ps(floors, y);
            __m128i* marks = reinterpret_cast<__m128i*>(pending + q);
            const __m128 mask = _mm_castsi128_ps(_mm_loadu_si128(marks));
            _mm_storeu_si128(marks, _mm_setzero_si128());
            const __m128 kept = _mm_loadu_ps(block + q);
            _mm_storeu_ps(block + q, _mm_or_ps(_mm_and_ps(mask, y), _mm_andnot_ps(mask, kept)));
        }
        for (; q < to; ++q)
            if (pending[q] != 0)
            {
                block[q] = floored ? std::max(out[q], floor) : out[q];
                pending[q] = 0;
            }
    }
};

// A run of plain logarithmic releases (StepLog, Manual release, no level limit) from sample i of a
// chunk of m, whose decision (release) is already made. StepLog's level L' = lx + c (L - lx) is
// taken as c L + (1 - c) lx, two samples per step: L1 = c L + a0 and L2 = c^2 L + (c a0 + a1) with
// a = (1 - c) lx, so that the levels wait on one multiplication and one addition per two samples
// (the regrouping moves a level by units of its last place only). The run goes on while the next
// sample's release is certain from the levels alone (L at least kCertainRelease above that sample's
// logarithm), so that no exponential is waited for. The envelopes inside the run are only read out
// in float: their levels stay in the chunk's level scratch, marked pending, and ReadOutRuns takes
// them in one vector pass for the whole chunk, within 2 float units of the exact ones. The marks
// lie between the chunk's first and last run (a run leaves its own last sample and the one after it
// unmarked), and the read-out clears them, so the scratch is all zeros between chunks. The run's
// last envelope goes on as the state, so it is taken as StepLog takes it (Exp, then the level floor
// as Finish applies it) and the next sample decides on it. Returns the end of the run; envelope
// holds its last value. Inlined into the block loop, whose registers keep the coefficient's terms.
template <class Steps>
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
    __m128d levelPair = _mm_set1_pd(level);
    const bool ended = Steps::RunPairs(terms, levels, pending, lx, j, m, levelPair);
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

// The pending envelopes of a chunk's release runs: the exponentials of their levels as floats, with
// the level floor of Finish (in double, on floats: rounding keeps the order, so it is the same;
// max(floor, y) keeps y where std::max(y, floor) does, NaN included), written where the mask is set;
// the marks read are cleared. The baseline steps take the exponentials into out (which the chunk no
// longer reads) in whole groups of eight where the pass's scratch has room for them, which the vector
// forms take without masks: each value is its own (the levels past the runs hold earlier levels or
// zeros), and the merge never reads the ones past the runs. Out of line, once per pass: the block
// loop keeps its registers.
template <class Steps>
[[gnu::noinline]] void ReadOutRuns(const SmoothContext& k, float* block, float* out, int32_t from, int32_t to) noexcept
{
    if (to <= from)
        return;
    Steps::ReadOut(k, block, out, from, to);
}

// The smoothing stage: per sample, the attack law when the detector value lies above the envelope,
// else the release law, then the level limit or floor and the release-time law. The logarithm of
// the envelope that the logarithmic laws carry starts the block at ln(e + 1e-15) and is taken again
// after every step of a non-logarithmic law; it is taken only when a logarithmic law next reads it,
// which gives the same value as taking it after every such step (only the last one counts).
template <class Laws, class Steps = Sse2Steps>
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
            Steps::Logs(block, lx, m, k.roots);
        if constexpr (Laws::kReleaseIsLogLaw)
        {
            if (logReleaseRuns)
            {
                // Runs of attacks, each followed by a run of plain logarithmic releases, with the
                // steps of the loop below (Manual release and no level limit, so the attack needs no
                // release-time law).
                // The pending marks are all zero here: the last chunk's read-out cleared them.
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
                    i = LogReleaseRun<Steps>(k, terms, block, lx, i, m, logLevel, e, runsFrom, runsTo);
                }
                if (done + m >= n)
                {
                    // The last chunk's read-out ends the block: the state is stored first, so that
                    // the loop keeps nothing in its registers across the call (the read-out writes
                    // only the chunk's pending samples).
                    channel.releaseCoefficient = releaseCoefficient;
                    channel.envelope = e;
                    ReadOutRuns<Steps>(k, block, lx, runsFrom, runsTo);
                    return;
                }
                ReadOutRuns<Steps>(k, block, lx, runsFrom, runsTo);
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

} // namespace

} // namespace YFollowerSmoothing
