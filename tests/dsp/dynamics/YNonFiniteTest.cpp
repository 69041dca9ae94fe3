/*
 * Checks YNonFinite::Find against a plain value-by-value scan, first on finite arrays and then on
 * arrays with one or two planted NaN or infinite values. Find takes a start index but answers with
 * an index into the whole array, or n when nothing from the start onwards is bad.
 */
#include "dsp/dynamics/detail/YNonFinite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

// The first index at or after from whose value is infinite or NaN, one value at a time.
int32_t FirstNonFinite(const std::vector<float>& x, int32_t from)
{
    for (int32_t i = from; i < static_cast<int32_t>(x.size()); ++i)
        if (!std::isfinite(x[static_cast<std::size_t>(i)]))
            return i;
    return static_cast<int32_t>(x.size());
}

} // namespace

TEST(YNonFiniteTest, FindsTheFirstBadValueAtEveryPositionAndStart)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::quiet_NaN()};
    for (int32_t n : {0, 1, 3, 4, 15, 16, 17, 33, 70})
    {
        std::vector<float> clean(static_cast<std::size_t>(n));
        for (int32_t i = 0; i < n; ++i)
        {
            // Large finite values of both signs: only the exponent's all-ones pattern counts.
            const float sign = i % 2 == 0 ? 1.0f : -1.0f;
            clean[static_cast<std::size_t>(i)] = sign * std::numeric_limits<float>::max() / static_cast<float>(i + 1);
        }
        for (int32_t from = 0; from <= std::min(n, 5); ++from)
            EXPECT_EQ(YNonFinite::Find(clean.data(), from, n), n) << n << " " << from;
        for (int32_t at = 0; at < n; ++at)
        {
            std::vector<float> x = clean;
            // For n = 17 and at = 6, index 6 gets minus infinity and index 13 the negated NaN, so
            // starts 7 to 13 must find 13.
            x[static_cast<std::size_t>(at)] = bad[at % 4];
            if (at + 7 < n)
                x[static_cast<std::size_t>(at + 7)] = bad[(at + 1) % 4];
            // Starts beyond both planted values must return n.
            for (int32_t from = 0; from <= std::min(n, 20); ++from)
                ASSERT_EQ(YNonFinite::Find(x.data(), from, n), FirstNonFinite(x, from))
                    << n << " " << at << " " << from;
        }
    }
}
