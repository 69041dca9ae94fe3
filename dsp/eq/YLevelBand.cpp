#include "dsp/eq/YLevelBand.h"

const char* const YLevelBand::s_levelTypeNames[YLevelBand::kLevelTypeCount] = {
    "Peak",     "PeakAnalog", "BandShelfHO", "BandShelfOrderHO", "LowShelfHO", "HighShelfHO", "LowShelf", "HighShelf",
    "LowSlope", "HighSlope",  "BandPass",    "Notch",            "LowPass",    "HighPass",    "AllPass"};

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
    static constexpr int32_t kShapes[kLevelTypeCount] = {0, 1, 2, 3, 4, 5, 11, 12, 6, 7, 15, 16, 13, 14, 17};
    return type >= 0 && type < kLevelTypeCount ? kShapes[type] : -1;
}
