/*
 * Turns a modulation depth into text and back. The text combines the depth with the value the
 * modulated parameter would reach, which that parameter formats itself.
 */
#include "modulation/parametermodulation/YModulationDepthParameter.h"

#include "foundation/format/YFormatter.h"
#include "foundation/format/YValueTexts.h"
#include "parameters/base/YParameter.h"
#include "parameters/base/YParameterModulation.h"

#include <algorithm>
#include <cmath>

YModulationDepthParameter::YModulationDepthParameter(const YParameter* owner, const YParameterModulation* modulation)
    : m_owner(owner), m_modulation(modulation)
{
}

YString YModulationDepthParameter::GetDisplayText() const
{
    return FormatNormalized(GetNormalized());
}

YString YModulationDepthParameter::FormatNormalized(double normalized) const
{
    const double depth = 2.0 * normalized - 1.0;
    YString reached;
    if (m_owner != nullptr)
    {
        double top = m_owner->GetNormalized() + depth;
        // With the parameter at 0.7 and a depth of 0.5 the sum 1.2 wraps to 0.2; without wrapping
        // it is held to 1.
        if (m_modulation != nullptr && m_modulation->m_wrap)
            top -= std::floor(top);
        reached = m_owner->FormatNormalized(std::clamp(top, 0.0, 1.0));
    }
    return YFormatter(YString::FromLiteral("{0.2}% , max {1}")).ArgDouble(depth * 100.0).Arg(reached.Ref()).GetResult();
}

// Inverts the percentage alone: 50 gives 50 / 200 + 0.5 = 0.75, which formats as 50% again.
double YModulationDepthParameter::ParseNormalized(const YString& text) const
{
    // "nan" reads as a word does (no depth), an infinity as the end it points to.
    return std::clamp(LeadingNumber(text) / 200.0 + 0.5, 0.0, 1.0);
}
