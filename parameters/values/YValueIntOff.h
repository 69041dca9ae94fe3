#pragma once

#include "parameters/values/YValueInt.h"

/// An integer value whose lowest number reads as an "off" text: at or below the minimum the
/// display text is the off text, and so is the text of every position up to 1e-10; other
/// numbers show as the integer does (decimal, or its format).
class YValueIntOff : public YValueInt
{
public:
    /// Own storage holding 0 over 0..1, the off text "Off".
    YValueIntOff();
    /// Bound as source is over min..max (see `YValueInt`), with the off text "Off".
    YValueIntOff(const YValueReference<int32_t>& source, int32_t min, int32_t max);

    YString GetDisplayText() const override;
    YString FormatDisplayText() const override;
    YString FormatNormalized(double normalized) const override;

    const YString& GetOffText() const noexcept { return m_offText; }
    void SetOffText(const YString& text) { m_offText = text; }

private:
    YString m_offText;
};
