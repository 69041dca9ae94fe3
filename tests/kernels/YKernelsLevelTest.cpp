#include "kernels/YKernelDispatch.h"
#include "kernels/YKernelReference.h"
#include "kernels/YKernels.h"
#include "kernels/detail/YKernelForms.h"
#include "platform/cpu/YCpuProbe.h"
#include "tests/kernels/detail/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace KernelTest;

namespace
{

using Magnitude = void (*)(float*, const float*, int32_t, float);
using Ratio = void (*)(float*, const float*, const float*, int32_t, float, float, float);

struct Forms
{
    const char* m_name;
    Magnitude m_magnitude;
    Ratio m_ratio;
};

// Every form this processor runs: the SSE2 one, the table's choice and, with AVX2, the AVX2 one.
std::vector<Forms> FormsToCheck()
{
    std::vector<Forms> forms = {
        {"sse2", YKernelsSse2::MagnitudeScaledFinite, YKernelsSse2::FlooredRatioClamp},
        {"table", [](float* d, const float* s, int32_t n, float k) { YKernels::MagnitudeScaledFinite(d, s, n, k); },
         [](float* d, const float* a, const float* b, int32_t n, float f, float lo, float hi) {
             YKernels::FlooredRatioClamp(d, a, b, n, f, lo, hi);
         }}};
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
        forms.push_back({"avx2", YKernelsAvx2::MagnitudeScaledFinite, YKernelsAvx2::FlooredRatioClamp});
    return forms;
}

// Levels with zeros, values below the floor, negatives and the specials of Fill.
std::vector<float> Levels(size_t count, uint32_t seed)
{
    std::vector<float> x(count);
    Fill(x.data(), x.size(), seed, 3.0, true);
    for (size_t i = 0; i < count; i += 11)
        x[i] = 0.0f;
    for (size_t i = 5; i < count; i += 13)
        x[i] = 3e-9f;
    return x;
}

void ExpectSameBits(const float* expected, const float* actual, int32_t n, const std::string& what)
{
    for (int32_t i = 0; i < n; ++i)
        ASSERT_EQ(std::memcmp(&expected[i], &actual[i], sizeof(float)), 0)
            << what << " i " << i << ": " << expected[i] << " " << actual[i];
}

} // namespace

TEST(LevelKernels, MagnitudesGivesTheReferenceBitsInEveryForm)
{
    const std::vector<float> source = Levels(4096 + 8, 17u);
    for (const Forms& form : FormsToCheck())
        for (int32_t n : Lengths())
            for (int32_t offset : Offsets())
                for (float k : {1.0f, 0.35f, 4.0f})
                {
                    GuardedBuffer<float> expected(static_cast<size_t>(n) + 4);
                    GuardedBuffer<float> actual(static_cast<size_t>(n) + 4);
                    GuardedBuffer<float> inPlace(static_cast<size_t>(n) + 4);
                    const float* in = source.data() + offset;
                    std::copy(in, in + n, inPlace.Data() + offset);
                    YKernelReference::MagnitudeScaledFinite(expected.Data() + offset, in, n, k);
                    form.m_magnitude(actual.Data() + offset, in, n, k);
                    form.m_magnitude(inPlace.Data() + offset, inPlace.Data() + offset, n, k);
                    ASSERT_TRUE(actual.GuardsIntact() && inPlace.GuardsIntact()) << form.m_name << " n " << n;
                    const std::string what = std::string(form.m_name) + " n " + std::to_string(n);
                    ExpectSameBits(expected.Data() + offset, actual.Data() + offset, n, what);
                    ExpectSameBits(expected.Data() + offset, inPlace.Data() + offset, n, what + " in place");
                }
}

TEST(LevelKernels, RatioGivesTheReferenceBitsInEveryForm)
{
    const std::vector<float> num = Levels(4096 + 8, 23u);
    const std::vector<float> den = Levels(4096 + 8, 29u);
    for (const Forms& form : FormsToCheck())
        for (int32_t n : Lengths())
            for (int32_t offset : Offsets())
                for (float high : {1.0f, 0.25f})
                {
                    GuardedBuffer<float> expected(static_cast<size_t>(n) + 4);
                    GuardedBuffer<float> actual(static_cast<size_t>(n) + 4);
                    GuardedBuffer<float> inPlace(static_cast<size_t>(n) + 4);
                    const float* a = num.data() + offset;
                    const float* b = den.data() + offset;
                    std::copy(b, b + n, inPlace.Data() + offset);
                    YKernelReference::FlooredRatioClamp(expected.Data() + offset, a, b, n, 1e-8f, 0.0f, high);
                    form.m_ratio(actual.Data() + offset, a, b, n, 1e-8f, 0.0f, high);
                    form.m_ratio(inPlace.Data() + offset, a, inPlace.Data() + offset, n, 1e-8f, 0.0f, high);
                    ASSERT_TRUE(actual.GuardsIntact() && inPlace.GuardsIntact()) << form.m_name << " n " << n;
                    const std::string what = std::string(form.m_name) + " n " + std::to_string(n);
                    ExpectSameBits(expected.Data() + offset, actual.Data() + offset, n, what);
                    ExpectSameBits(expected.Data() + offset, inPlace.Data() + offset, n, what + " in place");
                }
}

TEST(LevelKernels, WorkedValues)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float x[6] = {-0.5f, 0.25f, -inf, nan, inf, -0.0f};
    float y[6];
    YKernels::MagnitudeScaledFinite(y, x, 6, 2.0f);
    const float magnitudes[6] = {1.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f};
    ExpectSameBits(magnitudes, y, 6, "magnitudes");

    // Output level over input level: each held at the floor from below, a NaN quotient as 0, then
    // within 0..high.
    const float out[6] = {0.5f, 0.0f, 0.0f, nan, 0.9f, inf};
    const float in[6] = {1.0f, 0.0f, 0.5f, 1.0f, 0.3f, inf};
    float r[6];
    YKernels::FlooredRatioClamp(r, out, in, 6, 1e-8f, 0.0f, 2.0f);
    EXPECT_EQ(r[0], 0.5f);
    EXPECT_EQ(r[1], 1.0f);
    EXPECT_EQ(r[2], 1e-8f / 0.5f);
    EXPECT_EQ(r[3], 0.0f);
    EXPECT_EQ(r[4], 2.0f);
    EXPECT_EQ(r[5], 0.0f);
}
