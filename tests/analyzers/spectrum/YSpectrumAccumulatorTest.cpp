/*
 * Feeds short log-domain frames to the four kinds of spectrum accumulator and checks what each
 * reads back. The kinds share one interface: Create picks the kind, Configure sets window length,
 * FFT size and frame rate, then Accumulate takes a frame and Read fills an array with the current
 * view. Frames hold natural logarithms, so the averages here are means of logarithms. The tests
 * cover start values, stepped input, the level gate of the average, reconfiguring and heap use.
 */
#include "analyzers/spectrum/YSpectrumAccumulator.h"
#include "analyzers/spectrum/YSpectrumAverage.h"

#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

constexpr int32_t kFftSize = 8;
constexpr int32_t kBins = kFftSize / 2;

// Each bin is one higher than the bin before it, so a view that mixed up bins would read a wrong
// value.
YFloatArray Frame(float value)
{
    YFloatArray frame;
    frame.SetCount(kBins);
    for (int32_t i = 0; i < kBins; ++i)
        frame[i] = value + static_cast<float>(i);
    return frame;
}

float ReadBin(const YSpectrumAccumulator& accumulator, int32_t bin)
{
    YFloatArray out;
    out.SetCount(kBins);
    accumulator.Read(out);
    return out[bin];
}

// Create returns null for an unknown kind and the result is dereferenced at once, so kind must be
// 0 .. 3.
std::unique_ptr<YSpectrumAccumulator> Make(int32_t kind, int32_t frames, double frameRate)
{
    std::unique_ptr<YSpectrumAccumulator> a = YSpectrumAccumulator::Create(kind);
    a->Configure(frames, kFftSize, frameRate);
    return a;
}

} // namespace

TEST(YSpectrumAccumulatorTest, EveryKindReadsItsStartValueBeforeTheFirstFrame)
{
    EXPECT_EQ(YSpectrumAccumulator::Create(4), nullptr);
    // The empty average is ln(1e-10), about -23.03. The two peak kinds start at -400 instead, low
    // enough that the frames used here replace it at once.
    EXPECT_NEAR(std::exp(static_cast<double>(YSpectrumAccumulator::kEmptyAverage)), 1e-10, 1e-15);
    const float expected[4] = {-23.02585f, -23.02585f, -400.0f, -400.0f};
    for (int32_t kind = 0; kind < YSpectrumAccumulator::kKindCount; ++kind)
    {
        auto a = Make(kind, 3, 10.0);
        for (int32_t bin = 0; bin < kBins; ++bin)
            EXPECT_EQ(ReadBin(*a, bin), expected[kind]) << kind;
    }
}

TEST(YSpectrumAccumulatorTest, SteppedFramesGiveEachKindsView)
{
    // Frames stepping 1, 2, 3, 4, 5 then falling to -10: the moving average of three, the
    // average since reset, the decaying peak at 4 frames per second and the maximum hold.
    auto moving = Make(YSpectrumAccumulator::kMovingAverage, 3, 4.0);
    auto average = Make(YSpectrumAccumulator::kAverage, 3, 4.0);
    auto decaying = Make(YSpectrumAccumulator::kDecayingPeak, 3, 4.0);
    auto hold = Make(YSpectrumAccumulator::kMaxHold, 3, 4.0);
    const float steps[] = {1, 2, 3, 4, 5};
    for (float v : steps)
        for (auto* a : {moving.get(), average.get(), decaying.get(), hold.get()})
            a->Accumulate(Frame(v));
    // Bin b carries an offset of b, so bin 2 of the same mean reads 4 + 2 = 6, and the peaks below
    // read 5 + 1 and 5 + 3.
    EXPECT_FLOAT_EQ(ReadBin(*moving, 0), 4.0f) << "mean of frames 3, 4 and 5";
    EXPECT_FLOAT_EQ(ReadBin(*moving, 2), 6.0f);
    EXPECT_FLOAT_EQ(ReadBin(*average, 0), 3.0f) << "mean of all five";
    // Between frames the hold falls by 1 / 4 = 0.25 while the input rises by 1, so the newest
    // frame wins each time.
    EXPECT_FLOAT_EQ(ReadBin(*decaying, 1), 6.0f) << "every frame rose above the falling hold";
    EXPECT_FLOAT_EQ(ReadBin(*hold, 3), 8.0f);

    // Silence afterwards: the peak falls by 1 / frame rate per frame, the hold stays.
    for (int32_t frame = 1; frame <= 6; ++frame)
    {
        for (auto* a : {moving.get(), decaying.get(), hold.get()})
            a->Accumulate(Frame(-10.0f));
        // The fall is linear in the log domain, one unit per second: after six frames at 4 per
        // second the peak is at 5 - 1.5 = 3.5, still far above the input.
        EXPECT_NEAR(ReadBin(*decaying, 0), 5.0f - 0.25f * static_cast<float>(frame), 1e-5f) << frame;
        EXPECT_FLOAT_EQ(ReadBin(*hold, 0), 5.0f);
    }
    EXPECT_FLOAT_EQ(ReadBin(*moving, 0), -10.0f) << "the window holds only the silent frames";

    // Reset starts each view over.
    for (auto* a : {moving.get(), average.get(), decaying.get(), hold.get()})
        a->Reset(true);
    EXPECT_EQ(ReadBin(*moving, 0), YSpectrumAccumulator::kEmptyAverage);
    EXPECT_EQ(ReadBin(*average, 0), YSpectrumAccumulator::kEmptyAverage);
    EXPECT_EQ(ReadBin(*decaying, 0), YSpectrumAccumulator::kHoldFloor);
    EXPECT_EQ(ReadBin(*hold, 0), YSpectrumAccumulator::kHoldFloor);
}

TEST(YSpectrumAccumulatorTest, AverageSinceResetLeavesOutFramesBelowMinus80dB)
{
    auto a = Make(YSpectrumAccumulator::kAverage, 1, 10.0);
    // The cast is valid because Make was asked for kAverage. It is a plain view for
    // FramesSummed(); the unique_ptr keeps ownership.
    auto* average = static_cast<YSpectrumAverage*>(a.get());
    a->Accumulate(Frame(2.0f));
    YFloatArray quiet = Frame(0.0f);
    // ln(1e-4) is about -9.2103, so -9.3 in all four bins lies below the gate. Had the frame
    // counted, bin 0 would read (2 - 9.3) / 2 = -3.65.
    for (int32_t i = 0; i < kBins; ++i)
        quiet[i] = -9.3f; // just below ln(1e-4)
    a->Accumulate(quiet);
    EXPECT_EQ(average->FramesSummed(), 1);
    EXPECT_FLOAT_EQ(ReadBin(*a, 0), 2.0f);
    // The gate judges the frame as a whole: one bin at -9.2 admits all four, including those still
    // at -9.3.
    quiet[2] = -9.2f; // one bin above the gate lets the frame in
    a->Accumulate(quiet);
    EXPECT_EQ(average->FramesSummed(), 2);
}

TEST(YSpectrumAccumulatorTest, UnchangedSizesKeepTheHistory)
{
    auto moving = Make(YSpectrumAccumulator::kMovingAverage, 2, 4.0);
    auto decaying = Make(YSpectrumAccumulator::kDecayingPeak, 2, 4.0);
    moving->Accumulate(Frame(3.0f));
    decaying->Accumulate(Frame(3.0f));
    // Window length and FFT size stay the same and just the frame rate changes, so the stored
    // frames remain valid. At 8 frames per second the hold falls by 1 / 8 = 0.125 per frame.
    moving->Configure(2, kFftSize, 8.0);
    decaying->Configure(2, kFftSize, 8.0);
    EXPECT_FLOAT_EQ(ReadBin(*moving, 0), 3.0f);
    decaying->Accumulate(Frame(-50.0f));
    EXPECT_FLOAT_EQ(ReadBin(*decaying, 0), 3.0f - 0.125f) << "the kept hold falls at the new rate";

    // A ring of two frames can't stand in for a window of three, so a changed length discards the
    // history.
    moving->Configure(3, kFftSize, 8.0);
    EXPECT_EQ(ReadBin(*moving, 0), YSpectrumAccumulator::kEmptyAverage) << "a new K starts over";
    decaying->Configure(2, 2 * kFftSize, 8.0);
    EXPECT_EQ(ReadBin(*decaying, 0), YSpectrumAccumulator::kHoldFloor) << "a new size starts over";
}

TEST(YSpectrumAccumulatorTest, AccumulateAndReadNeverAllocate)
{
    std::unique_ptr<YSpectrumAccumulator> kinds[4];
    for (int32_t kind = 0; kind < 4; ++kind)
        kinds[kind] = Make(kind, 4, 10.0);
    YFloatArray frame = Frame(1.0f);
    YFloatArray out;
    out.SetCount(kBins);
    // Accumulators, input frame and output array are built before the counter starts, which leaves
    // Accumulate and Read as the calls measured. Ten rounds take the window of four past its end
    // more than twice, so wrapping is covered too.
    YAllocationCounter counter;
    for (int32_t i = 0; i < 10; ++i)
        for (auto& a : kinds)
        {
            a->Accumulate(frame);
            a->Read(out);
        }
    EXPECT_EQ(counter.HeapCalls(), 0);
}
