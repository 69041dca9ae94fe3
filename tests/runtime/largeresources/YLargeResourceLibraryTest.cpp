/*
 * Packs generated files into one library file, reads them back and compares the bytes. MakeFiles
 * creates the files and remembers their content in a map, Describe turns the map's names into an
 * XML tree, Write packs what the tree names, and ReadBack walks the opened library and collects
 * the content into a second map. The remaining tests cover sources that fail, sources stored under
 * another name, damaged library bytes, and entry paths that would lead out of the target folder.
 */
#include "runtime/largeresources/YLargeResourceLibrary.h"

#include "foundation/core/YException.h"
#include "runtime/largeresources/YLargeResourceWriter.h"
#include "runtime/module/YGUIResources.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/streams/YFileStream.h"
#include "runtime/xml/YXMLRecursiveIterator.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Describe sets only the path. The start and size attributes are found on the file elements of the
// opened library, and their absence marks an element without stored data.
const YXMLAttributeKey kPath = YXMLAttributeKey::FromLiteral("path");
const YXMLAttributeKey kFileStart = YXMLAttributeKey::FromLiteral("filestart");
const YXMLAttributeKey kFileSize = YXMLAttributeKey::FromLiteral("filesize");

class LargeResourceLibraryTest : public ScratchDriveTest
{
protected:
    // Writes count files below "presets", of varied sizes and content, and returns their texts.
    std::map<std::string, std::string> MakeFiles(int count)
    {
        std::map<std::string, std::string> files;
        fs::create_directories(Native("presets/Drums"));
        for (int i = 0; i < count; ++i)
        {
            // Every third file goes to the sub-folder: 3 gives "Drums/preset 3.preset", 4 gives
            // "preset 4.preset".
            const std::string name = (i % 3 == 0 ? "Drums/" : "") + std::string("preset ") + std::to_string(i) + ".preset";
            std::string bytes;
            // File i has 37 * i + 1 bytes, so sizes run from 1 byte for the first to 7364 for the
            // last of 200, and none is empty. The factor i + 7 gives the files different patterns:
            // file 2 starts 0, 9, 18. A mix-up of entries therefore shows in the comparison.
            for (int k = 0; k < 37 * i + 1; ++k)
                bytes += static_cast<char>((k * (i + 7)) % 251);
            WriteFile("presets/" + name, bytes);
            files[name] = bytes;
        }
        return files;
    }

    // A definition with a "file" element per file and a "dir" element for the sub-folder.
    static void Describe(YXMLNode& tree, const std::map<std::string, std::string>& files)
    {
        tree.SetName(YString("backup"));
        // The map is sorted by name, so the "Drums/" files come first in the tree, not the files
        // in order of their numbers. Only the names go into the tree; the bytes are read from the
        // drive when the library is written.
        for (const auto& [name, bytes] : files)
        {
            // The parent argument links the new node into the tree, and no other pointer to it is
            // kept.
            auto* element = new YXMLNode(&tree, YString("file"));
            element->SetAttribute(kPath, YVariant(Text(name)));
        }
        // Added after the files on purpose: a test below expects the last child to be this folder.
        auto* folder = new YXMLNode(&tree, YString("dir"));
        folder->SetAttribute(kPath, YVariant(YString("Drums")));
    }

    void Write(YXMLNode& tree, int32_t flags, const char* file = "backup.presetbackup")
    {
        YLargeResourceSourceOpener opener;
        YFileStream target(Text(std::string("C:/") + file), YFileStream::kWrite | YFileStream::kCreate);
        WriteLargeResourceLibrary(YString("C:/presets"), tree, target, opener, flags);
        // Callers open the same file by name straight after this call, so the target is closed
        // before returning.
        target.Close();
    }

    // Every "file" entry of the library, read back through its entry stream.
    static std::map<std::string, std::string> ReadBack(YLargeResourceLibrary& library)
    {
        std::map<std::string, std::string> files;
        YXMLRecursiveIterator walk;
        walk.Start(library);
        while (walk.Next())
        {
            YXMLNode& element = *walk.Current();
            // Folder elements have no stored data to open and are passed over.
            if (!YXMLNode::NameEquals(element.GetName(), YString::FromLiteral("file")))
                continue;
            // The stream is reached through the entry, so the entry has to live until the read is
            // done.
            std::unique_ptr<YLargeResourceEntry> entry = library.OpenEntry(element);
            // The buffer has the exact size the entry reports. A short read fails the expectation
            // below and also leaves zero bytes behind, which the callers' comparison of the maps
            // would show.
            std::string bytes(static_cast<size_t>(entry->GetSize()), '\0');
            EXPECT_EQ(entry->GetStream().Read(bytes.data(), entry->GetSize()), entry->GetSize());
            files[Utf8(element.GetAttributeString(kPath, YString()))] = bytes;
        }
        return files;
    }
};

TEST_F(LargeResourceLibraryTest, ParallelBackupOf200FilesReadsBackExactly)
{
    const auto files = MakeFiles(200);
    YXMLNode tree;
    Describe(tree, files);
    Write(tree, YLargeResourceLibrary::kCompressEntries | YLargeResourceLibrary::kCompressDefinition);

    // With a smaller pool, the write above would say little about many entries being packed at the
    // same time.
    EXPECT_GE(YGUIResources::Get().GetThreadPool().GetThreadCount(), 8);

    YLargeResourceLibrary library;
    library.OpenFile(YString("C:/backup.presetbackup"));
    // The two compression flags together make 3, and the library must report the flags it was
    // written with.
    EXPECT_EQ(library.GetFlags(), 3);
    EXPECT_EQ(ReadBack(library), files);
    YXMLNode* folder = library.GetLastChild();
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->GetName(), "dir");
    EXPECT_FALSE(folder->HasAttribute(kFileStart));
    EXPECT_FALSE(folder->HasAttribute(kFileSize));
}

TEST_F(LargeResourceLibraryTest, SequentialWriterKeepsTreeOrder)
{
    const auto files = MakeFiles(30);
    YXMLNode tree;
    Describe(tree, files);
    // 11 is 8 plus the 3 of the two compression flags. With the 8 set, the entries have to lie in
    // the file in the order of the tree.
    Write(tree, 11);

    YLargeResourceLibrary library;
    library.OpenFile(YString("C:/backup.presetbackup"));
    // Starts below any valid position, so a first entry at position 0 would pass too.
    int64_t previous = -1;
    for (YXMLNode* element = library.GetFirstChild(); element != nullptr; element = element->GetNextSibling())
    {
        // The folder element has no start position. Describe puts all elements directly below the
        // root, so a walk over the siblings reaches each of them.
        if (!element->HasAttribute(kFileStart))
            continue;
        // This call names no key and relies on the HasAttribute call above having found the start
        // attribute, so no other lookup on the element should come between them.
        const int64_t start = element->GetAttribute().GetInt64();
        // Strictly greater is correct because every file has at least one byte, so two entries
        // cannot share a start.
        EXPECT_GT(start, previous);
        previous = start;
    }
    EXPECT_EQ(ReadBack(library), files);
}

class LargeResourceFlagsTest : public LargeResourceLibraryTest, public testing::WithParamInterface<int32_t>
{
};

TEST_P(LargeResourceFlagsTest, RoundTrip)
{
    const auto files = MakeFiles(12);
    YXMLNode tree;
    Describe(tree, files);
    Write(tree, GetParam());
    YLargeResourceLibrary library;
    library.OpenFile(YString("C:/backup.presetbackup"));
    EXPECT_EQ(library.GetFlags(), GetParam());
    EXPECT_EQ(ReadBack(library), files);
}

// Runs the same round trip for no flags at all, for single flags and for combinations. 0x13 is 16
// + 3 and 0x1B is 16 + 8 + 3.
INSTANTIATE_TEST_SUITE_P(Flags, LargeResourceFlagsTest, testing::Values(0, 1, 2, 3, 5, 6, 7, 0x13, 0x12, 9, 0x1B));

// A source that fails part-way, as a file on a vanished disk does.
class FailingStream final : public YStream
{
public:
    int64_t Read(void*, int64_t) override { throw YException("Disk gone."); }
    // Announces ten bytes that Read never delivers, so the failure comes while the content is
    // copied and not when the source is opened.
    int64_t GetSize() override { return 10; }
};

// Gives the failing source for the element whose path is "bad", memory for the others.
class FailingOpener final : public YLargeResourceSourceOpener
{
public:
    std::unique_ptr<YStream> OpenSource(const YString&, YXMLNode& element) override
    {
        // The root is the only element without a parent, and it has no content of its own, so it
        // gets no source.
        if (element.GetParent() == nullptr)
            return nullptr;
        if (element.GetAttributeString(kPath, YString()) == "bad")
            return std::make_unique<FailingStream>();
        auto stream = std::make_unique<YMemoryStream>();
        stream->Write("content", 7);
        // Writing leaves the position behind the seven bytes; without going back to the start, a
        // reader would find nothing.
        stream->Seek(0, YStream::kSeekStart);
        return stream;
    }
};

TEST_F(LargeResourceLibraryTest, FailedEntryFailsTheWholeWrite)
{
    // Runs once without and once with the flag 8, since both ways of writing must pass the failure
    // on to the caller with its message unchanged.
    for (const int32_t flags : {1, 9})
    {
        YXMLNode tree;
        for (int i = 0; i < 100; ++i)
        {
            auto* element = new YXMLNode(&tree, YString("file"));
            // The bad entry sits at 70 of 100, so there are good entries both before and after it.
            element->SetAttribute(kPath, YVariant(i == 70 ? YString("bad") : YString("good")));
        }
        FailingOpener opener;
        YMemoryStream target;
        try
        {
            WriteLargeResourceLibrary(YString("C:/"), tree, target, opener, flags);
            ADD_FAILURE() << "expected a failure with flags " << flags;
        }
        catch (const YException& e)
        {
            EXPECT_EQ(Utf8(e.Message()), "Disk gone.");
        }
    }
}

TEST_F(LargeResourceLibraryTest, SourcePathIsReadAndPathKept)
{
    fs::create_directories(Native("presets"));
    WriteFile("elsewhere.bin", "from elsewhere");
    YXMLNode tree;
    auto* element = new YXMLNode(&tree, YString("file"));
    element->SetAttribute(kPath, YVariant(YString("Init.preset")));
    // The source path is taken relative to the base folder: "C:/presets" and "../elsewhere.bin"
    // lead to "C:/elsewhere.bin". There is no presets/Init.preset on the drive, so the bytes can
    // only come from there, while the entry keeps the name in its path attribute.
    element->SetAttribute(YXMLAttributeKey::FromLiteral("srcpath"), YVariant(YString("../elsewhere.bin")));
    Write(tree, 0);

    YLargeResourceLibrary library;
    library.OpenFile(YString("C:/backup.presetbackup"));
    EXPECT_EQ(ReadBack(library), (std::map<std::string, std::string>{{"Init.preset", "from elsewhere"}}));
}

TEST_F(LargeResourceLibraryTest, AddPathEntriesTellsFoldersFromFiles)
{
    fs::create_directories(Native("presets/Drums"));
    WriteFile("presets/a.preset", "x");
    YStringArray paths;
    paths.Add(YString("C:/presets/Drums"));
    paths.Add(YString("C:/presets/a.preset"));
    YXMLNode tree;
    AddPathEntries(paths, tree);
    // The elements keep the order of the given paths, and each path is stored in full, not
    // relative to some folder.
    ASSERT_EQ(tree.GetChildCount(), 2);
    EXPECT_EQ(tree.GetFirstChild()->GetName(), "dir");
    EXPECT_EQ(tree.GetFirstChild()->GetAttributeString(kPath, YString()), "C:/presets/Drums");
    EXPECT_EQ(tree.GetLastChild()->GetName(), "file");
}

std::string Message(const YException& e)
{
    return Utf8(e.Message());
}

TEST_F(LargeResourceLibraryTest, DamagedFilesAreRefused)
{
    const auto files = MakeFiles(5);
    YXMLNode tree;
    Describe(tree, files);
    Write(tree, 0);
    const std::string good = ReadFile("backup.presetbackup");

    // Gives the message and the error code as one text, or "opened", so a single comparison covers
    // both.
    const auto open = [&](const std::string& bytes) -> std::string {
        WriteFile("damaged", bytes);
        YLargeResourceLibrary library;
        try
        {
            library.OpenFile(YString("C:/damaged"));
        }
        catch (const YException& e)
        {
            return Message(e) + " " + std::to_string(e.Code());
        }
        return "opened";
    };
    EXPECT_EQ(open(good), "opened");

    // One byte of the definition changed.
    std::string changed = good;
    // The last 12 bytes are the 8-byte definition size and 4 more, so 30 bytes from the end falls
    // in front of them, inside the definition.
    changed[changed.size() - 30] ^= 0x01;
    EXPECT_EQ(open(changed), "Resource library file is corrupt. 0");

    // Overwrites the size field, lowest byte first: 0x200001 is stored as 01 00 20 followed by
    // five zero bytes.
    const auto withSize = [&](uint64_t size) {
        std::string bytes = good;
        for (int i = 0; i < 8; ++i)
            bytes[bytes.size() - 12 + i] = static_cast<char>(size >> (8 * i));
        return bytes;
    };
    // The limit is 0x200000, or 2097152 bytes, so this is the smallest size that is refused for
    // being too large.
    EXPECT_EQ(open(withSize(0x200001)),
              "Invalid large resource library format (incorrect definition size 2097153). 0");
    // The largest size passes the size check; this file is then too short for it.
    EXPECT_EQ(open(withSize(0x200000)), "Resource library file is corrupt. 0");
    // The size field survives in these 20 bytes, but only 8 bytes of the definition are left in
    // front of it. The read runs short and gives the stream's own error with code 256, where the
    // other cases have 0.
    EXPECT_EQ(open(good.substr(good.size() - 20)), "Could not read the required data from stream. 256");
}

TEST_F(LargeResourceLibraryTest, EntriesOutsideTheFileAreRefused)
{
    const auto files = MakeFiles(2);
    YXMLNode tree;
    Describe(tree, files);
    Write(tree, 0);
    YLargeResourceLibrary library;
    library.OpenFile(YString("C:/backup.presetbackup"));
    YXMLNode* element = library.GetFirstChild();
    // The size becomes 2 to the power of 40, far past the end of the file. It is changed after
    // OpenFile has succeeded, so OpenEntry has to check the range itself.
    element->SetAttribute(kFileSize, YVariant(int64_t{1} << 40));
    try
    {
        library.OpenEntry(*element);
        ADD_FAILURE() << "expected a failure";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(Message(e), "Resource library file is corrupt.");
    }
}

struct TargetCase
{
    const char* path;
    const char* target; // nullptr: refused
};

// Only a whole path part ".." is refused, so "..data" and "a..b" pass. "a/.." is refused as well,
// although it would end at the base folder itself: an entry has to lie below it. Backslashes
// separate parts just as slashes do, and paths that are empty, start with a separator or name a
// drive are refused. Accepted paths are joined as they are, which is why "./x" keeps its dot.
TEST(LargeResourceTargetTest, EntryPathsStayBelowTheBaseFolder)
{
    const TargetCase cases[] = {
        {"Drums/kick.preset", "C:/restore/Drums/kick.preset"},
        {"..data/a", "C:/restore/..data/a"},
        {"a..b", "C:/restore/a..b"},
        {"./x", "C:/restore/./x"},
        {"../x", nullptr},
        {"a/../../x", nullptr},
        {"a\\..\\..\\x", nullptr},
        {"..", nullptr},
        {"a/..", nullptr},
        {"/etc/passwd", nullptr},
        {"\\x", nullptr},
        {"C:/x", nullptr},
        {"c:x", nullptr},
        {"//server/share/x", nullptr},
        {"", nullptr},
    };
    for (const TargetCase& c : cases)
    {
        YXMLNode element(nullptr, YString("file"));
        element.SetAttribute(kPath, YVariant(YString(c.path)));
        try
        {
            const YString target = YLargeResourceLibrary::GetEntryTargetPath(YString("C:/restore"), element);
            EXPECT_NE(c.target, nullptr) << c.path << " gave " << Utf8(target);
            if (c.target != nullptr)
            {
                EXPECT_EQ(Utf8(target), c.target);
            }
        }
        catch (const YException& e)
        {
            // An exception is right only for the rows without a target; for the others this check
            // fails.
            EXPECT_EQ(c.target, nullptr) << c.path;
            EXPECT_EQ(Message(e), std::string("Invalid entry path \"") + c.path + "\".");
        }
    }
}
} // namespace
