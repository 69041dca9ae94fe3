#pragma once

#include "dsp/eq/YEqBandParameterSet.h"

class YLevelBand;

/// The width parameter of a level-dependent band: its value is the normalised width 0..1, shown
/// and typed as the quality factor 20 - 19.95 x width^(1/4) ("{0;.2}"), or, for the band shelves
/// and the steep shelves ("BandShelfHO", "BandShelfOrderHO", "LowShelfHO", "HighShelfHO"), as a
/// percentage of the width. The form follows the band's current type; without a band it is the Q.
class YLevelBandWidthParameter : public EqBandWidthParameter
{
public:
    /// Whether the band's type shows its width as a percentage.
    static bool ShowsPercent(const YLevelBand* band) noexcept;

    /// The text of the width at a normalised position (the range is 0..1, so the same number).
    YString FormatNormalized(double normalized) const override;
    /// The width of a typed Q (clamped to 0.05..20, so the Q typed is the Q set) or percentage.
    double ParseNormalized(const YString& text) const override;
    /// The text of the current width.
    YString GetDisplayText() const override;

    /// The band whose type chooses the text; set when the parameters are bound.
    const YLevelBand* m_band = nullptr;
};
