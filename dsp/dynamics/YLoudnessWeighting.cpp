/*
 * Fills a caller's array of two filters with one fixed weighting response.
 */
#include "dsp/dynamics/YLoudnessWeighting.h"

#include "kernels/filters/YBiquadFilter.h"

namespace
{

// Lifts the weighting's high-pass by +0.0432 dB.
constexpr double kHighPassLift = 1.0049859725991726;

} // namespace

void YLoudnessWeighting::Design(YBiquadFilter* sections, double sampleRate)
{
    sections[0].Set(YBiquadFilter::kHighShelf, 4.0, 1501.5, sampleRate, 0.7072);
    sections[1].Set(YBiquadFilter::kHighPass, 0.0, 38.05, sampleRate, 0.5);
    // One factor on all three numerator coefficients scales every frequency alike, so the filter's
    // shape stays.
    sections[1].m_b0 *= kHighPassLift;
    sections[1].m_b1 *= kHighPassLift;
    sections[1].m_b2 *= kHighPassLift;
}
