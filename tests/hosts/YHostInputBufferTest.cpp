/*
 * Sends blocks with a NaN, huge, infinite or ordinary first sample through the VST2, VST3 and AAX
 * libraries and looks at the input memory afterwards. HostInputs builds the samples and the
 * pointer array and keeps copies of both. A test runs one block on them, then ExpectUnchanged
 * compares with the copies and AllFinite checks that nothing bad came out. Inputs are made anew
 * for each block, so a change can't carry over to the next.
 */
#include "tests/hosts/detail/YAaxTestHost.h"
#include "tests/hosts/detail/YVst2TestHost.h"
#include "tests/hosts/detail/YVst3TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

// The host's input buffers stay the host's: a channel the plug-in reads as silence (garbage in
// its first sample) is silenced in the plug-in's own copy, and neither the samples nor the
// pointer array the host passes as inputs change, whichever library the host loads.

namespace
{

constexpr int32_t kFrames = 256;

/// Two input channels: the first starts with a given value, the second with 2e5, then a tone.
struct HostInputs
{
    explicit HostInputs(float first)
    {
        for (int32_t c = 0; c < 2; ++c)
        {
            samples[c].resize(kFrames);
            for (int32_t i = 0; i < kFrames; ++i)
                samples[c][static_cast<std::size_t>(i)] = 0.25f * std::sin(0.05f * static_cast<float>(i + c));
            // Taken after the resize, as that may move the samples. A copied HostInputs would
            // still point into the samples of the first, so it is used in place.
            pointers[c] = samples[c].data();
        }
        // Replaces the tone's first sample, and has to come before the copies are taken so that
        // they hold it too.
        samples[0][0] = first;
        // With 0.25 both channels are ordinary, which gives a case without any odd sample. NaN
        // compares unequal to 0.25, so it takes the 2e5 branch like the others.
        samples[1][0] = first == 0.25f ? 0.25f : 2e5f;
        for (int32_t c = 0; c < 2; ++c)
            copies[c] = samples[c];
        pointerCopies[0] = pointers[0];
        pointerCopies[1] = pointers[1];
    }
    /// The host's samples and pointers as they were before the block, bit for bit.
    void ExpectUnchanged(const char* road) const
    {
        for (int32_t c = 0; c < 2; ++c)
        {
            EXPECT_EQ(pointers[c], pointerCopies[c]) << road << ": input pointer " << c;
            // Compares bytes because a NaN is not equal to itself: comparing floats would report a
            // difference in samples nobody touched.
            EXPECT_EQ(std::memcmp(samples[c].data(), copies[c].data(), sizeof(float) * kFrames), 0)
                << road << ": input samples of channel " << c;
        }
    }
    std::vector<float> samples[2];
    std::vector<float> copies[2];
    float* pointers[2] = {};
    float* pointerCopies[2] = {};
};

bool AllFinite(const std::vector<float>& block)
{
    // Stops at the first NaN or infinity. An empty block counts as finite.
    for (float sample : block)
        if (!std::isfinite(sample))
            return false;
    return true;
}

// 3e5 is a finite number, so it tries a case that a test for NaN and infinity alone would let
// through.
const float kFirstSamples[] = {std::numeric_limits<float>::quiet_NaN(), 3e5f, -std::numeric_limits<float>::infinity(),
                               0.25f};

} // namespace

TEST(YHostInputBufferTest, VST2InputsAreNeverWritten)
{
    YVst2TestHost host(BRV_VST2_LIBRARY);
    ASSERT_NE(host.effect, nullptr);
    host.Start(48000.0f, kFrames);
    for (float first : kFirstSamples)
    {
        // The blocks and values run on one plug-in instance, so a bad sample that got into its
        // running state could still show in the output of a later block.
        for (int32_t block = 0; block < 3; ++block)
        {
            HostInputs inputs(first);
            std::vector<float> out[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
            float* outs[2] = {out[0].data(), out[1].data()};
            host.effect->processReplacing(host.effect, inputs.pointers, outs, kFrames);
            inputs.ExpectUnchanged("VST2");
            EXPECT_TRUE(AllFinite(out[0]) && AllFinite(out[1])) << "first sample " << first;
        }
    }
}

TEST(YHostInputBufferTest, VST3InputsAreNeverWritten)
{
    YVst3TestHost host(BRV_VST3_LIBRARY);
    ASSERT_NE(host.component, nullptr);
    host.Start(48000.0, kFrames);
    for (float first : kFirstSamples)
    {
        for (int32_t block = 0; block < 3; ++block)
        {
            HostInputs inputs(first);
            std::vector<float> out[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
            float* outs[2] = {out[0].data(), out[1].data()};
            // Unlike the VST2 call, this one returns a result, so a refused block can't pass as
            // one that left the inputs alone.
            EXPECT_EQ(host.instance->Process(kFrames, 2, inputs.pointers, outs), YVst3::kResultOk);
            inputs.ExpectUnchanged("VST3");
            EXPECT_TRUE(AllFinite(out[0]) && AllFinite(out[1])) << "first sample " << first;
        }
    }
}

TEST(YHostInputBufferTest, AAXInputsAreNeverWritten)
{
    YAaxTestHost host(BRV_AAX_LIBRARY);
    ASSERT_NE(host.effect, nullptr);
    for (float first : kFirstSamples)
    {
        for (int32_t block = 0; block < 3; ++block)
        {
            HostInputs inputs(first);
            std::vector<float> out[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
            // Render works on the host's own pointer slots. They are set again for each block
            // because the buffers live only as long as this loop body.
            host.inPointers[0] = inputs.pointers[0];
            host.inPointers[1] = inputs.pointers[1];
            host.outPointers[0] = out[0].data();
            host.outPointers[1] = out[1].data();
            // Must not exceed the size of the buffers, which hold kFrames samples each.
            host.length = kFrames;
            host.Render();
            // The array handed to the plug-in is the host's, not inputs.pointers, so
            // ExpectUnchanged alone would miss a changed slot.
            EXPECT_EQ(host.inPointers[0], inputs.pointerCopies[0]);
            EXPECT_EQ(host.inPointers[1], inputs.pointerCopies[1]);
            inputs.ExpectUnchanged("AAX");
            EXPECT_TRUE(AllFinite(out[0]) && AllFinite(out[1])) << "first sample " << first;
        }
    }
}
