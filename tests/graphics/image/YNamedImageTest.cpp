/*
 * Follows YNamedImage entries from registration to decoding: the size is known at once from the
 * header, while pixels of YIMG data wait for the first GetBitmap(). The later tests put entries
 * into YImageSet, which finds or loads them by name through a shared table, adds adjusted
 * variants, picks one by size and may own what it holds. Expected pixels are rebuilt with
 * Picture() from the same size and seed, so a test that writes a file must use matching values
 * when it compares.
 */
#include "graphics/image/YNamedImage.h"

#include "graphics/image/YGUIImages.h"
#include "graphics/image/YImageSet.h"
#include "tests/graphics/image/ImageToolSupport.h"

#include <atomic>
#include <barrier>
#include <cstring>
#include <memory>
#include <thread>

namespace
{
// Pixels of a w x h image that tell images apart: the first byte is the width.
std::vector<uint8_t> Picture(int32_t width, int32_t height, uint8_t seed)
{
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    // The byte cast wraps modulo 256. A width of 12 with seed 1 gives 12, 8, 15, 22 and so on, and
    // since 7 is odd the pattern repeats only after 256 bytes, or 64 pixels.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 7 + seed);
    // An image with a zero side has no first byte to set.
    if (!pixels.empty())
        pixels[0] = uint8_t(width);
    return pixels;
}

class NamedImageTest : public ImageScratchTest
{
protected:
    // Files written without a seed get 1, which is why the comparisons below call Picture(width,
    // height, 1).
    void WriteYimg(const std::string& name, int32_t width, int32_t height, uint8_t seed = 1) const
    {
        WriteBytes(name, Yimg(width, height, 0, Picture(width, height, seed)));
    }
    YString Folder() const { return YString(m_folder.string().c_str()); }
};

TEST_F(NamedImageTest, EmbeddedImagesKnowTheirSizeAndDecodeOnFirstUse)
{
    // The first factor is size_t so that the whole product is formed in that type: 14,584,400
    // bytes. One repeated byte makes the expected pixel value independent of channel order.
    const std::vector<uint8_t> block = Yimg(190, 19190, 0, std::vector<uint8_t>(size_t(190) * 19190 * 4, 0x5A));
    YNamedImage* entry = YGUIImages::AddImage(YString("NamedImageTest.filmstrip"), block.data(),
                                              static_cast<int32_t>(block.size()));
    // The name is looked up in another case and must lead to the same entry.
    EXPECT_EQ(YGUIImages::Table().Find(YString("namedimagetest.FILMSTRIP")), entry);
    EXPECT_EQ(entry->GetWidth(), 190);
    EXPECT_EQ(entry->GetHeight(), 19190);
    EXPECT_FALSE(entry->IsDecoded());
    YBitmap& bitmap = entry->GetBitmap();
    EXPECT_TRUE(entry->IsDecoded());
    ASSERT_EQ(bitmap.GetHeight(), 19190);
    EXPECT_EQ(bitmap.GetPixels()[190 * 19190 - 1].Value(), 0x5A5A5A5Au);
    EXPECT_EQ(&entry->GetBitmap(), &bitmap);

    // A bad header registers nothing.
    std::vector<uint8_t> bad = block;
    bad[3] = 'X';
    // The count is taken before the failing call, so an entry left behind by the exception would
    // show.
    const int32_t before = YGUIImages::Table().Count();
    ExpectImageError([&] { YGUIImages::AddImage(YString("NamedImageTest.bad"), bad.data(), 36); },
                     "YIMG file is corrupt.", 0);
    EXPECT_EQ(YGUIImages::Table().Count(), before);
}

TEST_F(NamedImageTest, ThreadsDecodeOnce)
{
    constexpr int kThreads = 8;
    const std::vector<uint8_t> pixels = Picture(64, 512, 3);
    const std::vector<uint8_t> block = Yimg(64, 512, 0, pixels);
    YNamedImage shared;
    shared.SetFromData(block.data(), static_cast<int32_t>(block.size()));
    std::vector<const YColor*> seen(kThreads);
    // Releases the threads together so that they compete for the first decoding. A std::barrier
    // resets itself after each round and therefore serves the second group of threads too.
    std::barrier start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread writes only its own element of seen, and the main thread reads them
            // after the joins, so no lock is needed.
            start.arrive_and_wait();
            seen[t] = shared.GetBitmap().GetPixels();
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(seen[t], seen[0]);
    EXPECT_EQ(std::memcmp(seen[0], pixels.data(), pixels.size()), 0);

    // A failing decoding runs once too: one thread sees the failure, the others the bitmap it left.
    WriteYimg("vanishing.yimg", 16, 16);
    YNamedImage vanishing;
    // The file must still exist here, because its header is read now. Removing it afterwards makes
    // the later decoding fail.
    vanishing.SetFromFile(FrameworkPath("vanishing.yimg"), YColorAdjustment());
    std::filesystem::remove(PathOf("vanishing.yimg"));
    std::atomic<int> failures{0};
    threads.clear();
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            start.arrive_and_wait();
            // An exception that leaves a thread's function ends the whole process, so it is caught
            // here. One with another message is not counted and makes the total wrong.
            try
            {
                vanishing.GetBitmap();
            }
            catch (const YException& e)
            {
                if (MessageOf(e) == "Error loading image " + PathOf("vanishing.yimg") + ".")
                    ++failures;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 1);
    // After the failure the entry no longer throws but returns a bitmap without pixels, so callers
    // have to cope with a null pixel pointer.
    EXPECT_EQ(vanishing.GetBitmap().GetPixels(), nullptr);
}

TEST_F(NamedImageTest, FilesWithAndWithoutExtension)
{
    std::filesystem::create_directory(m_folder / "icons");
    // No arrow.yimg: the PNG of the same name loads at once.
    YBitmap arrow(YSize{3, 4});
    arrow.Fill(YColor(0x80FF0000u));
    arrow.SavePNG(FrameworkPath("icons/arrow.png"));
    YNamedImage png;
    png.SetFromFile(FrameworkPath("icons/arrow"), YColorAdjustment());
    EXPECT_TRUE(png.IsDecoded());
    EXPECT_EQ(png.GetWidth(), 3);
    // Index 11 is the last of the 3 x 4 pixels. The alpha of 0x80 checks that the PNG path keeps
    // partial transparency.
    EXPECT_EQ(png.GetBitmap().GetPixels()[11], YColor(0x80FF0000u));

    // With a YIMG file only the header is read now.
    WriteYimg("icons/dial.yimg", 10, 5);
    YNamedImage yimg;
    yimg.SetFromFile(FrameworkPath("icons/dial"), YColorAdjustment());
    EXPECT_FALSE(yimg.IsDecoded());
    EXPECT_EQ(yimg.GetWidth(), 10);
    EXPECT_EQ(yimg.GetHeight(), 5);
    // 200 bytes are 10 x 5 pixels of four bytes.
    EXPECT_EQ(std::memcmp(yimg.GetBitmap().GetPixels(), Picture(10, 5, 1).data(), 200), 0);

    // A file of another format is adjusted at once.
    YColorAdjustment invert;
    invert.m_enable = true;
    invert.m_colour = YColor(0);
    invert.m_contrast = -1;
    YNamedImage adjusted;
    adjusted.SetFromFile(FrameworkPath("icons/arrow.png"), invert);
    // Works on a copy, because the last comparison still needs the unadjusted arrow.
    YBitmap expected(arrow);
    expected.ApplyColorAdjustment(invert);
    EXPECT_EQ(adjusted.GetBitmap().GetPixels()[0], expected.GetPixels()[0]);
    // Makes sure the adjustment changes the pixel at all, without which the comparison above would
    // prove nothing.
    EXPECT_NE(expected.GetPixels()[0], arrow.GetPixels()[0]);

    // A damaged file fails with the file's name, and is not tried again.
    std::vector<uint8_t> cut = Yimg(8, 8, 0, Picture(8, 8, 2));
    // The pixels alone need 256 bytes, so 50 cannot hold them. SetFromFile() still succeeds, and
    // the damage appears only on decoding.
    cut.resize(50);
    WriteBytes("icons/broken.yimg", cut);
    YNamedImage broken;
    broken.SetFromFile(FrameworkPath("icons/broken.yimg"), YColorAdjustment());
    ExpectImageError([&] { broken.GetBitmap(); }, "Error loading image " + PathOf("icons/broken.yimg") + ".", 0);
    // A second exception here would fail the test.
    broken.GetBitmap();
}

TEST_F(NamedImageTest, SeriesOfNumberedVariants)
{
    for (const char* name : {"knob", "knob2", "knob3", "knob5", "knob6", "knob12", "knob13", "knob63", "knob64",
                             "meter1", "meter2", "7", "72"})
        WriteYimg(std::string(name) + ".yimg", 10 + int(std::strlen(name)), 4);
    // A series climbs from the given name while the next number exists, and the highest comes
    // first. From "knob" it takes knob2 and knob3 and stops at the absent knob4, so knob5 is left
    // out. "knob63" does not go on to the existing knob64. "7" is a plain name, not a number: its
    // second variant is "72".
    const struct
    {
        const char* name;
        std::vector<const char*> order; // the set's entries, first to last
    } cases[] = {
        {"knob", {"knob3", "knob2", "knob"}},
        {"knob5", {"knob6", "knob5"}},
        {"knob12", {"knob13", "knob12"}},
        {"knob63", {"knob63"}},
        {"meter1", {"meter2", "meter1"}},
        {"7", {"72", "7"}},
        {"missing", {}},
    };
    // One table serves all cases, so a name needed by several of them stays a single entry.
    YObjectDictionary<YNamedImage> table;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        YImageSet set;
        set.LoadSeries(YString(c.name), &table, YColorAdjustment(), Folder());
        ASSERT_EQ(set.Count(), static_cast<int32_t>(c.order.size()));
        for (size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ(set[int32_t(i)], table.Find(YString(c.order[i])));
    }
    // Entries are found again, not loaded twice; without a folder or table nothing new is loaded.
    const int32_t count = table.Count();
    YImageSet again;
    // With an empty folder nothing can come from disk, so the three entries must be those already
    // in the table.
    again.LoadSeries(YString("knob"), &table, YColorAdjustment(), YString());
    EXPECT_EQ(again.Count(), 3);
    EXPECT_EQ(table.Count(), count);
    YImageSet none;
    // The file knob2.yimg exists in the folder, yet without a table to hold the entry the call
    // reports false.
    EXPECT_FALSE(none.AddNamed(YString("knob2"), nullptr, YColorAdjustment(), Folder()));
}

TEST_F(NamedImageTest, AdjustedVariantsAreMadeOnceAndCopyTheirSource)
{
    WriteYimg("panel.yimg", 12, 6);
    YObjectDictionary<YNamedImage> table;
    YColorAdjustment warm;
    warm.m_enable = true;
    warm.m_colour = YColor::FromRGBA(255, 128, 0, 200);
    // Differs from warm in brightness alone, so the key of an adjustment has to include that value
    // to keep the two variants apart.
    YColorAdjustment bright = warm;
    bright.m_brightness = 0.25;

    YImageSet first, second, third;
    ASSERT_TRUE(first.AddNamed(YString("panel"), &table, warm, Folder()));
    ASSERT_TRUE(second.AddNamed(YString("panel"), &table, warm, Folder()));
    ASSERT_TRUE(third.AddNamed(YString("panel"), &table, bright, Folder()));
    EXPECT_EQ(first[0], second[0]);
    EXPECT_NE(first[0], third[0]);
    EXPECT_EQ(table.Count(), 3); // the file and two variants
    // A variant is stored under the source's name, a '#' and the key of its adjustment.
    YString key("panel#");
    key.Append(warm.GetKey());
    EXPECT_EQ(table.Find(key), first[0]);
    EXPECT_EQ(first[0]->GetWidth(), 12);
    // The variant knows its width already, taken over from the source without decoding either.
    EXPECT_FALSE(first[0]->IsDecoded());

    YBitmap expected(YSize{12, 6});
    std::memcpy(expected.GetPixels(), Picture(12, 6, 1).data(), 12 * 6 * 4);
    expected.ApplyColorAdjustment(warm);
    YBitmap& variant = first[0]->GetBitmap();
    EXPECT_EQ(std::memcmp(variant.GetPixels(), expected.GetPixels(), 12 * 6 * 4), 0);
    // The source decoded along, unadjusted.
    EXPECT_TRUE(table.Find(YString("panel"))->IsDecoded());
    // The source must keep its raw pixels, since the variant for bright and the plain entry depend
    // on it as well.
    EXPECT_EQ(std::memcmp(table.Find(YString("panel"))->GetBitmap().GetPixels(), Picture(12, 6, 1).data(), 12 * 6 * 4),
              0);
    // A disabled adjustment uses the file's entry itself.
    YImageSet plain;
    plain.AddNamed(YString("panel"), &table, YColorAdjustment(), Folder());
    EXPECT_EQ(plain[0], table.Find(YString("panel")));
}

TEST_F(NamedImageTest, VariantForASize)
{
    // Keeps the encoded bytes alive for the whole test; being declared first, it is destroyed
    // after the entries. When the outer vector grows, the inner ones are moved and keep their
    // buffers, so data() pointers handed out earlier stay valid.
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<std::unique_ptr<YNamedImage>> entries;
    const auto entry = [&](int32_t width, int32_t height) {
        blocks.push_back(Yimg(width, height, 0, Picture(width, height, uint8_t(width))));
        entries.push_back(std::make_unique<YNamedImage>());
        entries.back()->SetFromData(blocks.back().data(), static_cast<int32_t>(blocks.back().size()));
        return entries.back().get();
    };
    YImageSet set;
    // A braced list is evaluated from left to right, so the set is ordered 32, 48, 64. The false
    // leaves ownership with the unique_ptrs.
    for (YNamedImage* e : {entry(32, 32), entry(48, 48), entry(64, 64)})
        set.Insert(set.Count(), e, false);
    // The smallest entry that is not below the wanted size wins: 40 gives 48 and 30 gives 32. For
    // 100 none is large enough, and the largest is returned.
    EXPECT_EQ(set.GetForSize(40, false)->GetWidth(), 48);
    EXPECT_EQ(set.GetForSize(100, false)->GetWidth(), 64);
    EXPECT_EQ(set.GetForSize(30, false)->GetWidth(), 32);

    // A 6-pixel entry is passed over unless every entry is.
    YImageSet tiny;
    tiny.Insert(0, entry(6, 6), false);
    tiny.Insert(1, entry(20, 20), false);
    // The 6-pixel entry would cover a size of 1, yet 20 is chosen. In the next set both entries
    // are tiny, and the smaller one, 5, is taken.
    EXPECT_EQ(tiny.GetForSize(1, false)->GetWidth(), 20);
    YImageSet onlyTiny;
    onlyTiny.Insert(0, entry(6, 6), false);
    onlyTiny.Insert(1, entry(5, 5), false);
    EXPECT_EQ(onlyTiny.GetForSize(1, false)->GetWidth(), 5);

    // Half-size copies: made once from an even first entry, then found first.
    YImageSet halves;
    halves.Insert(0, entry(36, 36), false);
    // The 36-pixel entry is halved to 18 although that is below the wanted 20. The copy joins the
    // set as a second entry, and the repeated call below must return the same bitmap.
    YBitmap* half = halves.GetForSize(20, true);
    ASSERT_EQ(half->GetWidth(), 18);
    EXPECT_EQ(half->GetHeight(), 18);
    EXPECT_EQ(halves.Count(), 2);
    EXPECT_EQ(halves.GetForSize(20, true), half);
    YImageSet odd;
    odd.Insert(0, entry(35, 36), false);
    // One odd side is enough to prevent halving: 35 x 36 comes back as it is and the set does not
    // grow.
    EXPECT_EQ(odd.GetForSize(20, true)->GetWidth(), 35);
    EXPECT_EQ(odd.Count(), 1);
}

// Clearing a set that outgrew its four inline places deletes the entries it owns (the leak check
// sees them go) and leaves the entries of the tables; the set is filled again afterwards.
TEST_F(NamedImageTest, ClearDeletesTheOwnEntriesAndKeepsTheTables)
{
    std::vector<std::vector<uint8_t>> blocks;
    // Returns a raw pointer that the caller must hand on, either to a unique_ptr or to a set
    // through Insert() with true.
    const auto make = [&](int32_t width) {
        blocks.push_back(Yimg(width, width, 0, Picture(width, width, uint8_t(width))));
        auto* e = new YNamedImage();
        e->SetFromData(blocks.back().data(), static_cast<int32_t>(blocks.back().size()));
        return e;
    };
    std::unique_ptr<YNamedImage> shared(make(16));
    YImageSet set;
    set.Insert(0, shared.get(), false);
    // Five owned entries after the shared one make six, past the four inline places.
    for (int32_t width : {20, 24, 28, 32, 36})
        set.Insert(set.Count(), make(width), true);
    ASSERT_EQ(set.Count(), 6);
    set.Clear();
    EXPECT_EQ(set.Count(), 0);
    // Decodes the shared entry only now, after Clear(), so the check needs it to be still alive.
    EXPECT_EQ(shared->GetBitmap().GetWidth(), 16) << "the table's entry stays";
    set.Insert(0, shared.get(), false);
    set.Insert(1, make(40), true);
    EXPECT_EQ(set.GetForSize(30, false)->GetWidth(), 40);
}
} // namespace
