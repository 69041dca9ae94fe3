/*
 * Computes how far an envelope moves toward the detector value under the drawn curves, and how the
 * release coefficient follows the envelope. SmoothBlock takes a step law first, then, unless the
 * release is manual, a release-time law on the finished envelope. Between updates a release-time
 * law returns the coefficient it was given, so the caller must carry the result to the next
 * sample. The laws' progress lives in the channel.
 */
#include "dsp/dynamics/detail/YFollowerLaws.h"

#include <algorithm>
#include <cmath>

namespace YFollowerLaws
{
namespace
{

// Rate of the custom laws: the drawn shape at the distance d, squared, scaled by (1 - c).
double CustomRate(YEnvelopeCurve& curve, double d, double c)
{
    const double v = curve.Evaluate(d);
    // The 1e-10 keeps the rate above zero where the shape is 0 and c is below 1; the cap stops a
    // step from passing its target. With v = 0.5 and c = 0.9 the rate is about 0.25 * 0.1 = 0.025.
    return std::min((v * v + 1e-10) * (1.0 - c), 1.0);
}

// Release-time laws other than Manual update every 16th sample.
constexpr uint8_t kLawInterval = 16;

bool LawDue(YEnvelopeFollowerChannel& channel)
{
    // From a count of 0, fifteen calls return false and the sixteenth restarts the count.
    if (++channel.lawCounter < kLawInterval)
        return false;
    channel.lawCounter = 0;
    return true;
}

} // namespace

double Coefficient(double samples) noexcept
{
    // With 0, StepLinear lands on the detector value at once; 100 samples give about 0.990.
    return std::abs(samples) < 1e-10 ? 0.0 : std::exp(-1.0 / samples);
}

double StepCustomAttack(YEnvelopeFollowerChannel& channel, double e, double x, double c, double, double*)
{
    const double k = CustomRate(channel.follower->CustomAttackCurve(), x - e, c);
    return e + k * (x - e);
}

double StepCustomRelease(YEnvelopeFollowerChannel& channel, double e, double x, double c, double, double*)
{
    const double k = CustomRate(channel.follower->CustomReleaseCurve(), e - x, c);
    return e + k * (x - e);
}

double StepCustomLogAttack(YEnvelopeFollowerChannel& channel, double e, double x, double c, double lx,
                           double* logLevel)
{
    // The distance is taken between the levels themselves, but the step is made on their
    // logarithms.
    return LogUpdate(CustomRate(channel.follower->CustomAttackCurve(), x - e, c), lx, logLevel);
}

double StepCustomLogRelease(YEnvelopeFollowerChannel& channel, double e, double x, double c, double lx,
                            double* logLevel)
{
    return LogUpdate(CustomRate(channel.follower->CustomReleaseCurve(), e - x, c), lx, logLevel);
}

double ReleaseManual(const YReleaseLaw&, YEnvelopeFollowerChannel&, double coefficient, double)
{
    return coefficient;
}

double ReleaseAutomatic(const YReleaseLaw& law, YEnvelopeFollowerChannel& channel, double coefficient, double e)
{
    if (!LawDue(channel))
        return coefficient;
    // The release time grows while the level stays above the threshold and shrinks below it, in
    // proportion to the distance, between the shortest and the longest release.
    double t = channel.releaseTime + law.span * (e - law.threshold);
    // The time is in samples here: it reaches Coefficient without the sample rate.
    t = e > law.threshold ? std::min(t, law.release) : std::max(t, law.minRelease);
    channel.releaseTime = t;
    return Coefficient(t);
}

double ReleaseAutomaticFast(const YReleaseLaw& law, YEnvelopeFollowerChannel& channel, double coefficient, double e)
{
    if (!LawDue(channel))
        return coefficient;
    // Fixed steps, whatever the distance; slope is added, so only a negative one shortens the
    // release.
    const double t = e > law.threshold ? std::min(channel.releaseTime + law.span, law.release)
                                       : std::max(channel.releaseTime + law.slope, law.minRelease);
    channel.releaseTime = t;
    return Coefficient(t);
}

double ReleaseLinear1(const YReleaseLaw& law, YEnvelopeFollowerChannel& channel, double coefficient, double e)
{
    if (!LawDue(channel))
        return coefficient;
    // Depends on the current e alone and leaves releaseTime untouched; the branch keeps the
    // difference under the root positive.
    const double t = e > law.threshold ? law.minRelease + law.span * std::sqrt((e - law.threshold) * law.slope)
                                       : law.minRelease;
    return Coefficient(t * law.sampleRate);
}

double ReleaseLinear2(const YReleaseLaw& law, YEnvelopeFollowerChannel& channel, double coefficient, double e)
{
    if (!LawDue(channel))
        return coefficient;
    // With threshold 0.25 and e = 0.75, half of slope is added; an excess above 1 adds no more.
    const double t = e > law.threshold ? law.minRelease + law.slope * std::min(e - law.threshold, 1.0)
                                       : law.minRelease;
    return Coefficient(std::max(t, 0.0001) * law.sampleRate);
}

double ReleaseLinear2ZeroThreshold(const YReleaseLaw& law, YEnvelopeFollowerChannel& channel, double coefficient,
                                   double e)
{
    if (!LawDue(channel))
        return coefficient;
    const double t = law.minRelease + law.slope * std::min(e, 1.0);
    return Coefficient(t * law.sampleRate);
}

} // namespace YFollowerLaws
