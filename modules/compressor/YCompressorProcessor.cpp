/*
 * Declares the settings of one transfer-curve segment and converts them into the plain record that
 * the gain curve works with. Define must run first, because the constructor sets only provisional
 * values and ranges. ToRecord then reads the applied values and changes nothing in the parameters,
 * so a new record is needed after a change.
 */
#include "modules/compressor/YCompressorProcessor.h"

#include "modules/compressor/YCompressorParameterSetup.h"

#include <cmath>

using YCompressorParameterSetup::Own;

namespace
{

// Close to the largest double yet still finite.
constexpr double kInfiniteRatio = 1.7e308;

} // namespace

YCompressorProcessor::YCompressorProcessor()
    : m_threshold(Own(1.0), 0.0, 1.0), m_ratio(Own(0.0), 0.0, 1.0), m_knee(Own(0.0), 0.0, 1.0),
      m_range(Own(0.0), 0.0, 1.0, YString("Off"))
{
}

YCompressorProcessor::~YCompressorProcessor() = default;

void YCompressorProcessor::Define(YParameterOwner* owner, int32_t number)
{
    using namespace YCompressorParameterSetup;
    if (number == 1)
        InitGroup(owner, YString("Processors"), YString("~"), YString());
    auto id = [number](const char* base) { return NumberedId(base, number); };
    DefinePanel(m_enabled, owner, NumberedName("Processor ", number), id("Processor"), number == 1, true);
    m_enabled.SetShortName(id(""));
    DefineDouble(m_threshold, owner, 0.01, 1.0, 0.5, YString("Threshold"), id("Threshold"), kInterpolated);
    DefineDouble(m_ratio, owner, 1.0, 100.0, 4.0, YString("Ratio"), id("Ratio"), kInterpolated);
    DefineDouble(m_knee, owner, 0.0, 1.0, 0.0, YString("Knee size"), id("Knee"), kInterpolated);
    DefineDouble(m_range, owner, 1.0, 96.0, 96.0, YString("Range"), id("Range"), kInterpolated);
    DefineBool(m_expander, owner, false, YString("Expander"), id("Expander"));
    DefineBool(m_inverse, owner, false, YString("Inverse"), id("Inverse"));
}

YGainCurveProcessor YCompressorProcessor::ToRecord() const
{
    YGainCurveProcessor record;
    const double v = m_threshold.GetApplied();
    // The parameter holds the square root of the threshold: the default 0.5 gives 0.25, and the
    // minimum 0.01 gives 0.0001.
    record.threshold = v * v;
    record.knee = std::fabs(record.threshold - 1.0) >= 1e-10 ? m_knee.GetApplied() : 0.0;
    record.range = m_range.GetApplied();
    double ratio = m_ratio.GetApplied();
    // Inverse is tested first, so an inverted ratio of 100 becomes -100 and is not replaced by the
    // infinite one; 4 becomes -4.
    if (m_inverse.IsOn())
        ratio = -ratio;
    else if (std::fabs(ratio - YCompressorRatioValue::kInfinite) < 1e-10)
        ratio = kInfiniteRatio;
    record.ratio = ratio;
    record.compress = !m_expander.IsOn();
    return record;
}
