#include "generators/audio/YAudioBuffer.h"

#include "runtime/streams/YMemoryStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace
{

struct Layout
{
    int32_t reserve;
    bool sixteenBit;
};

constexpr Layout kLayouts[] = {{0, false}, {0, true}, {1000, false}, {1000, true}, {10, false}, {10, true}};

std::string Describe(const Layout& layout)
{
    return "reserve " + std::to_string(layout.reserve) + (layout.sixteenBit ? ", 16-bit" : ", float");
}

void Write(YAudioBuffer& buffer, int32_t c, int32_t i, float x)
{
    if (buffer.IsSixteenBit())
        buffer.Channel16(c)[i] = static_cast<int16_t>(std::lrint(x * 32768.0f));
    else
        buffer.Channel(c)[i] = x;
}

// Every layout: zero guards in its own width around fresh storage, the samples kept by Allocate of
// the same size, cleared by Create, readable through Sample and CopySamples; page-backed storage
// holds its whole length even beyond the reserve (the reserve grows to the length).
TEST(YAudioBufferStorageTest, EveryLayoutKeepsItsGuardsAndSamples)
{
    for (const Layout& layout : kLayouts)
    {
        SCOPED_TRACE(Describe(layout));
        YAudioBuffer buffer;
        buffer.SetStorageLayout(layout.reserve, layout.sixteenBit);
        EXPECT_EQ(buffer.IsSixteenBit(), layout.sixteenBit);
        EXPECT_EQ(buffer.ReserveFrames(), layout.reserve);
        constexpr int32_t kLength = 300;
        for (int round = 0; round < 2; ++round)
        {
            // Dirty memory first, so that the guards of the second allocation are seen to be set.
            buffer.Create(2, 44100.0, round == 0 ? 7 : kLength, false);
            for (int32_t c = 0; c < 2; ++c)
            {
                if (layout.sixteenBit)
                {
                    const int16_t* x = buffer.Channel16(c);
                    EXPECT_EQ(x[-1], 0);
                    for (int32_t i = buffer.Length(); i < buffer.Length() + 3; ++i)
                        EXPECT_EQ(x[i], 0) << i;
                }
                else
                {
                    const float* x = buffer.Channel(c);
                    EXPECT_EQ(x[-1], 0.0f);
                    for (int32_t i = buffer.Length(); i < buffer.Length() + 3; ++i)
                        EXPECT_EQ(x[i], 0.0f) << i;
                }
                for (int32_t i = 0; i < buffer.Length(); ++i)
                    Write(buffer, c, i, (c == 0 ? 0.25f : -0.125f) * static_cast<float>(i % 3));
            }
        }
        buffer.Allocate(2, kLength);
        EXPECT_EQ(buffer.Sample(0, kLength - 1), 0.25f * ((kLength - 1) % 3));
        EXPECT_EQ(buffer.Sample(1, 2), -0.25f);
        float copy[4] = {9.0f, 9.0f, 9.0f, 9.0f};
        buffer.CopySamples(1, kLength - 2, 4, copy); // two samples and two guards
        EXPECT_EQ(copy[0], -0.125f * ((kLength - 2) % 3));
        EXPECT_EQ(copy[1], -0.125f * ((kLength - 1) % 3));
        EXPECT_EQ(copy[2], 0.0f);
        EXPECT_EQ(copy[3], 0.0f);

        buffer.Create(2, 44100.0, kLength, true);
        for (int32_t i = 0; i < kLength; ++i)
            ASSERT_EQ(buffer.Sample(1, i), 0.0f) << i;

        // A view reads in the width of what it views, offsets counting samples.
        Write(buffer, 0, 100, 0.75f);
        YAudioBuffer view;
        view.SetView(buffer, 10, 100);
        EXPECT_EQ(view.IsSixteenBit(), layout.sixteenBit);
        EXPECT_EQ(view.Sample(0, 0), 0.75f);
        view.Free();
        EXPECT_EQ(buffer.Sample(0, 100), 0.75f);

        // A change of layout gives the storage back at once; the readers write floats.
        buffer.SetStorageLayout(layout.reserve + 1, layout.sixteenBit);
        EXPECT_EQ(buffer.Length(), 0);
    }
}

// The resampler and the FLAC writer read 16-bit and page-backed samples as the floats they stand for.
TEST(YAudioBufferStorageTest, ResamplingAndFLACReadEveryLayout)
{
    constexpr int32_t kLength = 4096;
    constexpr double kCycles = 40.0;
    YAudioBuffer reference;
    reference.Create(1, 48000.0, kLength, false);
    for (int32_t i = 0; i < kLength; ++i)
    {
        const double x = 0.5 * std::sin(2.0 * std::numbers::pi * kCycles * i / kLength);
        reference.Channel(0)[i] = static_cast<float>(std::lrint(x * 32768.0) / 32768.0);
    }
    YMemoryStream referenceFLAC;
    reference.SetSourceBits(16);
    reference.SaveFLAC(referenceFLAC);
    YAudioBuffer referenceResampled;
    referenceResampled.Create(1, 48000.0, kLength, false);
    reference.CopySamples(0, 0, kLength, referenceResampled.Channel(0));
    referenceResampled.Resample(kLength / 2 + 77, true, false);

    for (const Layout& layout : kLayouts)
    {
        SCOPED_TRACE(Describe(layout));
        YAudioBuffer buffer;
        buffer.SetStorageLayout(layout.reserve, layout.sixteenBit);
        buffer.Create(1, 48000.0, kLength, false);
        for (int32_t i = 0; i < kLength; ++i)
            Write(buffer, 0, i, reference.Channel(0)[i]);
        buffer.SetSourceBits(16);

        YMemoryStream flac;
        buffer.SaveFLAC(flac);
        ASSERT_EQ(flac.GetSize(), referenceFLAC.GetSize());
        flac.Seek(0, YStream::kSeekStart);
        referenceFLAC.Seek(0, YStream::kSeekStart);
        std::string a(static_cast<size_t>(flac.GetSize()), '\0');
        std::string b(a.size(), '\0');
        flac.Read(a.data(), static_cast<int64_t>(a.size()));
        referenceFLAC.Read(b.data(), static_cast<int64_t>(b.size()));
        EXPECT_EQ(a, b);

        buffer.Resample(kLength / 2 + 77, true, false);
        EXPECT_FALSE(buffer.IsSixteenBit());
        EXPECT_EQ(buffer.ReserveFrames(), layout.reserve);
        ASSERT_EQ(buffer.Length(), referenceResampled.Length());
        for (int32_t i = 0; i < buffer.Length(); ++i)
            ASSERT_EQ(buffer.Channel(0)[i], referenceResampled.Channel(0)[i]) << i;
    }
}

} // namespace
