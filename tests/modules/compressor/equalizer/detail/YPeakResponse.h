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

/// The magnitude at f of the filter cookbook's low shelf of gain G and quality factor Q at f0:
/// A = 10^(G / 40), alpha = sin(w0) / (2 Q),
/// b0 = A((A + 1) - (A - 1) cos w0 + 2 sqrt(A) alpha), b1 = 2A((A - 1) - (A + 1) cos w0),
/// b2 = A((A + 1) - (A - 1) cos w0 - 2 sqrt(A) alpha), a0 = (A + 1) + (A - 1) cos w0 + 2 sqrt(A) alpha,
/// a1 = -2((A - 1) + (A + 1) cos w0), a2 = (A + 1) + (A - 1) cos w0 - 2 sqrt(A) alpha.
inline double LowShelfMagnitude(double f0, double gainDb, double q, double f, double rate)
{
    constexpr double kPi = 3.141592653589793;
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2.0 * kPi * f0 / rate;
    const double alpha = std::sin(w0) / (2.0 * q);
    const double c = std::cos(w0);
    const double r = 2.0 * std::sqrt(a) * alpha;
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * f / rate);
    const std::complex<double> z2 = z1 * z1;
    const double b0 = a * ((a + 1.0) - (a - 1.0) * c + r);
    const double b1 = 2.0 * a * ((a - 1.0) - (a + 1.0) * c);
    const double b2 = a * ((a + 1.0) - (a - 1.0) * c - r);
    const double a0 = (a + 1.0) + (a - 1.0) * c + r;
    const double a1 = -2.0 * ((a - 1.0) + (a + 1.0) * c);
    const double a2 = (a + 1.0) + (a - 1.0) * c - r;
    return std::abs((b0 + b1 * z1 + b2 * z2) / (a0 + a1 * z1 + a2 * z2));
}

/// Q of section j (1 to sections) of a Butterworth filter of order 2 x sections:
/// 1 / (2 cos((2j - 1) pi / (4 sections))).
inline double ButterworthSectionQ(int sections, int j)
{
    constexpr double kPi = 3.141592653589793;
    return 1.0 / (2.0 * std::cos((2.0 * j - 1.0) * kPi / (4.0 * sections)));
}

/// The magnitude at f of a steep low shelf of gain G whose steepness is v = 10 (1 - width)^2: below
/// steepness 1 one cookbook shelf of Q 0.38 + (1/sqrt(2) - 0.38) v; otherwise Butterworth groups of
/// m = floor(v) sections (and, for a fractional v, m + 1 sections), the group of c sections taking
/// G (1 - fraction) or G x fraction spread evenly, G / c on every section at the group's Qs.
inline double SteepLowShelfMagnitude(double f0, double gainDb, double width, double f, double rate)
{
    const double v = 10.0 * (1.0 - width) * (1.0 - width);
    const int m = static_cast<int>(v);
    const double fraction = v - m;
    if (m < 1)
        return LowShelfMagnitude(f0, gainDb, 0.38 + (1.0 / std::sqrt(2.0) - 0.38) * fraction, f, rate);
    auto group = [&](int sections, double groupGain) {
        double magnitude = 1.0;
        for (int j = 1; j <= sections; ++j)
            magnitude *= LowShelfMagnitude(f0, groupGain / sections, ButterworthSectionQ(sections, j), f, rate);
        return magnitude;
    };
    if (m <= 9 && std::fabs(v - std::round(v)) > 1e-5)
        return group(m, gainDb * (1.0 - fraction)) * group(m + 1, gainDb * fraction);
    return group(m, gainDb);
}
