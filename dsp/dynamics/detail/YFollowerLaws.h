#pragma once

#include "dsp/dynamics/YEnvelopeFollower.h"
#include "kernels/math/YFastMath.h"

#include <algorithm>
#include <cmath>

/// The follower's smoothing laws and release-time laws. e is the current envelope, x the detector
/// value, c the coefficient of the direction, lx = ln(x + 1e-15) and logLevel the block's running
/// logarithm of the envelope, which the logarithmic laws update. Audio thread; never allocate.
namespace YFollowerLaws
{

// A log update with rate k: L += k (lx - L), result exp(L).
inline double LogUpdate(double k, double lx, double* logLevel) noexcept
{
    double level = *logLevel;
    level += k * (lx - level);
    *logLevel = level;
    return YFastMath::Exp(level);
}

// The fixed laws are inline so that the follower's block loops, which pick them once per block,
// run them without a call per sample; their addresses still name the laws of a prepared follower.

inline double StepLog(YEnvelopeFollowerChannel&, double, double, double c, double lx, double* logLevel)
{
    const double level = lx + c * (*logLevel - lx);
    *logLevel = level;
    return YFastMath::Exp(level);
}

inline double StepRoot(YEnvelopeFollowerChannel&, double e, double x, double c, double, double*)
{
    const double rx = std::sqrt(x);
    const double r = rx + c * (std::sqrt(e) - rx);
    return r * r;
}

inline double StepLogAdaptiveAttack(YEnvelopeFollowerChannel&, double e, double x, double c, double lx,
                                    double* logLevel)
{
    return LogUpdate(std::min((0.9 - e + x) * (1.0 - c), 1.0), lx, logLevel);
}

inline double StepLinear(YEnvelopeFollowerChannel&, double e, double x, double c, double, double*)
{
    return x + c * (e - x);
}

inline double StepPower(YEnvelopeFollowerChannel&, double e, double x, double c, double, double*)
{
    const double x2 = x * x;
    return std::sqrt(x2 + c * (e * e - x2));
}

inline double StepLogSteepAttack(YEnvelopeFollowerChannel&, double e, double x, double c, double lx,
                                 double* logLevel)
{
    return LogUpdate(std::min((1.0 - c) * (4.0 * (x - e) + 0.9), 1.0), lx, logLevel);
}

inline double StepLogAdaptiveRelease(YEnvelopeFollowerChannel&, double e, double x, double c, double lx,
                                     double* logLevel)
{
    return LogUpdate(std::min((1.0 - c) * (e + 0.9 - x), 1.0), lx, logLevel);
}

inline double StepLogSteepRelease(YEnvelopeFollowerChannel&, double e, double x, double c, double lx,
                                  double* logLevel)
{
    const double m = std::max(2.1 * (e - x) + 0.7, 0.9);
    return LogUpdate(std::min((1.0 - c) * m * m, 1.0), lx, logLevel);
}

double StepCustomAttack(YEnvelopeFollowerChannel& channel, double e, double x, double c, double lx,
                        double* logLevel);
double StepCustomRelease(YEnvelopeFollowerChannel& channel, double e, double x, double c, double lx,
                         double* logLevel);
double StepCustomLogAttack(YEnvelopeFollowerChannel& channel, double e, double x, double c, double lx,
                           double* logLevel);
double StepCustomLogRelease(YEnvelopeFollowerChannel& channel, double e, double x, double c, double lx,
                            double* logLevel);

double ReleaseManual(const YReleaseLaw& law, YEnvelopeFollowerChannel& channel, double coefficient, double e);
double ReleaseAutomatic(const YReleaseLaw& law, YEnvelopeFollowerChannel& channel, double coefficient, double e);
double ReleaseAutomaticFast(const YReleaseLaw& law, YEnvelopeFollowerChannel& channel, double coefficient,
                            double e);
double ReleaseLinear1(const YReleaseLaw& law, YEnvelopeFollowerChannel& channel, double coefficient, double e);
double ReleaseLinear2(const YReleaseLaw& law, YEnvelopeFollowerChannel& channel, double coefficient, double e);
double ReleaseLinear2ZeroThreshold(const YReleaseLaw& law, YEnvelopeFollowerChannel& channel, double coefficient,
                                   double e);

/// The one-pole coefficient of a time constant of `samples` samples: exp(-1/samples), 0 when
/// |samples| < 1e-10.
double Coefficient(double samples) noexcept;

} // namespace YFollowerLaws
