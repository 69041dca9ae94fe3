/*
 * Turns a block of input audio into a control signal: a level envelope that detected pitch and
 * transients can reshape. AnalyzeInput drives the path through band-pass, mixdown, pitch and
 * transient shaping, squaring, follower and delay, and leaves the last sample in m_followerValue.
 * The engine holding filters, buffers and follower is built on first use by Engine() and takes its
 * settings from PrepareFollowerEngine(). DetectPitch keeps state between blocks: the detector, the
 * settings last pushed into it, the gliding note, and m_lastPitchValue, which it returns when no
 * usable pitch is found.
 */
#include "modulation/modulators/YLFO.h"

#include "dsp/pitch/YPitchDetector.h"
#include "foundation/core/YPowerOfTwo.h"
#include "modulation/links/YParameterLinkHost.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double kTolerance = 1e-10;
// About 0.0001; applied before a logarithm so that silence and negative samples give a finite
// result.
constexpr float kLevelFloor = 9.999999747378752e-05f;
/// log10 of 20 Hz and of 20000 Hz: the pitch window when the set one is empty.
constexpr double kLog20 = 1.3010299956639813;
constexpr double kLog20000 = 4.301029995663981;

} // namespace

YLFOFollowerEngine& YLFO::Engine()
{
    if (!m_followerEngine)
    {
        auto engine = std::make_unique<YLFOFollowerEngine>();
        engine->Setup(m_channelCount, m_sampleRate, 0);
        // Must be stored before PrepareFollowerEngine runs, because that method calls Engine()
        // again and would otherwise recurse without end.
        m_followerEngine = std::move(engine);
        PrepareFollowerEngine();
    }
    return *m_followerEngine;
}

void YLFO::PrepareFollowerEngine()
{
    if (m_plugin == nullptr || m_plugin->GetSideChainMode() == 0)
        return;
    // Normal and random modes do not cause an engine to be built, but one that already exists
    // still gets current settings.
    if (!m_followerEngine && (m_mode == kNormal || m_mode == kRandom))
        return;
    YLFOFollowerEngine& engine = Engine();
    // Starts from a copy of the engine's settings, so fields not assigned below keep their values.
    YEnvelopeFollowerSettings settings = engine.m_settings;
    settings.sampleRate = m_sampleRate;
    const bool envelope = m_mode == kMIDIEnvelope;
    settings.Attack = envelope ? m_envelope.m_attack.Value().Get() : m_follower.m_attack.Value().Get();
    settings.Release = envelope ? m_envelope.m_release.Value().Get() : m_follower.m_release.Value().Get();
    settings.PeakHold = envelope ? m_envelope.m_hold.Value().Get() : m_follower.m_hold.Value().Get();
    settings.RMSLength = envelope ? m_envelope.m_rmsLength.Value().Get() : m_follower.m_rmsLength.Value().Get();
    settings.ReleaseTimeMode =
        std::clamp(envelope ? m_envelope.m_releaseTimeMode : m_follower.m_releaseTimeMode, 0, 5);
    // Seconds to whole samples, fraction dropped: 0.5 s at 48000 Hz gives 24000. The MIDI envelope
    // runs undelayed.
    const int32_t delay = envelope ? 0 : static_cast<int32_t>(m_follower.m_delay.Value().Get() * m_sampleRate);
    engine.Prepare(settings, delay, m_channelCount);
}

// Returns the engine's output buffer holding one envelope value per frame, or null when there is
// no input or in direct mode, where the result is in m_followerValue alone.
const float* YLFO::AnalyzeInput(float* const* channels, int32_t frames, int32_t channelCount, bool direct,
                                double bandPassMin, double bandPassMax, double bandPassQ, bool maximize)
{
    if (frames <= 0 || channelCount <= 0 || channels == nullptr)
        return nullptr;
    YLFOFollowerEngine& engine = Engine();
    engine.SetBand(bandPassMin, bandPassMax, bandPassQ);
    float* output = engine.Output(frames);

    // The band-passed channels (a channel the host left out is silence).
    float* filtered = engine.Filtered(frames, channelCount);
    const float* used[kMaxAnalysedChannels];
    const int32_t count = std::min(channelCount, kMaxAnalysedChannels);
    const bool filter = engine.m_filter.IsActive();
    for (int32_t c = 0; c < count; ++c)
    {
        float* dst = filtered + static_cast<std::ptrdiff_t>(c) * frames;
        if (channels[c] == nullptr)
            std::fill(dst, dst + frames, 0.0f);
        else if (!filter)
        {
            // With the filter off the host's own buffer is read in place, so entries of used must
            // not be written to.
            used[c] = channels[c];
            continue;
        }
        else if (c < static_cast<int32_t>(engine.m_filterChannels.size()))
            engine.m_filter.Process(engine.m_filterChannels[static_cast<size_t>(c)], channels[c], dst, frames, true);
        else
            std::copy(channels[c], channels[c] + frames, dst);
        used[c] = dst;
    }

    if (direct)
    {
        // Direct mode skips the follower and takes the midpoint of the extremes over the analysed
        // channels: -0.2 and 0.6 give 0.2. Starting from a real sample keeps a block that lies
        // wholly above or below zero correct.
        float low = used[0][0];
        float high = used[0][0];
        for (int32_t c = 0; c < count; ++c)
            for (int32_t i = 0; i < frames; ++i)
            {
                low = std::min(low, used[c][i]);
                high = std::max(high, used[c][i]);
            }
        m_followerValue = (static_cast<double>(high) + low) * 0.5;
        return nullptr;
    }

    std::copy(used[0], used[0] + frames, output);
    for (int32_t c = 1; c < count; ++c)
        for (int32_t i = 0; i < frames; ++i)
            output[i] += used[c][i];
    if (maximize)
    {
        // The threshold meets the channel sum, before the mean is taken: two channels at 0.02 sum
        // to 0.04, pass 0.025, become 1 and leave the mean step as 0.5.
        const float threshold = static_cast<float>(m_follower.m_threshold.Value().Get());
        for (int32_t i = 0; i < frames; ++i)
            output[i] = output[i] >= threshold ? 1.0f : 0.0f;
    }
    const float mean = 1.0f / static_cast<float>(channelCount);
    for (int32_t i = 0; i < frames; ++i)
        output[i] *= mean;

    const bool transients = ApplyPitchAndTransients(channels, frames, output);
    // The follower measures power and gives back an amplitude.
    for (int32_t i = 0; i < frames; ++i)
        output[i] *= output[i];
    engine.m_follower.Process(engine.m_followerChannel, output, frames);
    engine.m_delay.ProcessInPlace(output, frames);
    // The follower's amplitude is squared once more if the transient stage ran, so 0.5 becomes
    // 0.25.
    if (transients)
        for (int32_t i = 0; i < frames; ++i)
            output[i] *= output[i];
    m_followerValue = output[frames - 1];
    return output;
}

// Reshapes s in place and returns true only if the transient stage ran, which tells AnalyzeInput
// to square the envelope at the end.
bool YLFO::ApplyPitchAndTransients(float* const* channels, int32_t frames, float* s)
{
    const double c = m_pitchModulation.Value().Get();
    if (std::fabs(c) >= kTolerance)
    {
        const double f = DetectPitch(channels, frames, true);
        // A held value may be negative, since bipolar calls store into the same m_lastPitchValue;
        // the signal then stays as it is.
        if (f >= 0.0)
        {
            const double h = f * f;
            if (std::fabs(c - 1.0) >= kTolerance)
            {
                const double lh = std::log(std::max(h, static_cast<double>(kLevelFloor)));
                // Geometric blend, s^(1-c) * h^c: s = 0.01, h = 0.25 and c = 0.5 give 0.05. At c =
                // 1 only h would remain, hence the plain fill below.
                for (int32_t i = 0; i < frames; ++i)
                    s[i] = static_cast<float>(
                        std::exp((1.0 - c) * std::log(std::max(s[i], kLevelFloor)) + c * lh));
            }
            else
                std::fill(s, s + frames, static_cast<float>(h));
        }
    }
    const double t = m_transientModulation.Value().Get();
    if (std::fabs(t) < kTolerance || m_transientMode < 0 || m_transientMode > 3)
        return false;
    YLFOFollowerEngine& engine = Engine();
    const bool whole = std::fabs(t - 1.0) < kTolerance;
    // A full-depth stage may overwrite s; a partial one needs its own buffer because the blend
    // below still reads the unprocessed s.
    float* d = whole ? s : engine.Transient(frames);
    const bool enhanced = m_transientMode == 0 || m_transientMode == 2;
    if (m_transientMode <= 1)
        engine.m_transients.ProcessChanges(s, d, frames, enhanced);
    else
        engine.m_transients.Process(s, d, frames, enhanced);
    for (int32_t i = 0; i < frames; ++i)
    {
        const float x = std::max(s[i], kLevelFloor);
        s[i] = whole ? x : static_cast<float>(std::exp((1.0 - t) * std::log(x) + t * std::log(std::max(d[i], kLevelFloor))));
    }
    return true;
}

// Maps the detected pitch to 0..1 when unipolar, otherwise to -1..1. Detector settings are brought
// up to date first, then the block is fed in and the pitch read.
double YLFO::DetectPitch(float* const* channels, int32_t frames, bool unipolar)
{
    const YLFOPitch& p = m_pitch;
    const double rate = m_sampleRate;
    // The setting is a base-2 exponent at 48000 Hz, scaled with the rate to keep the window's
    // duration: 12 means 4096 samples there and 8192 at 96000 Hz.
    const int32_t wanted =
        NearestPowerOfTwo(static_cast<int32_t>(std::lround(rate * std::exp2(p.m_fftSize.Value().Get()) / 48000.0)));
    bool setUp = false;
    if (!m_pitchDetector)
    {
        m_pitchDetector = std::make_unique<YPitchDetector>();
        m_pitchOverlap = 0.5;
        // Values of -1 differ from any non-negative setting, so the comparison further down pushes
        // both settings into a new detector.
        m_pitchStabilization = -1.0;
        m_pitchSpeed = -1.0;
        setUp = true;
    }
    YPitchDetector& detector = *m_pitchDetector;
    YSpectralAnalysis& analysis = detector.Analysis();
    if (setUp || detector.BlockSize() != wanted || std::fabs(m_pitchSampleRate - rate) >= kTolerance)
    {
        if (rate >= 1.0)
        {
            // Recorded only when the rate is usable, so a set-up skipped for a rate below 1 is
            // tried again later.
            m_pitchSampleRate = rate;
            detector.SetBlockSize(wanted);
            detector.SetOverlapFraction(m_pitchOverlap);
            analysis.SetSampleRate(rate);
            detector.SetSize();
            detector.Reset();
        }
    }
    const double threshold = p.m_threshold.Value().Get();
    analysis.SetThreshold(threshold * threshold);
    // Both limits are stored as log10 of the frequency: 2.0 means 100 Hz.
    analysis.SetMinFrequency(std::pow(10.0, p.m_minFrequencyRec.Value().Get()));
    analysis.SetMaxFrequency(std::pow(10.0, p.m_maxFrequencyRec.Value().Get()));
    analysis.SetMethod(p.m_pitchDetectionMode.Value().Get());
    analysis.UpdateBinRange();

    const double a = p.m_accuracy.Value().Get();
    // Accuracy 0 gives an overlap of 0.7, 0.5 gives 0.92125 and 1 gives 0.995, rising fastest at
    // the low end.
    const double overlap = (1.0 - a) * (1.0 - a) * -0.295 + 0.995;
    if (std::fabs(overlap - m_pitchOverlap) >= kTolerance)
    {
        m_pitchOverlap = overlap;
        detector.SetOverlapFraction(overlap);
        if (detector.BlockSize() > 0 && rate >= 1.0)
            detector.SetSize();
    }
    const double stabilization = p.m_stabilization.Value().Get();
    const double speed = p.m_speed.Value().Get();
    if (std::fabs(stabilization - m_pitchStabilization) >= kTolerance || std::fabs(speed - m_pitchSpeed) >= kTolerance)
    {
        m_pitchStabilization = stabilization;
        m_pitchSpeed = speed;
        analysis.SetStabilizationTime(stabilization);
        analysis.SetSmoothing(speed);
        analysis.UpdateStabilization();
        analysis.UpdateSmoothing();
    }

    // Pitch is taken from the first channel alone, as passed in, so the band-pass in AnalyzeInput
    // does not affect it.
    if (frames > 0 && channels != nullptr && channels[0] != nullptr && detector.BlockSize() > 0)
        detector.Process(channels[0], frames);

    double f = analysis.Pitch();
    // Written as a negation so that NaN also falls back to the held value; the gliding note is
    // left untouched.
    if (!(f >= 20.0))
        return m_lastPitchValue;

    if (p.m_autoTuneEnable)
    {
        const double tuneSpeed = p.m_autoTuneSpeed.Value().Get();
        const double depth = p.m_autoTuneDepth.Value().Get();
        if (std::fabs(tuneSpeed - m_autoTuneSpeed) >= kTolerance || std::fabs(depth - m_autoTuneDepth) >= kTolerance)
        {
            m_autoTuneSpeed = tuneSpeed;
            m_autoTuneDepth = depth;
            // The note follows its target within 1 s at speed 0 and at once at speed 1.
            const double time = (1.0 - tuneSpeed) * (1.0 - tuneSpeed);
            // Per-sample decay factor: speed 0.5 gives 0.25 s, so at 48000 Hz about 37% of the gap
            // to the target remains after 12000 samples.
            m_autoTuneCoefficient = time > kTolerance && rate >= 1.0 ? std::exp(-1.0 / (time * rate)) : 0.0;
        }
        const double note = std::log(f / 440.0) * 17.31234049066756 + 69.0;
        // Depth pulls the note towards the nearest semitone: 450 Hz is note 69.39, which depth 0.5
        // moves to about 69.19 and depth 1 to 69.
        const double target = note + (std::nearbyint(note) - note) * m_autoTuneDepth;
        // A negative note means no history yet. Real ones cannot be negative with a depth of 0 to
        // 1, since 20 Hz is already about 15.5.
        if (m_autoTuneNote < 0.0)
            m_autoTuneNote = target;
        else
            m_autoTuneNote = target + (m_autoTuneNote - target) * std::pow(m_autoTuneCoefficient, std::max(frames, 0));
        f = 440.0 * std::exp2(m_autoTuneNote / 12.0 - 5.75);
    }

    double lo = p.m_minFrequency.Value().Get();
    double hi = p.m_maxFrequency.Value().Get();
    if (hi <= lo + kTolerance)
    {
        lo = kLog20;
        hi = kLog20000;
    }
    const YLFOPitchShift& shift = p.m_shift;
    // Applied after the auto-tune, so a fractional shift is not rounded away.
    f *= std::exp2(shift.GetSemitones() / 12.0);
    double v = 0.0;
    if (unipolar)
    {
        const double e = std::pow(10.0, lo);
        const double top = std::pow(10.0, hi);
        // Linear in Hz, with the lower limit landing on 0.0001 and anything further below clamped
        // to 0. The bipolar branch is linear in log frequency: 200 Hz in a 20 to 20000 Hz window
        // gives about -0.33.
        v = std::clamp((f - e) * 0.9998999834060669 / (std::max(e + 1e-5, top) - e) + 0.00009999999747378752, 0.0, 1.0);
    }
    else
        v = 2.0 * std::clamp((std::log10(f) - lo) / (hi - lo), 0.0, 1.0) - 1.0;
    m_lastPitchValue = v;
    return v;
}
