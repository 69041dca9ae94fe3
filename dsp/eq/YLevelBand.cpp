/*
 * Gives a level-dependent band its defaults, its stored form and its mapping to designer shapes.
 * Store leaves the common keys to StoreBandKeys and the rest to the dynamics record, then limits
 * what a load brought in. Construction, Reset and a load all end in Remember, since the design
 * works from the remembered copies and would otherwise keep the old values.
 */
#include "dsp/eq/YLevelBand.h"

#include "foundation/core/YStringSwitch.h"
#include "runtime/xml/YStoreContext.h"

#include <algorithm>

// The position of a name is its type number, so the order must match YLevelBandType and the table
// in ShapeOf.
const char* const YLevelBand::s_levelTypeNames[YLevelBand::kLevelTypeCount] = {
    "Peak",     "PeakAnalog", "BandShelfHO", "BandShelfOrderHO", "LowShelfHO", "HighShelfHO", "LowShelf", "HighShelf",
    "LowSlope", "HighSlope",  "BandPass",    "Notch",            "LowPass",    "HighPass",    "AllPass"};

namespace
{

const YStringSwitch<YLevelBand::kLevelTypeCount> kLevelTypeSwitch(YLevelBand::s_levelTypeNames);

} // namespace

int32_t YLevelBand::FindLevelType(YStringRef name)
{
    // Find gives a negative result for an unknown name, which the maximum turns into type 0.
    return std::max(kLevelTypeSwitch.Find(name), 0);
}

void YLevelBand::Store(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    StoreBandKeys(context, s_levelTypeNames, kLevelTypeCount, &YLevelBand::FindLevelType, kDefaultOrder);
    // The depth lives in the band, not in the record, so it is passed by reference and a load
    // writes it straight into m_dynamicGain.
    m_dynamics.Store(context, kDefaultWidth, m_dynamicGain);
    if (context.IsSaving())
        return;
    // The ranges of the band's parameters and of the design.
    m_order = std::clamp(m_order, 0, 15);
    m_harmonicsMaxCount = std::clamp(m_harmonicsMaxCount, 0, kHarmonicCount);
    m_harmonicsDepth = YLevelBandDynamics::Limit(m_harmonicsDepth, -1.0, 1.0, 0.0);
    m_harmonicsSemitones = YLevelBandDynamics::Limit(m_harmonicsSemitones, 1.0, 48.0, 12.0);
    // Only a NaN differs from itself; the position is otherwise left as loaded.
    if (m_x != m_x)
        m_x = 0.0;
    if (m_y != m_y)
        m_y = 0.0;
    // Has to follow the limits above, or the copies would hold the unlimited values.
    Remember();
}

YLevelBand::YLevelBand()
{
    m_order = kDefaultOrder;
    m_dynamics.Reset(kDefaultWidth);
    Remember();
}

YLevelBand::~YLevelBand() = default;

void YLevelBand::Reset()
{
    m_width = kDefaultWidth;
    m_type = kBandPeak;
    m_order = kDefaultOrder;
    m_harmonicsDepth = 0.0;
    m_harmonicsMaxCount = kHarmonicCount;
    m_harmonicsSemitones = 12.0;
    for (uint8_t& on : m_harmonicEnabled)
        on = 1;
    m_harmonicsLinear = 0;
    m_left = 1;
    m_right = 1;
    m_mute = 0;
    m_dynamicGain = 0.0;
    m_dynamics.Reset(kDefaultWidth);
    Remember();
}

int32_t YLevelBand::ShapeOf(int32_t type) noexcept
{
    // Indexed by band type: kBandLowShelf (6) gives shape 11, while kBandLowSlope (8) gives 6.
    // Types 10 to 14 land on 15, 16, 13, 14 and 17, the shapes IsGainless accepts.
    static constexpr int32_t kShapes[kLevelTypeCount] = {0, 1, 2, 3, 4, 5, 11, 12, 6, 7, 15, 16, 13, 14, 17};
    return type >= 0 && type < kLevelTypeCount ? kShapes[type] : -1;
}
