/*
 * Checks the blend operators at three levels: single pixels, whole rows and pixels addressed in a
 * bitmap. Tables built at compile time hold one function per mode from 1 to 26, so the tests can
 * loop over mode numbers although the functions are templates. Expected pixels come from
 * hand-worked values or from YPixelReference, and comparisons are exact. Random input uses fixed
 * seeds, so a failure repeats on the next run. A last test covers mode names and which mode
 * numbers paint.
 */
#include "graphics/drawer/kernels/YBlendOperators.h"
#include "graphics/drawer/kernels/YBlendPixelOperators.h"
#include "graphics/drawer/kernels/YBlendRows.h"
#include "kernels/YKernelDispatch.h"
#include "tests/graphics/drawer/detail/YDrawerTestPixels.h"
#include "tests/graphics/drawer/detail/YPixelReference.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <utility>
#include <vector>

namespace
{
using namespace YDrawerTestPixels;
using YPixelReference::Pixel;

using PixelOperator = void (*)(YColor&, YColor, uint32_t);
using SampleRow = void (*)(YColor*, const YColor*, int32_t, uint32_t);
using CoverageRow = void (*)(YColor*, const uint8_t*, int32_t, YColor);
using ColourRow = void (*)(YColor*, int64_t, YColor, uint32_t);

// The sequence counts from 0 and the modes from 1, hence I + 1: entry 0 holds mode 1 and entry 25
// holds mode 26. The three builders that follow use the same shift.
template <int... I> constexpr auto PixelOperators(std::integer_sequence<int, I...>)
{
    return std::array<PixelOperator, sizeof...(I)>{&BlendPixel<static_cast<YBlendMode>(I + 1)>...};
}
template <int... I> constexpr auto SampleRows(std::integer_sequence<int, I...>)
{
    return std::array<SampleRow, sizeof...(I)>{&BlendSampleRow<static_cast<YBlendMode>(I + 1)>...};
}
template <int... I> constexpr auto CoverageRows(std::integer_sequence<int, I...>)
{
    return std::array<CoverageRow, sizeof...(I)>{&BlendCoverageRow<static_cast<YBlendMode>(I + 1)>...};
}
template <int... I> constexpr auto ColourRows(std::integer_sequence<int, I...>)
{
    return std::array<ColourRow, sizeof...(I)>{&BlendColourRow<static_cast<YBlendMode>(I + 1)>...};
}
// The length 26 must agree with the loops over modes below, which index these tables with mode -
// 1. Mode 0 has no entry, and looking it up would read outside the array.
constexpr auto kOperators = PixelOperators(std::make_integer_sequence<int, 26>{});
constexpr auto kSampleRows = SampleRows(std::make_integer_sequence<int, 26>{});
constexpr auto kCoverageRows = CoverageRows(std::make_integer_sequence<int, 26>{});
constexpr auto kColourRows = ColourRows(std::make_integer_sequence<int, 26>{});

// The operator changes its first argument in place. Here that is a by-value copy, so the caller's
// pixel survives and a failing case can be run again for its message.
YColor Apply(int mode, YColor pixel, YColor colour, uint32_t a)
{
    kOperators[static_cast<size_t>(mode - 1)](pixel, colour, a);
    return pixel;
}

// Writes the channels as decimal numbers in the argument order of Bgra, so a reported pixel can be
// pasted back into a case.
std::string Describe(YColor c)
{
    return std::string("(").append(std::to_string(c.Blue())) + ", " + std::to_string(c.Green()) + ", " + std::to_string(c.Red()) + ", " +
           std::to_string(c.Alpha()) + ")";
}

// Worked values of the pixel rules: (mode, destination, colour, effective alpha, result).
struct Worked
{
    // One of 1..26, since Apply uses it to index the operator table.
    int mode;
    YColor destination;
    YColor colour;
    // The weight is passed to the operator as it stands; the alpha of colour is not multiplied
    // into it.
    uint32_t a;
    YColor expected;
};

// Most cases use weight 255, where the formula's result is not blurred by mixing. Destinations
// have alpha 9 wherever the mode must leave alpha alone, so a stray write to it shows.
TEST(YBlendOperators, WorkedValues)
{
    const YColor grey100 = Bgra(100, 100, 100, 255);
    // Two cases traced: mode 15 at weight 128 adds 256 * 128 / 256 = 128, so 100, 200, 50 become
    // 228, 255 (capped) and 178. Mode 13 over alpha 200 at weight 100 gives blue (10 * 155 + 200 *
    // 100) / 256 = 84 and alpha 255, while over alpha 0 it takes the colour whole and stores the
    // weight 100 as alpha.
    const Worked cases[] = {
        // The overlay keyed on the destination meets at 127 / 128.
        {2, Bgra(127, 128, 128, 9), Bgra(255, 255, 0, 255), 255, Bgra(254, 255, 0, 9)},
        {3, Bgra(255, 0, 7, 9), Bgra(255, 255, 0, 255), 255, Bgra(255, 0, 0, 9)},
        {4, Bgra(0, 255, 255, 9), Bgra(0, 0, 77, 255), 255, Bgra(0, 255, 255, 9)},
        {5, Bgra(0, 255, 100, 9), Bgra(200, 200, 200, 255), 255, Bgra(0, 255, 133, 9)},
        {6, Bgra(0, 255, 100, 9), Bgra(200, 200, 200, 255), 255, Bgra(200, 200, 164, 9)},
        // A grey colour repaints with hue 0: blue becomes red.
        {7, Bgra(255, 0, 0, 9), grey100, 255, Bgra(0, 0, 255, 9)},
        {13, Bgra(10, 20, 30, 200), Bgra(200, 150, 100, 255), 100, Bgra(84, 70, 57, 255)},
        {13, Bgra(10, 20, 30, 0), Bgra(200, 150, 100, 255), 100, Bgra(200, 150, 100, 100)},
        {15, Bgra(100, 200, 50, 9), Bgra(255, 255, 255, 255), 128, Bgra(228, 255, 178, 9)},
        {16, Bgra(100, 200, 50, 9), Bgra(255, 255, 255, 255), 128, Bgra(0, 72, 0, 9)},
        {20, Bgra(0, 0, 0, 9), Bgra(10, 200, 30, 255), 255, Bgra(200, 200, 200, 9)},
        {20, Bgra(50, 100, 200, 9), Bgra(0, 0, 255, 255), 128, Bgra(63, 127, 255, 9)},
        {21, Bgra(50, 100, 200, 9), Bgra(0, 0, 0, 255), 255, Bgra(0, 0, 0, 9)},
        {21, Bgra(50, 100, 200, 9), Bgra(255, 255, 255, 255), 255, Bgra(50, 100, 200, 9)},
        {22, Bgra(100, 200, 50, 9), Bgra(150, 100, 50, 255), 255, Bgra(50, 0, 0, 9)},
        {23, Bgra(130, 100, 135, 9), Bgra(0, 0, 0, 255), 255, Bgra(178, 0, 255, 9)},
        {23, Bgra(130, 100, 127, 9), Bgra(255, 255, 255, 255), 255, Bgra(130, 100, 127, 9)},
        {24, Bgra(0, 255, 3, 9), Bgra(128, 0, 0, 255), 255, Bgra(64, 127, 127, 9)},
        {25, Bgra(100, 100, 100, 9), Bgra(255, 0, 128, 255), 255, Bgra(255, 100, 200, 9)},
        {26, Bgra(100, 100, 200, 9), Bgra(0, 255, 128, 255), 255, Bgra(0, 100, 145, 9)},
    };
    for (const Worked& c : cases)
        EXPECT_EQ(Apply(c.mode, c.destination, c.colour, c.a), c.expected)
            << "mode " << c.mode << " onto " << Describe(c.destination) << " gives "
            << Describe(Apply(c.mode, c.destination, c.colour, c.a));
}

// Each mode runs once on a transparent and once on a partly opaque pixel, because modes 13 and 17
// choose their rule by the destination's alpha.
TEST(YBlendOperators, ZeroWeightChangesOnlyCopyAndTransparentOverlayAndAverage)
{
    const YColor colour = Bgra(12, 34, 56, 255);
    for (int mode = 1; mode <= 26; ++mode)
        for (const YColor pixel : {Bgra(90, 80, 70, 0), Bgra(90, 80, 70, 200)})
        {
            // A replaced pixel takes the colour's channels but the weight as its alpha, which is
            // why 0 is expected although the colour has alpha 255.
            const bool replaced = mode == 12 || ((mode == 13 || mode == 17) && pixel.Alpha() == 0);
            EXPECT_EQ(Apply(mode, pixel, colour, 0), replaced ? Bgra(12, 34, 56, 0) : pixel)
                << "mode " << mode << " alpha " << int(pixel.Alpha());
        }
}

// Every mode against the rules written out channel by channel, over channel values around the
// rules' edges (0, 127/128, 255), weights 0..255 and opaque and transparent destinations.
TEST(YBlendOperators, EveryModeFollowsItsRule)
{
    const int levels[] = {0, 1, 2, 63, 100, 126, 127, 128, 129, 200, 253, 254, 255};
    const uint32_t weights[] = {0, 1, 2, 64, 100, 127, 128, 200, 254, 255};
    // One generator serves all modes, so adding a level or a weight changes the random channels of
    // every case after it.
    std::mt19937 random(7);
    for (int mode = 1; mode <= 26; ++mode)
    {
        // Mismatches are counted and only the first three of a mode are printed. A broken mode
        // could otherwise print up to 13 * 13 * 10 = 1690 messages.
        int failures = 0;
        for (const int d : levels)
            for (const int s : levels)
                for (const uint32_t a : weights)
                {
                    // The other two channels vary, so the whole-pixel rules see mixed colours.
                    const int d2 = levels[random() % 13], s2 = levels[random() % 13];
                    // Red runs against blue, so the largest channel changes place as d grows.
                    // Alpha is 0 or 180 at random, which reaches both branches of the modes that
                    // look at it. The 13 in the draws above is the number of levels and must
                    // change with that list.
                    const Pixel D{d, d2, 255 - d, (random() & 1) != 0 ? 0 : 180};
                    const Pixel S{s, 255 - s2, s2, 255};
                    // The operator receives the weight directly, so the colour's alpha of 255
                    // should not influence the result.
                    const YColor got = Apply(mode, YPixelReference::ToColor(D), YPixelReference::ToColor(S), a);
                    const YColor want = YPixelReference::ToColor(YPixelReference::Blend(mode, D, S, int(a)));
                    if (got != want && ++failures <= 3)
                        ADD_FAILURE() << "mode " << mode << " d " << d << " s " << s << " a " << a << ": "
                                      << Describe(got) << " instead of " << Describe(want);
                }
        EXPECT_EQ(failures, 0) << "mode " << mode;
    }
}

// The row forms against the rule pixel by pixel, over lengths around the four-pixel steps of the
// alpha blend, at every offset, with guard pixels on both sides that must stay untouched.
TEST(YBlendOperators, RowFormsMatchTheRuleAndStayInsideTheRow)
{
    std::mt19937 random(11);
    const YColor guard(0x5A5A5A5Au);
    const int32_t lengths[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 64, 1000};
    for (int mode = 1; mode <= 26; ++mode)
        for (const int32_t length : lengths)
            for (const int32_t offset : {0, 1, 3})
            {
                // Layout: 4 + offset guard pixels, then the row, then 4 more guards. For length 5
                // and offset 3 that is 16 pixels with the row at 7..11.
                std::vector<YColor> pixels(static_cast<size_t>(length + offset + 8), guard);
                // The extra element keeps the source arrays from being empty when length and
                // offset are both 0, so data() still points at an element.
                std::vector<YColor> samples(static_cast<size_t>(length + offset + 1));
                std::vector<uint8_t> coverage(static_cast<size_t>(length + offset + 1));
                for (size_t i = 0; i < samples.size(); ++i)
                {
                    // Alphas of 0 and 255 come often: their weights are the exact cases.
                    const uint32_t pick = random() % 4;
                    const uint32_t alpha = pick == 0 ? 0 : pick == 1 ? 255 : random() & 255;
                    samples[i] = YColor((random() & 0x00FFFFFFu) | (alpha << 24));
                    coverage[i] = static_cast<uint8_t>(pick == 0 ? 0 : pick == 1 ? 255 : random() & 255);
                }
                std::vector<YColor> before(static_cast<size_t>(length));
                for (YColor& c : before)
                    c = YColor(random());
                // A third of the draws force full opacity, where the effective weight is the
                // sample's own alpha; the rest cover the whole range.
                const uint32_t opacity = random() % 3 == 0 ? 255 : random() & 255;
                const YColor colour = YColor(random());

                // Each row form works in place, so the original pixels are put back before each of
                // the three calls. Without this the second form would blend onto the first one's
                // result, while the expectation starts from before.
                std::copy(before.begin(), before.end(), pixels.begin() + 4 + offset);
                kSampleRows[static_cast<size_t>(mode - 1)](pixels.data() + 4 + offset, samples.data() + offset, length,
                                                           opacity);
                for (int32_t i = 0; i < length; ++i)
                {
                    // The sample row has a weight per pixel: the sample's alpha combined with the
                    // common opacity. Alpha 255 under opacity 100 gives 256 * 100 / 256 = 100.
                    const Pixel want = YPixelReference::Blend(
                        mode, YPixelReference::FromColor(before[size_t(i)]),
                        YPixelReference::FromColor(samples[size_t(i + offset)]),
                        YPixelReference::Effective(samples[size_t(i + offset)].Alpha(), int(opacity)));
                    // ASSERT ends the whole test at the first mismatch, so the message names the
                    // form, mode, length and pixel needed to find it.
                    ASSERT_EQ(pixels[size_t(4 + offset + i)], YPixelReference::ToColor(want))
                        << "sample row, mode " << mode << " length " << length << " pixel " << i;
                }
                // A write before the row's start would land in these pixels and change the guard
                // value.
                for (int32_t i = 0; i < 4 + offset; ++i)
                    ASSERT_EQ(pixels[size_t(i)], guard);
                for (size_t i = size_t(4 + offset + length); i < pixels.size(); ++i)
                    ASSERT_EQ(pixels[i], guard);

                std::copy(before.begin(), before.end(), pixels.begin() + 4 + offset);
                kCoverageRows[static_cast<size_t>(mode - 1)](pixels.data() + 4 + offset, coverage.data() + offset,
                                                             length, colour);
                for (int32_t i = 0; i < length; ++i)
                {
                    // Here the colour is the same along the row and the weight varies: the
                    // colour's alpha combined with the coverage byte of that pixel.
                    const Pixel want = YPixelReference::Blend(
                        mode, YPixelReference::FromColor(before[size_t(i)]), YPixelReference::FromColor(colour),
                        YPixelReference::Effective(colour.Alpha(), coverage[size_t(i + offset)]));
                    ASSERT_EQ(pixels[size_t(4 + offset + i)], YPixelReference::ToColor(want))
                        << "coverage row, mode " << mode << " length " << length << " pixel " << i;
                }
                for (size_t i = size_t(4 + offset + length); i < pixels.size(); ++i)
                    ASSERT_EQ(pixels[i], guard);

                // The fills' form: one colour at one weight.
                const uint32_t weight = random() % 3 == 0 ? (random() % 2) * 255 : random() & 255;
                std::copy(before.begin(), before.end(), pixels.begin() + 4 + offset);
                kColourRows[static_cast<size_t>(mode - 1)](pixels.data() + 4 + offset, length, colour, weight);
                for (int32_t i = 0; i < length; ++i)
                {
                    // The weight goes in without Effective, because this form takes it ready-made.
                    // The colour's random alpha therefore must have no effect.
                    const Pixel want = YPixelReference::Blend(mode, YPixelReference::FromColor(before[size_t(i)]),
                                                              YPixelReference::FromColor(colour), int(weight));
                    ASSERT_EQ(pixels[size_t(4 + offset + i)], YPixelReference::ToColor(want))
                        << "colour row, mode " << mode << " length " << length << " pixel " << i;
                }
                for (size_t i = size_t(4 + offset + length); i < pixels.size(); ++i)
                    ASSERT_EQ(pixels[i], guard);
            }
}

// Every instruction-set form of the alpha blend row (those this processor runs) against the rule,
// over lengths around its steps, at offsets, with guard pixels around the row.
TEST(YBlendOperators, AlphaBlendFormsMatchTheRule)
{
    // The SSE2 form is tested on every run. The AVX2 form joins only when the processor reports a
    // high enough level, since running it elsewhere would stop the program with an illegal
    // instruction.
    std::vector<YKernelForm> forms{YKernelForm::Sse2};
    if (CpuInstructionLevel() >= 8)
        forms.push_back(YKernelForm::Avx2);
    std::mt19937 random(13);
    const YColor guard(0xC3C3C3C3u);
    for (const YKernelForm form : forms)
    {
        const auto kernel = YBlendRows::AlphaBlendSamples.Form(form);
        // Running through every length from 0 to 70 meets each possible remainder after the vector
        // steps many times, as well as rows too short for a single step.
        for (int32_t length = 0; length <= 70; ++length)
            for (const int32_t offset : {0, 1, 5})
            {
                // The row starts at 8 + offset and has eight guards after it. Eight 32-bit pixels
                // fill one AVX2 register, so a full-width store just beyond the row still lands in
                // memory that is checked.
                std::vector<YColor> pixels(static_cast<size_t>(length + offset + 16), guard);
                std::vector<YColor> samples(static_cast<size_t>(length + offset));
                for (YColor& c : samples)
                {
                    const uint32_t pick = random() % 4;
                    const uint32_t alpha = pick == 0 ? 0 : pick == 1 ? 255 : random() & 255;
                    c = YColor((random() & 0x00FFFFFFu) | (alpha << 24));
                }
                std::vector<YColor> before(static_cast<size_t>(length));
                for (YColor& c : before)
                    c = YColor(random());
                std::copy(before.begin(), before.end(), pixels.begin() + 8 + offset);
                const uint32_t opacity = random() % 3 == 0 ? 255 : random() & 255;
                // The form is called directly instead of through the row template, so the outcome
                // does not depend on which form would be chosen for this processor.
                kernel(pixels.data() + 8 + offset, samples.data() + offset, length, opacity);
                // The leading 1 in the reference call selects mode 1, the plain mix of sample and
                // destination. The destination's random alpha must come through unchanged.
                for (int32_t i = 0; i < length; ++i)
                    ASSERT_EQ(pixels[size_t(8 + offset + i)],
                              YPixelReference::ToColor(YPixelReference::Blend(
                                  1, YPixelReference::FromColor(before[size_t(i)]),
                                  YPixelReference::FromColor(samples[size_t(offset + i)]),
                                  YPixelReference::Effective(samples[size_t(offset + i)].Alpha(), int(opacity)))))
                        << "form " << int(form) << " length " << length << " pixel " << i;
                for (int32_t i = 0; i < 8 + offset; ++i)
                    ASSERT_EQ(pixels[size_t(i)], guard);
                for (size_t i = size_t(8 + offset + length); i < pixels.size(); ++i)
                    ASSERT_EQ(pixels[i], guard);
            }
    }
}

// Covers the forms that take a bitmap and a position, and what they write back into their
// arguments.
TEST(YBlendOperators, PixelFormsOnABitmap)
{
    YBitmap target(YSize{3, 2});
    target.Fill(Bgra(17, 34, 51, 68));
    // Colour form: a = ((128 + 1) x 128) >> 8 = 64.
    BlendPixelAlphaBlend(Bgra(16, 32, 48, 128), target, 2, 1, 128);
    // Column 2 of row 1 in a bitmap 3 wide is index 2 + 1 * 3 = 5. Blue there is (17 * 191 + 16 *
    // 64) / 256 = 16. Index 4, the pixel to its left, must keep the fill colour.
    EXPECT_EQ(target.GetPixels()[5], Bgra(16, 33, 50, 68));
    EXPECT_EQ(target.GetPixels()[4], Bgra(17, 34, 51, 68));

    // Sample form: the weight is stored in the sample's alpha; opacity 255 with alpha 255 is 255,
    // opacity 0 is 0.
    YColor sample = Bgra(200, 200, 200, 255);
    // The opacity comes from the first colour's alpha, and sample is both input and output: (255 +
    // 1) * 255 / 256 leaves 255 in its alpha.
    BlendSampleModulateScreen(Bgra(255, 255, 255, 255), target, 0, 0, sample);
    EXPECT_EQ(sample.Alpha(), 255);
    YColor faded = Bgra(1, 2, 3, 255);
    BlendSampleScreen(Bgra(255, 255, 255, 0), target, 1, 0, faded);
    EXPECT_EQ(faded.Alpha(), 0);
    // The weight stored above was 0, so the pixel itself must still hold the fill colour.
    EXPECT_EQ(target.GetPixels()[1], Bgra(17, 34, 51, 68));

    // The third HSV form rewrites its scratch colour with the recombined colour: hue and value of
    // the pixel (blue 255), saturation of the colour (grey: 0).
    YColor pixel = Bgra(255, 0, 0, 77);
    YColor scratch = Bgra(100, 100, 100, 255);
    // With saturation 0 the recombined colour is grey at the value 255, which is white. The
    // scratch alpha of 255 gives it full weight, so the pixel turns exactly white while keeping
    // its own alpha of 77.
    BlendPixelCopyS(&pixel, &scratch);
    EXPECT_EQ(scratch, Bgra(255, 255, 255, 255));
    EXPECT_EQ(pixel, Bgra(255, 255, 255, 77));
}

TEST(YBlendMode, NamesReadBackAndUnknownNamesAreNone)
{
    // Reading back the same number also proves the names distinct: if two modes shared one, at
    // least one of them would return the other's number.
    for (int32_t mode = 0; mode < kBlendModeCount; ++mode)
        EXPECT_EQ(BlendModeFromName(BlendModeName(mode)), mode);
    // Two names are pinned to their numbers, because the round trip above would still pass if
    // names and numbers were shuffled together.
    EXPECT_EQ(BlendModeName(12), YString::FromLiteral("Copy"));
    EXPECT_EQ(BlendModeName(26), YString::FromLiteral("DarkenByContrast"));
    // A name written in lower case is accepted too. An unknown name reads as 0, a mode that does
    // not paint, so a caller cannot tell it from mode 0 itself.
    EXPECT_EQ(BlendModeFromName(YString::FromLiteral("alphablend")), 1);
    EXPECT_EQ(BlendModeFromName(YString::FromLiteral("Blur")), 0);
    EXPECT_EQ(BlendModeName(27), YString::FromLiteral("None"));
    // Tests both numbers just outside the painting range 1..26, and its upper end.
    EXPECT_FALSE(IsPaintingBlendMode(0));
    EXPECT_FALSE(IsPaintingBlendMode(27));
    EXPECT_TRUE(IsPaintingBlendMode(26));
}
} // namespace
