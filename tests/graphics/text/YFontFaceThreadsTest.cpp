#include "graphics/text/YFontFace.h"

#include "runtime/streams/YFileStream.h"
#include "tests/graphics/text/FontTestSupport.h"

#include <gtest/gtest.h>

#include <barrier>
#include <thread>
#include <vector>

namespace
{
// What one reader saw of a character's glyph.
struct Seen
{
    const YGlyph* glyph = nullptr;
    uint32_t glyphIndex = 0;
    int32_t advanceX = 0;
    int32_t bitmapLeft = 0;
    int32_t bitmapTop = 0;
    int64_t maskSum = -1; // -1: no mask
};

Seen Look(const YGlyph* glyph)
{
    Seen seen{glyph, glyph->glyphIndex, glyph->advanceX, glyph->bitmapLeft, glyph->bitmapTop, -1};
    if (glyph->mask != nullptr)
    {
        seen.maskSum = 0;
        for (int32_t i = 0; i < glyph->mask->GetWidth() * glyph->mask->GetHeight(); ++i)
            seen.maskSum += glyph->mask->GetMask()[i];
    }
    return seen;
}

// Fonts used by several threads share one face: the threads start together on a face none of them
// has used, so that some read a Latin-1 glyph while another is still rendering it. Each must see
// the glyph whole, as a face of its own renders it. The fonts are selected on this thread, as the
// GUI thread selects them (the system font list has no lock).
TEST_F(FontTest, ThreadsSharingAFaceSeeEveryGlyphWhole)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 3;
    std::vector<std::vector<Seen>> seen(kThreads, std::vector<Seen>(256));
    std::vector<YFont> fonts(kThreads);
    for (YFont& font : fonts)
        font.Set(Description("Roboto", -13.5));
    ASSERT_EQ(fonts[0].GetFace(), fonts[kThreads - 1].GetFace());
    std::barrier start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                YFont& font = fonts[t];
                start.arrive_and_wait();
                for (int round = 0; round < kRounds; ++round)
                    for (char32_t c = 0; c < 256; ++c)
                    {
                        // Every thread walks the characters from another place, so that they meet.
                        const char32_t at = (c + static_cast<char32_t>(t) * 64) % 256;
                        seen[t][at] = Look(font.GetFace()->GetGlyph(at));
                    }
            });
    for (std::thread& thread : threads)
        thread.join();

    YFont own;
    YFileStream file(YString(("C:" + (kRobotoFolder / "Roboto-Regular.ttf").string()).c_str()), YFileStream::kRead);
    own.LoadFromStream(file, false, false, -13.5, 0);
    ASSERT_FALSE(own.GetFace()->IsShared());
    for (char32_t c = 0; c < 256; ++c)
    {
        const Seen expected = Look(own.GetFace()->GetGlyph(c));
        for (int t = 0; t < kThreads; ++t)
        {
            SCOPED_TRACE(testing::Message() << "character " << static_cast<int>(c) << ", thread " << t);
            const Seen& got = seen[t][c];
            EXPECT_EQ(got.glyph, seen[0][c].glyph);
            EXPECT_EQ(got.glyphIndex, expected.glyphIndex);
            EXPECT_EQ(got.advanceX, expected.advanceX);
            EXPECT_EQ(got.bitmapLeft, expected.bitmapLeft);
            EXPECT_EQ(got.bitmapTop, expected.bitmapTop);
            EXPECT_EQ(got.maskSum, expected.maskSum);
        }
    }
}
} // namespace
