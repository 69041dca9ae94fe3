#pragma once

#include "dsp/dynamics/YEnvelopeFollower.h"

/// The follower's smoothing laws and release-time laws. e is the current envelope, x the detector
/// value, c the coefficient of the direction, lx = ln(x + 1e-15) and logLevel the block's running
/// logarithm of the envelope, which the logarithmic laws update. Audio thread; never allocate.
namespace YFollowerLaws
{

double StepLog(YEnvelopeFollowerChannel& channel, double e, double x, double c, double lx, double* logLevel);
double StepRoot(YEnvelopeFollowerChannel& channel, double e, double x, double c, double lx, double* logLevel);
double StepLogAdaptiveAttack(YEnvelopeFollowerChannel& channel, double e, double x, double c, double lx,
                             double* logLevel);
double StepLinear(YEnvelopeFollowerChannel& channel, double e, double x, double c, double lx, double* logLevel);
double StepPower(YEnvelopeFollowerChannel& channel, double e, double x, double c, double lx, double* logLevel);
double StepLogSteepAttack(YEnvelopeFollowerChannel& channel, double e, double x, double c, double lx,
                          double* logLevel);
double StepLogAdaptiveRelease(YEnvelopeFollowerChannel& channel, double e, double x, double c, double lx,
                              double* logLevel);
double StepLogSteepRelease(YEnvelopeFollowerChannel& channel, double e, double x, double c, double lx,
                           double* logLevel);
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
