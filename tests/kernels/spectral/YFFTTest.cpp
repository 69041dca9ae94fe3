/*
 * Checks a real FFT run in place on a float buffer: SetSize fixes the length, Forward packs the
 * spectrum into as many floats as there were samples, and Inverse turns it back. Forward does not
 * scale, so a division by the size is left to the inverse.
 */
#include "kernels/spectral/YFFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
TEST(YFFT, SetSizeKeepsTheSameSize)
{
    YFFT fft;
    EXPECT_EQ(fft.Size(), 0);
    fft.SetDivideInverse(true);
    fft.SetSize(1024);
    EXPECT_EQ(fft.Size(), 1024);
    EXPECT_EQ(fft.Order(), 10);
    EXPECT_GT(fft.WorkBufferSize(), 0);
    fft.SetSize(1024);
    EXPECT_EQ(fft.Order(), 10);
    fft.SetSize(1000); // not a power of two: the order of the power below
    EXPECT_EQ(fft.Order(), 9);
    fft.SetSize(0);
    EXPECT_EQ(fft.Size(), 0);
    EXPECT_EQ(fft.WorkBufferSize(), 0);
}

TEST(YFFT, RoundTripWithAndWithoutDivision)
{
    for (bool divide : {true, false})
    {
        YFFT fft;
        fft.SetDivideInverse(divide);
        fft.SetSize(256);
        std::vector<float> x(256);
        for (int i = 0; i < 256; ++i)
            x[i] = static_cast<float>(std::cos(0.1 * i) + 0.25 * std::sin(1.3 * i));
        std::vector<float> y = x;
        fft.Forward(y.data(), y.data());
        fft.Inverse(y.data(), y.data());
        // Without the division a round trip multiplies by the size, here 256, so the tolerance
        // grows by the same factor.
        const float gain = divide ? 1.0f : 256.0f;
        for (int i = 0; i < 256; ++i)
            ASSERT_NEAR(y[i], gain * x[i], 2e-5f * gain);
    }
}

TEST(YFFT, PackedOrderOfASine)
{
    YFFT fft;
    fft.SetSize(64);
    std::vector<float> x(64);
    // The constant sums to 64 and the alternating half to 64 * 0.5 = 32; bin 5 lies at 2 * 5 and 2
    // * 5 + 1.
    for (int i = 0; i < 64; ++i)
        x[i] = static_cast<float>(1.0 + std::sin(6.283185307179586 * 5 * i / 64) + ((i & 1) ? -0.5 : 0.5));
    fft.Forward(x.data(), x.data());
    EXPECT_NEAR(x[0], 64.0f, 1e-4);   // DC
    EXPECT_NEAR(x[1], 32.0f, 1e-4);   // Nyquist
    EXPECT_NEAR(x[10], 0.0f, 1e-4);   // bin 5 real
    EXPECT_NEAR(x[11], -32.0f, 1e-4); // bin 5 imaginary: sin gives -N/2 i
}
} // namespace
