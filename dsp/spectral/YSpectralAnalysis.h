#pragma once

#include "kernels/spectral/YFFT.h"
#include "foundation/containers/YAlignedBuffer.h"

#include <cstdint>

/// Per-bin analysis of FFT frames for pitch tracking: magnitudes, phases, phase-vocoder bin
/// frequencies, the frame's peak magnitude and an optional harmonic-product spectrum; it also holds
/// the pitch tracker's settings and running state and its pitch methods.
///
/// Settings are written through the setters and then take effect through the matching update
/// (UpdateStabilization, UpdateSmoothing, UpdateBinRange); Setup runs all three. Setup allocates;
/// Analyze and the pitch methods never allocate.
class YSpectralAnalysis
{
public:
    /// Pitch methods.
    enum Method : int32_t
    {
        kAutomatic = 0,       ///< autocorrelation-seeded peak when usable, else the harmonic product
        kHarmonicProduct = 1, ///< harmonic-product search
        kStrongestBin = 2     ///< strongest bin in the range
    };

    YSpectralAnalysis();
    YSpectralAnalysis(const YSpectralAnalysis&) = delete;
    YSpectralAnalysis& operator=(const YSpectralAnalysis&) = delete;

    /// Starts a new analysis of frames of frameSize samples (a power of two) overlapping by
    /// overlapFraction at sampleRate Hz: sizes the arrays (allocates), clears the running state
    /// (no pitch, no peak, previous phases zero) and runs the three updates when sampleRate >= 1.
    void Setup(double overlapFraction, double sampleRate, int frameSize);
    /// stabilizationFrames = round(sampleRate x stabilizationTime / hop).
    void UpdateStabilization();
    /// Smoothing below 1 limits the change of log10(pitch) per update to
    /// hop x (20 s^4 + 0.01) / sampleRate, times the stabilisation frames when there are any.
    void UpdateSmoothing();
    /// minBin = floor(minFrequency N / rate), maxBin = ceil(maxFrequency N / rate), both within the
    /// N/2 bins and maxBin >= minBin.
    void UpdateBinRange();

    /// Analyses one frame: `spectrum` is the forward FFT (packed) of the windowed frame. Phases and
    /// frequencies are updated for bins firstBin .. endBin - 1 only; magnitudes and the maximum for
    /// all bins; then the harmonic-product passes run. Audio thread; never allocates, never waits.
    void Analyze(const float* spectrum, int firstBin, int endBin);

    /// Local climb from the previous peak bin to the nearest magnitude peak within lo .. hi, with an
    /// octave check; stores and returns the bin.
    int FindPeakNearPrevious(int lo, int hi);
    /// Harmonic-product search for the fundamental's bin, or -1.
    int FindFundamental();
    /// Accepts bin a as the new pitch: overtone refinement, slew limit, then pitch and pitchBin.
    void UpdatePitch(int a);
    /// Runs the level gate, the chosen method, the range check and the stabilisation; leaves the
    /// pitch unchanged whenever a step fails. Audio thread; never allocates, never waits.
    void DetectPitch();

    // ---- settings --------------------------------------------------------------------------------
    void SetSampleRate(double sampleRate) noexcept { m_sampleRate = sampleRate; }
    void SetStabilizationTime(double seconds) noexcept { m_stabilizationTime = seconds; }
    void SetSmoothing(double smoothing) noexcept { m_smoothing = smoothing; }
    void SetMethod(int method) noexcept { m_method = method; }
    void SetThreshold(double threshold) noexcept { m_threshold = threshold; }
    void SetMinFrequency(double hz) noexcept { m_minFrequency = hz; }
    void SetMaxFrequency(double hz) noexcept { m_maxFrequency = hz; }
    void SetHarmonics(int harmonics) noexcept { m_harmonics = harmonics; }
    void SetProductPasses(int passes) noexcept { m_productPasses = passes; }
    void SetPeakBin(int bin) noexcept { m_peakBin = bin; }
    void SetUsePreviousPeak(bool use) noexcept { m_usePreviousPeak = use ? 1 : 0; }

    double SampleRate() const noexcept { return m_sampleRate; }
    double StabilizationTime() const noexcept { return m_stabilizationTime; }
    double Smoothing() const noexcept { return m_smoothing; }
    int Method() const noexcept { return m_method; }
    double Threshold() const noexcept { return m_threshold; }
    double MinFrequency() const noexcept { return m_minFrequency; }
    double MaxFrequency() const noexcept { return m_maxFrequency; }
    int Harmonics() const noexcept { return m_harmonics; }
    int ProductPasses() const noexcept { return m_productPasses; }

    // ---- derived values and state ----------------------------------------------------------------
    int FrameSize() const noexcept { return m_frameSize; }
    double OverlapFraction() const noexcept { return m_overlapFraction; }
    double ActualOverlapFraction() const noexcept { return m_actualOverlapFraction; }
    double HopFraction() const noexcept { return m_hopFraction; }
    int OverlapSamples() const noexcept { return m_overlapSamples; }
    /// Samples between frames, N - overlap.
    int Hop() const noexcept { return m_frameSize - m_overlapSamples; }
    int MinBin() const noexcept { return m_minBin; }
    int MaxBin() const noexcept { return m_maxBin; }
    double PhaseAdvance() const noexcept { return m_phaseAdvance; }
    double BinWidth() const noexcept { return m_binWidth; }
    double BinsPerHz() const noexcept { return m_binsPerHz; }
    int PeakBin() const noexcept { return m_peakBin; }
    bool UsePreviousPeak() const noexcept { return m_usePreviousPeak != 0; }
    float MaxMagnitude() const noexcept { return m_maxMagnitude; }
    double LastRawPitch() const noexcept { return m_lastRawPitch; }
    int StabilizationFrames() const noexcept { return m_stabilizationFrames; }
    int StabilizationCountdown() const noexcept { return m_stabilizationCountdown; }
    double MaxStepLog10() const noexcept { return m_maxStepLog10; }
    bool SmoothingOn() const noexcept { return m_smoothingOn != 0; }
    int PitchBin() const noexcept { return m_pitchBin; }
    /// Last accepted pitch in Hz; -1 while none was found.
    double Pitch() const noexcept { return m_pitch; }

    /// N/2 values each.
    const float* Magnitudes() const noexcept { return m_magnitudes.Data(); }
    float* Magnitudes() noexcept { return m_magnitudes.Data(); }
    const float* Phases() const noexcept { return m_phases.Data(); }
    const double* Frequencies() const noexcept { return m_frequencies.Data(); }
    double* Frequencies() noexcept { return m_frequencies.Data(); }
    const double* PreviousPhases() const noexcept { return m_previousPhases.Data(); }
    int BinCount() const noexcept { return m_magnitudes.Count(); }
    /// The transform of the autocorrelation (divide-inverse, scale 1).
    YFFT& Fft() noexcept { return m_fft; }

private:
    int Climb(int i, int lo, int hi) const noexcept;
    bool SubharmonicAt(int q, float level, int& result) const noexcept;

    int32_t m_frameSize = 0;
    double m_overlapFraction = 0.875;
    double m_actualOverlapFraction = 0.0;
    double m_hopFraction = 0.0;
    int32_t m_overlapSamples = 0;
    double m_sampleRate = 0.0;
    int32_t m_minBin = 0;
    int32_t m_maxBin = 0;
    double m_phaseAdvance = 0.0;
    double m_binWidth = 0.0;
    double m_binsPerHz = 0.0;
    int32_t m_peakBin = -1;
    YFFT m_fft;
    uint8_t m_usePreviousPeak = 0;
    YAlignedBuffer<float> m_magnitudes;
    YAlignedBuffer<float> m_phases;
    YAlignedBuffer<float> m_work;
    YAlignedBuffer<double> m_frequencies;
    YAlignedBuffer<double> m_previousPhases;
    YAlignedBuffer<double> m_estimates; // overtone estimates of UpdatePitch
    float m_maxMagnitude = 0.0f;
    double m_lastRawPitch = 0.0;
    double m_stabilizationTime = 0.0;
    int32_t m_stabilizationFrames = 0;
    int32_t m_stabilizationCountdown = 0;
    double m_smoothing = 1.0;
    double m_maxStepLog10 = 0.0;
    uint8_t m_smoothingOn = 0;
    int32_t m_method = kAutomatic;
    double m_threshold = -1.0;
    double m_minFrequency = 20.0;
    double m_maxFrequency = 1000.0;
    int32_t m_pitchBin = -1;
    double m_pitch = -1.0;
    int32_t m_harmonics = 0;
    int32_t m_productPasses = 0;
};
