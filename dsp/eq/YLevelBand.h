#pragma once

#include "dsp/eq/EqBand.h"
#include "dsp/eq/YLevelBandDynamics.h"

#include <cstdint>

/// The band types of a level-dependent equalizer, by index (stored by name).
enum YLevelBandType : int32_t
{
    kBandPeak = 0,
    kBandPeakAnalog = 1,
    kBandShelfHO = 2,
    kBandShelfOrderHO = 3,
    kBandLowShelfHO = 4,
    kBandHighShelfHO = 5,
    kBandLowShelf = 6,
    kBandHighShelf = 7,
    kBandLowSlope = 8,
    kBandHighSlope = 9,
    kBandBandPass = 10,
    kBandNotch = 11,
    kBandLowPass = 12,
    kBandHighPass = 13,
    kBandAllPass = 14,
};

/// One band of a level-dependent equalizer: an equalizer band whose type is one of the fifteen
/// YLevelBandType shapes, whose order defaults to 5, and which carries a level-dependent gain record.
/// Its dynamic depth is EqBand::m_dynamicGain; the working copies are EqBand's remembered values.
class YLevelBand : public EqBand
{
public:
    static constexpr int32_t kLevelTypeCount = 15;
    static constexpr int32_t kDefaultOrder = 5;

    /// A band at the defaults (the creator sets the position), its record reset, its working
    /// copies refreshed.
    YLevelBand();
    ~YLevelBand() override;

    /// Width, type, order, harmonics, channel switches and mute to their defaults and the dynamics
    /// record reset; position, enabled and selection stay. Refreshes the working copies.
    void Reset();

    /// The designer shape of a band type (0..14 map to 0, 1, 2, 3, 4, 5, 11, 12, 6, 7, 15, 16, 13,
    /// 14, 17); -1 outside the list.
    static int32_t ShapeOf(int32_t type) noexcept;
    /// The stored names of the band types, in type order.
    static const char* const s_levelTypeNames[kLevelTypeCount];
    /// Whether a designer shape has no gain of its own (13 to 17).
    static bool IsGainless(int32_t shape) noexcept { return shape >= 13 && shape <= 17; }
    /// The type of a stored name, ignoring case; 0 ("Peak") for an empty or unknown name.
    static int32_t FindLevelType(YStringRef name);

    /// Saves the band into the context's element: the band keys with the level types' names and
    /// the order default 5, then the dynamics record (detector widths defaulting to the band
    /// width's default). Or loads it: absent keys take their defaults, and values a document may
    /// carry beyond what the design and the parameters take are limited (type, order, harmonics,
    /// the record's fields; a NaN takes its default); then the working copies are refreshed.
    /// The graph's X and Y ranges are its owner's to apply. Main thread; allocates; throws
    /// YException when a harmonic switch element has no "value".
    void Store(const YStoreContext& context) override;

    YLevelBandDynamics m_dynamics;
};
