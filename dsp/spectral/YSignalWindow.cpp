/*
 * Generates a sampled window of a chosen type and keeps its sum and sum of squares. Set skips the
 * work when type and length are unchanged; otherwise Generate resizes the buffer, lets Fill
 * compute the shape, rewrites the first half if a complementary window is wanted, and only then
 * takes the sums.
 */
#include "dsp/spectral/YSignalWindow.h"

#include "foundation/core/YException.h"
#include "platform/primitives/YVec.h"

#include <cmath>

namespace
{
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

const char* const kTypeNames[YSignalWindow::kTypeCount] = {"Rectangular", "Hamming", "Hann",   "Blackman", "Cosine",
                                                           "Lanczos",     "Bartlett", "Gauss", "Kaiser"};
} // namespace

double BesselI0(double x)
{
    // sum over k of ((x/2)^k / k!)^2; t is the k-th term before squaring.
    const double h = 0.5 * x;
    // Terms 0 and 1 are taken here, the loop adds the rest. For x = 2 the sum runs 1 + 1 + 0.25 +
    // 0.0278 and approaches 2.2796.
    double t = h;
    double sum = 1.0 + t * t;
    for (int k = 2; k <= 25; ++k)
    {
        if (1e-8 * sum > t * t)
            return sum;
        t = t * h / k;
        sum += t * t;
    }
    return sum;
}

const char* YSignalWindow::TypeName(int type)
{
    return type >= 0 && type < kTypeCount ? kTypeNames[type] : nullptr;
}

YSignalWindow::YSignalWindow(int type, double parameter) : m_type(type), m_parameter(parameter)
{
}

void YSignalWindow::Set(int length, int type, bool complementary)
{
    if (type != m_type || length != m_length)
        Generate(length, type, complementary);
}

void YSignalWindow::Generate(int length, int type, bool complementary)
{
    m_sum = 0.0f;
    m_type = type;
    m_length = length;
    // A longer window grows the buffer; a shorter one moves it to the shorter length's capacity.
    m_data.SetCount(length);
    if (length < 1)
        return;
    if (type < 0 || type > kKaiser)
        throw YException("Unknown signal window type.", YException::kGeneral);

    Fill(length, type);
    float* w = m_data.Data();
    if (complementary)
    {
        // Reads only the second half and writes only the first, so it works in place. A 4-point
        // Hann 0, 0.75, 0.75, 0 becomes 0.25, 1, 0.75, 0, with sum N/2 = 2.
        const int half = length / 2;
        for (int i = 0; i < half; ++i)
            w[i] = 1.0f - w[i + half];
    }
    m_sum = YVec::Sum(w, length);
    m_sumSquares = YVec::DotProduct(w, w, length);
}

void YSignalWindow::Fill(int n, int type)
{
    float* w = m_data.Data();
    if (n == 1)
    {
        // Every definition below divides by N - 1; one point passes its sample unchanged.
        w[0] = 1.0f;
        return;
    }
    const double last = n - 1;
    switch (type)
    {
    case kRectangular:
    case kHann:
    case kBlackman:
    case kBartlett:
        // The YVec window calls shape what the buffer holds, so it must start as ones; the
        // rectangular type stays that way.
        YVec::Set(1.0f, w, n);
        if (type == kHann)
            YVec::WindowHann(w, n);
        else if (type == kBlackman)
            YVec::WindowBlackman(w, n, -0.16);
        else if (type == kBartlett)
            YVec::WindowBartlett(w, n);
        break;
    case kHamming:
        for (int i = 0; i < n; ++i)
            w[i] = static_cast<float>(0.53836 - 0.46164 * std::cos(kTwoPi * i / last));
        break;
    case kCosine:
        for (int i = 0; i < n; ++i)
            w[i] = static_cast<float>(std::sin(kPi * i / last));
        break;
    case kLanczos:
        for (int i = 0; i < n; ++i)
        {
            // sin(d)/d with d in radians, not the normalised sinc.
            const double d = 2.0 * i / last - 1.0;
            // For odd N the middle point has d = 0, where the quotient would be 0/0. The ends
            // reach sin(1), about 0.84, not 0.
            w[i] = std::fabs(d) < 1e-10 ? 1.0f : static_cast<float>(std::sin(d) / d);
        }
        break;
    case kGauss:
        for (int i = 0; i < n; ++i)
        {
            // Runs from -2.5 to 2.5, so the end points are exp(-3.125), about 0.044.
            const double u = (i - 0.5 * last) * 5.0 / last;
            w[i] = static_cast<float>(std::exp(-0.5 * u * u));
        }
        break;
    case kKaiser:
    {
        // beta from the attenuation A in dB: 0.1102 (A - 8.7) above 20 dB, a plain box below.
        const double beta = m_parameter < 20.0 ? 0.0 : 0.1102 * m_parameter - 0.9587399999999999;
        // Scales the centre, where r is 1, to exactly 1 for even N. An attenuation of 60 dB gives
        // a beta of about 5.653.
        const double norm = 1.0 / BesselI0(beta);
        const double centre = 0.5 * n;
        const double n2 = static_cast<double>(n) * n;
        for (int i = 0; i < n; ++i)
        {
            const double u = i - centre;
            // Zero at i = 0 but positive at the last point, as the centre is N/2. The clamp below
            // keeps a rounding error under zero from turning the root into NaN.
            const double r = 1.0 - 4.0 * u * u / n2;
            w[i] = static_cast<float>(BesselI0(beta * std::sqrt(r > 0.0 ? r : 0.0)) * norm);
        }
        break;
    }
    default:
        break;
    }
}
