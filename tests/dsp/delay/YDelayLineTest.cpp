/*
 * A ring-buffer delay line is run over ramps, and its output is compared with a plain reference
 * delay or with a second line driven by a simpler call. SetLength resamples what the line has
 * stored to the new length, while Reset keeps samples as they are and fills new places with
 * silence. Position and contents carry over between process calls, so splitting a signal into
 * blocks must not alter the result. Further tests pin down when storage is kept, reserved or
 * released, since lines with reserved storage must change length without touching the heap.
 */
#include "dsp/delay/YDelayLine.h"

#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

// Neighbouring values differ by one, so a sample that is lost, repeated or moved by one place
// shows up in a comparison.
std::vector<float> Ramp(int n, float start = 1.0f)
{
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = start + static_cast<float>(i);
    return v;
}

// The stored samples oldest first.
std::vector<float> Stored(YDelayLine& line)
{
    // The ring may start anywhere in the buffer. Linearize brings the oldest sample to index 0 and
    // so changes the line's layout, which is why the line is not const here.
    line.Linearize();
    const float* data = line.Buffer().Data();
    return std::vector<float>(data, data + line.Length());
}

// Fills a line of the given length so that it holds `values` oldest first.
void Preload(YDelayLine& line, const std::vector<float>& values)
{
    // Running exactly as many samples as the line is long replaces everything stored before; what
    // comes out is thrown away.
    line.SetLength(static_cast<int32_t>(values.size()));
    std::vector<float> out(values.size());
    line.Process(values.data(), out.data(), static_cast<int32_t>(values.size()));
}

// Reference: output sample i is the input L samples before it, zero before the start.
std::vector<float> Delayed(const std::vector<float>& in, int length)
{
    // Input no longer than the delay never enters the loop and gives silence only. A length of 0
    // gives a copy of the input.
    std::vector<float> out(in.size(), 0.0f);
    for (std::size_t i = static_cast<std::size_t>(length); i < in.size(); ++i)
        out[i] = in[i - static_cast<std::size_t>(length)];
    return out;
}

} // namespace

TEST(YDelayLineTest, NewLineOfThreeStartsWithThreeZeros)
{
    YDelayLine line;
    // SetLength returns true when the ring's length changes and false when it stays.
    EXPECT_TRUE(line.SetLength(3));
    const std::vector<float> in = Ramp(8);
    std::vector<float> out(8);
    line.Process(in.data(), out.data(), 8);
    EXPECT_EQ(out, (std::vector<float>{0, 0, 0, 1, 2, 3, 4, 5}));
}

TEST(YDelayLineTest, ZeroAndOneGiveLengthOneAndZeroPassesThrough)
{
    YDelayLine line;
    line.SetLength(1);
    EXPECT_EQ(line.Length(), 1);
    // A request for 0 still keeps a ring of one sample, so the length does not change; only
    // RequestedLength tells it from a real delay of one. With 0 requested the input comes out
    // undelayed, as checked next.
    EXPECT_TRUE(line.SetLength(0) == false); // length 1 already
    EXPECT_EQ(line.Length(), 1);
    EXPECT_EQ(line.RequestedLength(), 0);
    const std::vector<float> in = Ramp(5);
    std::vector<float> out(5);
    line.Process(in.data(), out.data(), 5);
    EXPECT_EQ(out, in);
    std::vector<float> x = in;
    line.ProcessInPlace(x.data(), 5);
    EXPECT_EQ(x, in);
}

TEST(YDelayLineTest, SameLengthKeepsPositionAndContents)
{
    YDelayLine line;
    line.SetLength(4);
    const std::vector<float> in = Ramp(6);
    std::vector<float> out(6);
    line.Process(in.data(), out.data(), 6);
    // Six samples in a ring of four leave the position away from 0, so a restart by the second
    // SetLength could not go unnoticed.
    const int32_t position = line.Position();
    EXPECT_NE(position, 0);
    EXPECT_FALSE(line.SetLength(4));
    EXPECT_EQ(line.Position(), position);
    EXPECT_EQ(Stored(line), (std::vector<float>{3, 4, 5, 6}));
}

TEST(YDelayLineTest, LengthChangesResampleTheStoredSamples)
{
    struct Case
    {
        int32_t newLength;
        std::vector<float> expected;
    };
    // The first and last samples stay and the rest are interpolated at equal steps. From four
    // samples to seven the step is 3 / 6 = 0.5, from four to three it is 3 / 2 = 1.5.
    const Case cases[] = {
        {7, {0, 0.5f, 1, 1.5f, 2, 2.5f, 3}},
        {3, {0, 1.5f, 3}},
        {4, {0, 1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        YDelayLine line;
        // Leave the ring rotated so that the change also has to linearise it.
        line.SetLength(4);
        const std::vector<float> warm{9, 9, 0, 1, 2, 3};
        std::vector<float> out(6);
        line.Process(warm.data(), out.data(), 6);
        ASSERT_EQ(Stored(line), (std::vector<float>{0, 1, 2, 3}));
        line.Process(warm.data(), out.data(), 2); // rotate: holds 2, 3, 9, 9
        // Four more samples push out 2, 3, 9, 9, and the line again holds 0, 1, 2, 3 oldest first,
        // now with the oldest away from the start of the buffer.
        line.Process(warm.data() + 2, out.data(), 4);
        ASSERT_NE(line.Position(), 0);
        EXPECT_EQ(line.SetLength(c.newLength), c.newLength != 4);
        EXPECT_EQ(Stored(line), c.expected) << c.newLength;
    }
}

TEST(YDelayLineTest, BlockSizesDoNotChangeTheOutput)
{
    const std::vector<float> in = Ramp(12);
    YDelayLine whole;
    whole.SetLength(5);
    std::vector<float> a(12);
    whole.Process(in.data(), a.data(), 12);
    YDelayLine pieces;
    pieces.SetLength(5);
    std::vector<float> b(12);
    // Pieces of four do not divide a ring of five, so the second and third piece cross its end.
    for (int i = 0; i < 12; i += 4)
        pieces.Process(in.data() + i, b.data() + i, 4);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, Delayed(in, 5));
}

TEST(YDelayLineTest, EveryPathDelaysExactly)
{
    // Lengths and block sizes that reach the run, piecewise and per-sample paths of both forms.
    const int lengths[] = {1, 2, 15, 16, 17, 127, 128, 200, 1000};
    const int blocks[] = {1, 7, 16, 33, 128, 300, 1024};
    for (int length : lengths)
        for (int block : blocks)
        {
            // The five extra samples make the last block a short one for block sizes above 5: with
            // 7 the 26 samples go in as 7, 7, 7 and 5.
            const std::vector<float> in = Ramp(3 * block + 5);
            const int total = static_cast<int>(in.size());
            YDelayLine copying;
            YDelayLine inPlace;
            copying.SetLength(length);
            inPlace.SetLength(length);
            std::vector<float> out(in.size());
            std::vector<float> x = in;
            for (int done = 0; done < total; done += block)
            {
                const int n = total - done < block ? total - done : block;
                copying.Process(in.data() + done, out.data() + done, n);
                inPlace.ProcessInPlace(x.data() + done, n);
            }
            // Exact comparison is right here, since a delay only moves samples and does no
            // arithmetic on them.
            EXPECT_EQ(out, Delayed(in, length)) << length << " " << block;
            EXPECT_EQ(x, out) << length << " " << block;
        }
}

TEST(YDelayLineTest, InPlaceEqualsCopying)
{
    const std::vector<float> in = Ramp(300);
    YDelayLine a;
    YDelayLine b;
    a.SetLength(200);
    b.SetLength(200);
    std::vector<float> out(300);
    a.Process(in.data(), out.data(), 300);
    std::vector<float> x = in;
    // Process is given one buffer as both input and output, so each input sample has to be stored
    // before the output overwrites it.
    b.Process(x.data(), x.data(), 300);
    EXPECT_EQ(x, out);
}

TEST(YDelayLineTest, DelayTimesGainEqualsTheDelayThenTheProduct)
{
    // Stopped, shorter than the blocks, as long as some, longer than all (wrapping).
    for (const int32_t length : {0, 1, 5, 16, 127, 200, 600})
        for (const int32_t block : {1, 7, 128, 256, 300})
        {
            // The ramp runs from -700.5 to 1298.5, so both signs are multiplied.
            const std::vector<float> in = Ramp(2000, -700.5f);
            std::vector<float> gain(in.size());
            // The gain changes with each sample and repeats after 97, a period none of the block
            // sizes above 1 divides. A gain taken from the wrong index therefore alters the
            // product.
            for (std::size_t i = 0; i < gain.size(); ++i)
                gain[i] = 0.5f + 0.001f * static_cast<float>(i % 97);
            YDelayLine plain;
            YDelayLine scaled;
            plain.SetLength(length);
            scaled.SetLength(length);
            if (length == 0)
            {
                plain.Stop();
                scaled.Stop();
            }
            std::vector<float> expected = in;
            std::vector<float> actual = in;
            for (std::size_t at = 0; at < in.size(); at += static_cast<std::size_t>(block))
            {
                const int32_t n = static_cast<int32_t>(std::min<std::size_t>(static_cast<std::size_t>(block), in.size() - at));
                // The reference takes two passes, delay first and then the product. The combined
                // call must give the same bits, as the vectors are compared exactly.
                plain.ProcessInPlace(expected.data() + at, n);
                for (int32_t i = 0; i < n; ++i)
                    expected[at + static_cast<std::size_t>(i)] *= gain[at + static_cast<std::size_t>(i)];
                scaled.ProcessInPlaceTimes(actual.data() + at, gain.data() + at, n);
            }
            EXPECT_EQ(actual, expected) << "length " << length << " block " << block;
            // Equal positions show that the combined call also advances the ring as the plain one
            // does, also when the last block is short.
            EXPECT_EQ(scaled.Position(), plain.Position()) << "length " << length << " block " << block;
        }
}

TEST(YDelayLineTest, APairDelayedTimesOneGainIsEachLineOnItsOwn)
{
    // Lines of one length and of two, stopped, shorter than the blocks, as long as some, longer
    // than all (wrapping), the second one ahead by a few samples, so that the pair's pass meets
    // every road: both blocks before their rings' ends, one of them across, both across.
    struct Case
    {
        int32_t first, second, ahead;
    };
    const Case cases[] = {{0, 0, 0},     {0, 16, 3},    {1, 1, 0},      {5, 5, 2},     {16, 16, 0},
                          {127, 127, 5}, {200, 127, 0}, {600, 600, 17}, {600, 200, 9}, {16, 600, 0}};
    for (const Case& c : cases)
        for (const int32_t block : {1, 7, 32, 128, 256, 300})
        {
            const std::vector<float> in0 = Ramp(2000, -700.5f);
            const std::vector<float> in1 = Ramp(2000, 311.25f);
            std::vector<float> gain(in0.size());
            for (std::size_t i = 0; i < gain.size(); ++i)
                gain[i] = 0.5f + 0.001f * static_cast<float>(i % 97);
            YDelayLine lines[4];
            for (int k = 0; k < 4; ++k)
            {
                const int32_t length = k % 2 == 0 ? c.first : c.second;
                lines[k].SetLength(length);
                if (length == 0)
                    lines[k].Stop();
            }
            std::vector<float> warm(static_cast<std::size_t>(c.ahead), 1.5f);
            lines[1].ProcessInPlace(warm.data(), c.ahead);
            std::fill(warm.begin(), warm.end(), 1.5f);
            lines[3].ProcessInPlace(warm.data(), c.ahead);
            std::vector<float> expected0 = in0, expected1 = in1, actual0 = in0, actual1 = in1;
            for (std::size_t at = 0; at < in0.size(); at += static_cast<std::size_t>(block))
            {
                const int32_t n = static_cast<int32_t>(std::min<std::size_t>(static_cast<std::size_t>(block), in0.size() - at));
                lines[0].ProcessInPlaceTimes(expected0.data() + at, gain.data() + at, n);
                lines[1].ProcessInPlaceTimes(expected1.data() + at, gain.data() + at, n);
                // The gain is shared, but each line keeps its own ring and audio buffer, so the
                // two may differ in length and position.
                YDelayLine::ProcessPairInPlaceTimes(lines[2], lines[3], actual0.data() + at, actual1.data() + at,
                                                    gain.data() + at, n);
            }
            const std::string what = std::to_string(c.first) + " " + std::to_string(c.second) + " ahead " +
                                     std::to_string(c.ahead) + " block " + std::to_string(block);
            EXPECT_EQ(actual0, expected0) << what;
            EXPECT_EQ(actual1, expected1) << what;
            EXPECT_EQ(lines[2].Position(), lines[0].Position()) << what;
            EXPECT_EQ(lines[3].Position(), lines[1].Position()) << what;
        }
}

TEST(YDelayLineTest, OnlyLongLinesHandStorageBackWhenShrinking)
{
    YDelayLine line;
    line.SetLength(3000000);
    // Capacity goes up to a power of two: 3000000 needs 4194304 places, and 1300000 needs 2097152.
    EXPECT_EQ(line.Buffer().Capacity(), 1 << 22);
    line.SetLength(1300000);
    EXPECT_EQ(line.Buffer().Capacity(), 1 << 21);
    YDelayLine other;
    other.SetLength(3000000);
    // A million samples would fit into 1048576 places, yet at this length the line keeps the
    // larger block and only uses less of it.
    other.SetLength(1000000);
    EXPECT_EQ(other.Buffer().Capacity(), 1 << 22);
    EXPECT_EQ(other.Length(), 1000000);
}

TEST(YDelayLineTest, ReservedLongLinesKeepTheirStorageWhenShrinking)
{
    YDelayLine line;
    line.Reserve(4000000);
    const float* storage = line.Buffer().Data();
    const int32_t capacity = line.Buffer().Capacity();
    EXPECT_EQ(capacity, 4000000) << "a reserve holds exactly the length";
    // The block is allocated before any counter exists, so its own allocation is not counted.
    std::vector<float> block(1000, 0.25f);
    // The list holds drops such as 4000000 to 1300000, the kind at which a line without a reserve
    // hands storage back.
    for (const int32_t length : {4000000, 1300000, 3999999, 1250000, 4000000})
    {
        // Each round has a new counter that spans both the resize and the processing after it.
        YAllocationCounter counter;
        line.SetLength(length);
        line.ProcessInPlace(block.data(), 1000); // moves the position, so Linearize has work
        EXPECT_EQ(counter.HeapCalls(), 0) << length;
        EXPECT_EQ(line.Length(), length);
    }
    EXPECT_EQ(line.Buffer().Data(), storage);
    EXPECT_EQ(line.Buffer().Capacity(), capacity);
    // Free ends the reserve along with the storage, so the same kind of shrink now goes down to
    // 2097152 places.
    line.Free();
    line.SetLength(3000000);
    line.SetLength(1300000);
    EXPECT_EQ(line.Buffer().Capacity(), 1 << 21) << "a released reserve no longer holds storage back";
}

TEST(YDelayLineTest, ResampleFromOneValueRepeatsIt)
{
    // Resampling happens in place, so the array needs room for the larger of the two counts: one
    // value in, four out.
    std::vector<float> p{5, 0, 0, 0};
    ResampleArrayLinear(p.data(), 1, 4);
    EXPECT_EQ(p, (std::vector<float>{5, 5, 5, 5}));
    std::vector<float> q{1, 2, 3};
    // Shrinking to one value, starting from none and keeping the count all leave the array
    // untouched.
    ResampleArrayLinear(q.data(), 3, 1);
    ResampleArrayLinear(q.data(), 0, 3);
    ResampleArrayLinear(q.data(), 3, 3);
    EXPECT_EQ(q, (std::vector<float>{1, 2, 3}));
    std::vector<float> r{1, 2, 3, 4};
    // Going from four values to two keeps the ends, 1 and 4, and not the first two.
    ResampleArrayLinear(r.data(), 4, 2);
    EXPECT_EQ(r[0], 1.0f);
    EXPECT_EQ(r[1], 4.0f);
}

TEST(YDelayLineTest, ResetSizesTheRingWithoutResampling)
{
    YDelayLine line;
    // Reset compares the requested length with the ring's actual one. A request for 0 gives a ring
    // of one sample, so repeating it reports a change again.
    EXPECT_TRUE(line.Reset(0));
    EXPECT_EQ(line.Length(), 1);
    EXPECT_EQ(line.RequestedLength(), 0);
    EXPECT_TRUE(line.Reset(0)); // the length 1 differs from 0
    EXPECT_TRUE(line.Reset(1000));
    EXPECT_EQ(line.Buffer().Capacity(), 1024);
    // Reset fits the storage to the new length even for short lines, from 1024 places down to 128.
    EXPECT_TRUE(line.Reset(100));
    EXPECT_EQ(line.Buffer().Capacity(), 128);
    line.Reset(1000);
    const std::vector<float> in = Ramp(10);
    std::vector<float> out(10);
    line.Process(in.data(), out.data(), 10);
    // Repeating the current length does nothing, so the ten samples just processed still count in
    // the position.
    EXPECT_FALSE(line.Reset(1000));
    EXPECT_EQ(line.Position(), 10);
}

TEST(YDelayLineTest, ResetKeepsStoredOrderAndSilencesNewPlaces)
{
    YDelayLine line;
    Preload(line, {1, 2, 3, 4});
    // Shrinking leaves stale samples beyond the length; growing again must not replay them.
    line.Reset(2);
    line.Reset(8);
    // Feeding as many zeros as the line is long plays out what it holds, oldest first.
    const std::vector<float> zeros(8, 0.0f);
    std::vector<float> out(8);
    line.Process(zeros.data(), out.data(), 8);
    EXPECT_EQ(out, (std::vector<float>{1, 2, 0, 0, 0, 0, 0, 0}));
}

TEST(YDelayLineTest, FreeReleasesAndSetLengthRestarts)
{
    YDelayLine line;
    Preload(line, {1, 2, 3});
    line.Free();
    EXPECT_EQ(line.Length(), 0);
    EXPECT_EQ(line.Position(), 0);
    EXPECT_EQ(line.Buffer().Capacity(), 0);
    EXPECT_EQ(line.Buffer().Count(), 0);
    // After Free there is nothing to resample, so the line starts with two zeros and not with
    // remains of 1, 2, 3.
    line.SetLength(2);
    const std::vector<float> in{7, 8, 9};
    std::vector<float> out(3);
    line.Process(in.data(), out.data(), 3);
    EXPECT_EQ(out, (std::vector<float>{0, 0, 7}));
}

TEST(YDelayLineTest, ResetAfterShorteningSilencesEverythingBeyondTheOldLength)
{
    YDelayLine line;
    Preload(line, Ramp(16));
    // Shortening keeps the storage, and the ramp's old samples stay in it beyond the new length.
    line.SetLength(8);
    // The eight squeezed samples come first and the eight added places must be silent, although
    // the buffer still has old ramp values there.
    line.Reset(16);
    const std::vector<float> zeros(16, 0.0f);
    std::vector<float> out(16);
    line.Process(zeros.data(), out.data(), 16);
    // The squeezed ramp, oldest first: 1 + i * 15/7.
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(i)], 1.0f + static_cast<float>(i) * 15.0f / 7.0f) << i;
    for (int i = 8; i < 16; ++i)
        EXPECT_EQ(out[static_cast<std::size_t>(i)], 0.0f) << i;
}

TEST(YDelayLineTest, ReleasedAndStoppedLinesPassAudioThrough)
{
    const std::vector<float> in = Ramp(40);
    for (const bool stop : {false, true})
    {
        YDelayLine line;
        // The stored values run from 100 to 163 and the input from 1 to 40, so an old sample in
        // the output could not pass for input.
        Preload(line, Ramp(64, 100.0f));
        const int32_t capacity = line.Buffer().Capacity();
        if (stop)
            line.Stop();
        else
            line.Free();
        EXPECT_EQ(line.Length(), 0);
        EXPECT_EQ(line.RequestedLength(), 0);
        // Stop keeps the storage for a later start, while Free gives it up.
        EXPECT_EQ(line.Buffer().Capacity(), stop ? capacity : 0);
        std::vector<float> out(in.size());
        line.Process(in.data(), out.data(), 40);
        EXPECT_EQ(out, in);
        std::vector<float> inPlace = in;
        line.ProcessInPlace(inPlace.data(), 40);
        EXPECT_EQ(inPlace, in);
        // Started again, the line plays silence first, never the samples stored before.
        line.SetLength(20);
        line.Process(in.data(), out.data(), 40);
        EXPECT_EQ(out, Delayed(in, 20)) << (stop ? "stopped" : "released");
    }
}

TEST(YDelayLineTest, ClearSilencesTheRingAndKeepsTheLength)
{
    YDelayLine line;
    Preload(line, Ramp(24));
    line.Clear();
    EXPECT_EQ(line.Length(), 24);
    const std::vector<float> in = Ramp(48);
    std::vector<float> out(48);
    line.Process(in.data(), out.data(), 48);
    // After Clear the line must act like a new one of length 24: 24 zeros, then the input from its
    // first sample.
    EXPECT_EQ(out, Delayed(in, 24));
}

TEST(YDelayLineTest, ReservedLinesChangeLengthWithinTheirStorage)
{
    YDelayLine line;
    line.Reserve(300);
    const int32_t capacity = line.Buffer().Capacity();
    const float* storage = line.Buffer().Data();
    const std::vector<float> in = Ramp(77);
    std::vector<float> out(77);
    // The lengths go up and down within the reserve and include 1 and 0. After 0 the line is
    // stopped as well, and the 256 that follows has to start it again in the same block.
    for (const int32_t length : {300, 17, 299, 1, 0, 256, 300})
    {
        line.SetLength(length);
        line.Process(in.data(), out.data(), 77); // moves the position, so Linearize has work
        if (length == 0)
            line.Stop();
    }
    EXPECT_EQ(line.Buffer().Capacity(), capacity);
    EXPECT_EQ(line.Buffer().Data(), storage);
}
