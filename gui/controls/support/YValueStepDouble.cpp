/*
 * Snaps a real value to multiples of a step before the base class holds it to its range, with the
 * step's reciprocal kept beside it for the rounding.
 */
#include "gui/controls/support/YValueStepDouble.h"

#include "foundation/containers/YVariant.h"
#include "runtime/xml/YXMLNode.h"

#include <cmath>

YValueStepDouble::YValueStepDouble(const YValueReference<double>& source, double min, double max)
    : YValueDouble(source, min, max)
{
    Clamp();
}

void YValueStepDouble::SetStep(double step) noexcept
{
    // Not-a-number fails the first test; a step as tiny as 1e-310 passes it but has an infinite
    // reciprocal.
    if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(1.0 / step))
        return;
    m_step = step;
    m_reciprocal = 1.0 / step;
}

void YValueStepDouble::LoadDescription(YXMLNode& element)
{
    static const YHashedName kStepKey = YHashedName::FromLiteral("step");
    YValueDouble::LoadDescription(element);
    if (element.HasAttribute(kStepKey))
    {
        SetStep(element.GetAttribute().GetDouble());
        // The base class loaded the number under the previous step, so it is rounded again.
        Clamp();
    }
}

void YValueStepDouble::Clamp()
{
    // With step 0.01, 0.126 gives floor(12.6 + 0.5) = 13 and so 0.13.
    const double v = Get();
    // Not-a-number is the base clamp's to replace; infinities stay and are held to the range.
    if (!std::isnan(v))
        Reference().Set(std::floor(v * m_reciprocal + 0.5) * m_step);
    SetChanged(1);
    YValueDouble::Clamp();
}
