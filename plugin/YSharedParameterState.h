#pragma once

#include <cstdint>

/// The process-wide record of parameter processing that every plug-in object points to: the
/// modulation context handed to the modulated parameters, the run flag that per-parameter
/// modulation tests, the modulation block length and the MIDI note frequency table. Its fields
/// are set before any plug-in exists; fields without a name here keep their initial values for
/// the code that reads them.
struct YSharedParameterState
{
    int32_t reserved0 = 0;
    int32_t reserved1 = 1;
    int32_t reserved2 = 0;
    int64_t reserved3 = 0;
    void* modulationContext = nullptr; ///< handed to the parameters whose modulation is enabled
    uint8_t modulationRun = 0;         ///< per-parameter modulation acts only while set
    double reserved4 = 0.5;
    double reserved5 = 0.0;
    int32_t reserved6 = 2;
    uint8_t reserved7 = 1;
    uint8_t reserved8 = 0;
    int64_t reserved9 = 1;
    double reserved10 = 1.0;
    double reserved11 = 0.0;
    int32_t modulationBlockLength = 16; ///< samples per step of per-sample modulated processing
    double noteFrequencies[128] = {};   ///< entry n = 440 x 2^((n - 69) / 12) Hz
    uint8_t reserved12 = 0;

    /// The one record of the process, filled during static initialisation.
    static YSharedParameterState& Get() noexcept;
};
