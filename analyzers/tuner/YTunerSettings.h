#pragma once

#include "presets/YStoredPresetable.h"

#include <cstdint>

struct YStoreContext;

/// The settings of a tuner control, shared by its monophonic and polyphonic tuners: the base
/// frequency, the monophonic analysis (accuracy, range, stabilisation, method), the notes of the
/// polyphonic tuner's eight string slots and its detection thresholds, and which tuners run.
class YTunerSettings : public YStoredPresetable
{
public:
    static constexpr int32_t kStringCount = 8;
    /// Methods of the monophonic analysis ("PitchDetectionMode").
    static constexpr int32_t kRobust = 0;
    static constexpr int32_t kSpectrum = 1;
    static constexpr int32_t kLoudestFrequency = 2;
    /// The string slots' notes of a new record: E2, A2, D3, G3, B3, E4 in slots 1 to 6.
    static constexpr int32_t kDefaultNotes[kStringCount] = {-1, 40, 45, 50, 55, 59, 64, -1};

    YTunerSettings() = default;
    YTunerSettings(const YTunerSettings&) = default;
    YTunerSettings& operator=(const YTunerSettings&) = default;

    /// Saves or loads the record's attributes on the context's element: each number written when
    /// it differs from its default, "HighAccuracy" only when on (it loads as off when absent),
    /// "TunerEnabled" and "PolyTunerEnabled" only when off, "PitchDetectionMode" always, by name.
    /// Nothing is clamped. Main thread.
    void Store(const YStoreContext& context) override;


    /// Frequency of A4, Hz.
    double baseFrequency = 440.0;
    /// The shorter analysis length of the monophonic tuner.
    bool highAccuracy = true;
    double minFrequency = 20.0;
    double maxFrequency = 1000.0;
    /// Seconds a new pitch must persist before the monophonic tuner shows it.
    double stabilization = 0.1;
    int32_t pitchDetectionMode = kRobust;
    /// MIDI note of each string slot; negative leaves the slot unused.
    int32_t notes[kStringCount] = {-1, 40, 45, 50, 55, 59, 64, -1};
    /// Relative level a spectral peak needs (-30 dB).
    double levelThreshold = 0.0316227766016838;
    /// Average relative level a string's harmonics need (-40 dB).
    double minAverageLevel = 0.01;
    /// Harmonics checked per string.
    int32_t harmonicCount = 4;
    /// Allowed relative deviation of a harmonic from its expected frequency.
    double maxHarmonicDeviation = 0.05;
    bool tunerEnabled = true;
    bool polyTunerEnabled = true;
};
