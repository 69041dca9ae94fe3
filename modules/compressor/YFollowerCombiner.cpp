/*
 * Folds a follower's level block into a running level block in place, weighted by depth, and
 * reshapes blocks by inversion or through a curve. Nothing is kept between calls, so the caller's
 * order of calls alone decides the result.
 */
#include "modules/compressor/YFollowerCombiner.h"

#include "generators/envelopes/YEnvelopeCurve.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kLevelFloor = 1e-15f;
constexpr float kQuotientFloor = 1e-10f;

// One loop per operation, so the operation is chosen once per block and each loop is a plain
// element-wise form the compiler can keep in vector registers.
template <typename Step> void Each(float* a, const float* d, int32_t n, Step step) noexcept
{
    for (int32_t i = 0; i < n; ++i)
        a[i] = step(a[i], d[i]);
}

} // namespace

void YFollowerCombiner::Combine(float* a, const float* d, int32_t n, int32_t operation, float depth) noexcept
{
    const float keep = 1.0f - depth;
    switch (operation)
    {
    case kRatio:
        Each(a, d, n, [=](float x, float y) { return x * keep + y * depth; });
        break;
    case kAdd:
        Each(a, d, n, [=](float x, float y) { return x + y * depth; });
        break;
    case kAddLog:
        // A level of 1 leaves x as it is at any depth, since keep and depth add up to 1.
        Each(a, d, n, [=](float x, float y) { return x * (keep + y * depth); });
        break;
    case kSubtract:
        // The floor holds at depth 0 too, so a zero x becomes 1e-15.
        Each(a, d, n, [=](float x, float y) { return std::max(x - y * depth, kLevelFloor); });
        break;
    case kSubtractLog:
        Each(a, d, n, [=](float x, float y) {
            // The floored divisor keeps a zero y from dividing by zero; x = 0.25, y = 0.5 and
            // depth 0.5 give q = 0.5 and the result 0.375.
            const float q = std::min(std::max(x / std::max(y, kQuotientFloor), 0.0f), 1.0f);
            return x + (q - x) * depth;
        });
        break;
    case kMaximize:
        Each(a, d, n, [=](float x, float y) { return x + (std::max(y, x) - x) * depth; });
        break;
    case kMinimize:
        Each(a, d, n, [=](float x, float y) { return x + (std::min(y, x) - x) * depth; });
        break;
    default:
        break;
    }
}

void YFollowerCombiner::Invert(float* samples, int32_t n) noexcept
{
    // Samples of 1 or more all end at the floor, so a second inversion cannot restore them.
    for (int32_t i = 0; i < n; ++i)
        samples[i] = std::max(1.0f - samples[i], kLevelFloor);
}

void YFollowerCombiner::MapMagnitude(const YEnvelopeCurve& curve, float* samples, int32_t n) noexcept
{
    // Rectified first, -0.5 and 0.5 meet the same curve value.
    for (int32_t i = 0; i < n; ++i)
        samples[i] = std::fabs(samples[i]);
    curve.Process(samples, samples, n);
}

void YFollowerCombiner::Map(const YEnvelopeCurve& curve, float* samples, int32_t n) noexcept
{
    curve.Process(samples, samples, n);
}
