#pragma once

#include <cmath>
#include <complex>

/// The magnitude of the band design's peak section at f for a sample rate: the filter cookbook's
/// quality-factor peak, A = 10^(G / 40), w0 = 2 pi f0 / rate, alpha = sin(w0) / (2 Q), evaluated at
/// z = e^(j 2 pi f / rate). The tests' independent reference for the equalizer's output.
inline double PeakMagnitude(double f0, double gainDb, double q, double f, double rate)
{
    constexpr double kPi = 3.141592653589793;
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2.0 * kPi * f0 / rate;
    const double alpha = std::sin(w0) / (2.0 * q);
    const double c = std::cos(w0);
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * f / rate);
    const std::complex<double> z2 = z1 * z1;
    return std::abs(((1.0 + alpha * a) - 2.0 * c * z1 + (1.0 - alpha * a) * z2) /
                    ((1.0 + alpha / a) - 2.0 * c * z1 + (1.0 - alpha / a) * z2));
}
