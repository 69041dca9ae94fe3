/*
 * Tests loading, lookup, saving and damage handling of resource libraries. MakeLibrary builds the
 * file form in memory, Load feeds it to a library through an attached stream, and ReadAll reads a
 * resource back for comparison. Damage is made either by overriding offsets and sizes in the
 * description or by patching the finished bytes, and ExpectFailure then checks the exception and
 * that the library is left empty. The tests share no state; each builds its own libraries.
 */
#include "runtime/resources/YResourceLibrary.h"

#include "foundation/core/YException.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/streams/YZlibStream.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

// The content is given in plain form. With the flag set, MakeLibrary compresses it and marks the
// resource as compressed.
struct YEntry
{
    std::string id;
    std::string content;
    bool compressed = false;
};

Bytes Compress(const std::string& text)
{
    YMemoryStream target;
    YZlibStream zlib;
    zlib.Init(&target, true, 100);
    zlib.Write(text.data(), static_cast<int64_t>(text.size()));
    // Finish has to come before the target is read, since a compressor may still hold back output
    // until it is told that the input has ended.
    zlib.Finish();
    zlib.Terminate();
    return Bytes(target.GetData(), target.GetData() + target.GetSize());
}

void PutInt32(Bytes& bytes, int64_t value)
{
    // The cast keeps the low 32 bits, which are written low byte first: 258 becomes 02 01 00 00.
    const auto v = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(v >> shift));
}

/// The file form of a library: header, description saved compressed, data block. The offsets and
/// sizes of the description can be overridden to damage it.
Bytes MakeLibrary(const std::vector<YEntry>& entries, bool withResources = true, int64_t badOffset = -1, int64_t badSize = -1)
{
    YXMLNode root(nullptr, YString("library"));
    Bytes data;
    // Without a list the entries must be empty, because their nodes would have no parent.
    YXMLNode* list = withResources ? new YXMLNode(&root, YString("resources")) : nullptr;
    for (const YEntry& entry : entries)
    {
        // Offset and size describe the stored bytes, so for a compressed entry the size is that
        // after compression.
        const Bytes stored = entry.compressed ? Compress(entry.content) : Bytes(entry.content.begin(), entry.content.end());
        auto* node = new YXMLNode(list, YString("resource"));
        node->SetAttribute(YXMLAttributeKey::FromLiteral("id"), YVariant(YString(entry.id.c_str())));
        // The offset is the data length before this entry is appended. For "pixels" followed by
        // "<style/>" that gives 0 and 6. A negative override means none, so negative offsets
        // cannot be produced this way, and an override applies to all entries.
        node->SetAttribute(YXMLAttributeKey::FromLiteral("offset"), YVariant(badOffset >= 0 ? badOffset : static_cast<int64_t>(data.size())));
        node->SetAttribute(YXMLAttributeKey::FromLiteral("size"), YVariant(badSize >= 0 ? badSize : static_cast<int64_t>(stored.size())));
        if (entry.compressed)
            node->SetAttribute(YXMLAttributeKey::FromLiteral("compressed"), YVariant(int32_t{1}));
        data.insert(data.end(), stored.begin(), stored.end());
    }
    YMemoryStream description;
    root.Save(description, true);
    Bytes file;
    // The header is three 32-bit numbers: zero, description size, data size.
    PutInt32(file, 0);
    PutInt32(file, description.GetSize());
    PutInt32(file, static_cast<int64_t>(data.size()));
    file.insert(file.end(), description.GetData(), description.GetData() + description.GetSize());
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

std::string ReadAll(YStream& stream)
{
    std::string text;
    // The odd, small buffer forces many partial reads: 5000 characters take 714 full reads and a
    // last one of 2.
    char buffer[7];
    for (;;)
    {
        const int64_t got = stream.Read(buffer, sizeof buffer);
        text.append(buffer, static_cast<size_t>(got));
        // A short read is taken as the end, so the stream must fill the buffer while it has bytes
        // left. A text whose length is a multiple of 7 ends with a read of 0.
        if (got < static_cast<int64_t>(sizeof buffer))
            return text;
    }
}

void Load(YResourceLibrary& library, const Bytes& bytes)
{
    YMemoryStream stream;
    // The stream is gone when Load returns, and callers often pass temporary bytes. Resources read
    // afterwards thus show that the library keeps its own copy of the data.
    stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
    library.Load(stream);
}

void ExpectFailure(const Bytes& bytes, const char16_t* message, int32_t code)
{
    YResourceLibrary library;
    try
    {
        Load(library, bytes);
        // Reached only if the load succeeds. FAIL returns from this helper, so the checks for
        // emptiness below are then skipped.
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), message);
        EXPECT_EQ(e.Code(), code);
    }
    // Nothing of the damaged library stays behind.
    EXPECT_EQ(library.GetResourceCount(), 0);
    EXPECT_EQ(library.GetChildCount(), 0);
    EXPECT_EQ(library.GetData().Size(), 0);
}

} // namespace

TEST(YResourceLibraryTest, ResourcesAreFoundByNameIgnoringCase)
{
    YResourceLibrary library;
    Load(library, MakeLibrary({{"icon", "pixels"}, {"ystyle", "<style/>"}}));
    ASSERT_EQ(library.GetResourceCount(), 2);
    EXPECT_TRUE(library.Contains(YString("ICON")));
    YResource& icon = library.Find(YString("ICON"));
    // The lookup ignores case, but the resource keeps the spelling of the file.
    EXPECT_EQ(icon.GetName(), YString("icon"));
    EXPECT_EQ(ReadAll(icon.GetStream()), "pixels");
    EXPECT_EQ(ReadAll(library.Find(YString("YStyle")).GetMemoryStream()), "<style/>");
}

TEST(YResourceLibraryTest, TheFirstOfEqualNamesWins)
{
    YResourceLibrary library;
    // The names differ only in case. Such a duplicate does not make the load fail, and the earlier
    // entry is the one found.
    Load(library, MakeLibrary({{"a", "first"}, {"A", "second"}}));
    EXPECT_EQ(ReadAll(library.Find(YString("a")).GetStream()), "first");
}

TEST(YResourceLibraryTest, AMissingResourceNamesItself)
{
    YResourceLibrary library;
    Load(library, MakeLibrary({{"icon", "x"}}));
    EXPECT_FALSE(library.Contains(YString("logo")));
    try
    {
        library.Find(YString("logo"));
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), u"Cannot find requested resource (logo).");
        EXPECT_EQ(e.Code(), 0);
    }
}

TEST(YResourceLibraryTest, ADescriptionWithoutResourcesGivesNone)
{
    YResourceLibrary library;
    Load(library, MakeLibrary({}, false));
    EXPECT_EQ(library.GetResourceCount(), 0);
    EXPECT_THROW(library.Find(YString("icon")), YException);
}

TEST(YResourceLibraryTest, ACompressedResourceReadsTheSameEachTime)
{
    YResourceLibrary library;
    const std::string text(5000, 'q');
    Load(library, MakeLibrary({{"big", text, true}}));
    YResource& big = library.Find(YString("big"));
    EXPECT_EQ(big.GetCompressed(), 1);
    EXPECT_EQ(ReadAll(big.GetStream()), text);
    // The second read must start again at the beginning, although the first one left the stream at
    // its end.
    EXPECT_EQ(ReadAll(big.GetStream()), text);
    try
    {
        // A memory stream would expose the stored bytes as they are, which for this resource are
        // the compressed ones, so the request is refused.
        big.GetMemoryStream();
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), u"Attempt to attach compressed resource using memory-stream.");
        EXPECT_EQ(e.Code(), 0);
    }
}

TEST(YResourceLibraryTest, SavingAndLoadingKeepsTheResources)
{
    YResourceLibrary library;
    Load(library, MakeLibrary({{"one", "1111"}, {"two", "22", true}}));
    YMemoryStream saved;
    library.Save(saved);
    // Guards the access to the header bytes below; the header alone takes 12.
    ASSERT_GE(saved.GetSize(), 12);
    const uint8_t* bytes = saved.GetData();
    EXPECT_EQ(bytes[0] | bytes[1] | bytes[2] | bytes[3], 0);
    YResourceLibrary again;
    // Saving leaves the stream behind the written bytes, so the lambda rewinds it before handing
    // it to Load.
    again.Load(*[&] {
        saved.Seek(0, 0);
        return &saved;
    }());
    ASSERT_EQ(again.GetResourceCount(), 2);
    EXPECT_EQ(ReadAll(again.Find(YString("one")).GetStream()), "1111");
    EXPECT_EQ(ReadAll(again.Find(YString("two")).GetStream()), "22");
}

TEST(YResourceLibraryTest, InPlaceLoadingBorrowsTheBytes)
{
    // The library points into these bytes, so they are declared first and destroyed last.
    const Bytes bytes = MakeLibrary({{"icon", "pixels"}});
    YMemoryStream source;
    source.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
    YResourceLibrary library;
    library.LoadInPlace(source);
    EXPECT_TRUE(library.GetData().IsBorrowed());
    // The data block is the last 6 bytes, the length of "pixels". The source stops at its start
    // instead of moving past it.
    EXPECT_EQ(library.GetData().Data(), bytes.data() + bytes.size() - 6);
    EXPECT_EQ(source.GetPosition(), static_cast<int64_t>(bytes.size()) - 6);
    EXPECT_EQ(ReadAll(library.Find(YString("icon")).GetStream()), "pixels");
}

TEST(YResourceLibraryTest, AShortHeaderIsAReadError)
{
    // One byte less than the 12 of the header. This is reported as a failed read, not as a damaged
    // library.
    ExpectFailure(Bytes(11, 0), u"Could not read the required data from stream.", 256);
}

TEST(YResourceLibraryTest, DamagedLibrariesFailClearly)
{
    const Bytes good = MakeLibrary({{"icon", "pixels"}});
    // Patches a copy of the good file: position 4 holds the description size, position 8 the data
    // size. As signed numbers, 0xFFFFFFF0 is -16 and 0x80000000 the smallest value.
    auto withInt32 = [&](size_t at, uint32_t value) {
        Bytes bytes = good;
        for (size_t i = 0; i < 4; ++i)
            bytes.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
        return bytes;
    };
    struct Case
    {
        const char* what;
        Bytes bytes;
    };
    // The data block has 6 bytes, so an offset or a size of 7 is just too large. The low 32 bits
    // of 1 << 62 are all zero, so a loader that cut the number to 32 bits would see 0 and accept
    // it.
    const Case cases[] = {
        {"negative description size", withInt32(4, 0xFFFFFFF0u)},
        {"negative data size", withInt32(8, 0x80000000u)},
        {"data size beyond the file", withInt32(8, 0x7FFFFFFFu)},
        {"description size beyond the file", withInt32(4, 0x7FFFFFF0u)},
        {"truncated data", Bytes(good.begin(), good.end() - 1)},
        {"offset beyond the data", MakeLibrary({{"icon", "pixels"}}, true, 7, -1)},
        {"size beyond the data", MakeLibrary({{"icon", "pixels"}}, true, -1, 7)},
        {"huge offset", MakeLibrary({{"icon", "pixels"}}, true, int64_t{1} << 62, -1)},
        {"huge size", MakeLibrary({{"icon", "pixels"}}, true, 2, int64_t{1} << 62)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ExpectFailure(c.bytes, u"The resource library is damaged.", 256);
        // The same bytes must also be refused by the loader that borrows its data.
        YMemoryStream source;
        source.Attach(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
        YResourceLibrary inPlace;
        EXPECT_THROW(inPlace.LoadInPlace(source), YException);
    }
}

TEST(YResourceLibraryTest, ALoadReplacesTheWholeLibrary)
{
    YResourceLibrary library;
    Load(library, MakeLibrary({{"a", "1"}, {"b", "2"}}));
    // The second load must not add to the first: one resource remains, not three.
    Load(library, MakeLibrary({{"c", "3"}}));
    EXPECT_EQ(library.GetResourceCount(), 1);
    EXPECT_FALSE(library.Contains(YString("a")));
    library.ClearAll();
    EXPECT_EQ(library.GetResourceCount(), 0);
    EXPECT_EQ(library.GetData().Size(), 0);
}
