/*
 * Writes a library front to back: the entries first, in parallel or in tree order, then the
 * definition, then the trailer. Both ways of writing entries ask the opener for a source per
 * element and record on the element where its bytes landed, so the tree is changed as it is
 * written. The definition has to follow the entries because it is the tree saved with those
 * positions in it.
 */
#include "runtime/largeresources/YLargeResourceWriter.h"

#include "foundation/core/YException.h"
#include "runtime/files/YFile.h"
#include "runtime/largeresources/YLargeResourceLibrary.h"
#include "runtime/largeresources/detail/YLargeResourceCopy.h"
#include "runtime/largeresources/detail/YLargeResourceWriteTask.h"
#include "runtime/module/YGUIResources.h"
#include "runtime/streams/YFileStream.h"
#include "runtime/streams/YMD5Stream.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLRecursiveIterator.h"

namespace
{
const YXMLAttributeKey kPath = YXMLAttributeKey::FromLiteral("path");
const YXMLAttributeKey kSourcePath = YXMLAttributeKey::FromLiteral("srcpath");

// Low byte first, so 28 in four bytes becomes 1C 00 00 00; count must not exceed the 8 bytes of
// the buffer.
void WriteLittleEndian(YStream& target, uint64_t value, int count)
{
    uint8_t bytes[8];
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    target.Write(bytes, count);
}

// One after another in tree order, straight into the target.
void WriteSequentially(const YString& baseFolder, YXMLNode& tree, YStream& target, YLargeResourceSourceOpener& opener,
                       int32_t flags, int64_t base)
{
    YXMLRecursiveIterator walk;
    walk.Start(tree);
    while (walk.Next())
    {
        YXMLNode& element = *walk.Current();
        std::unique_ptr<YStream> source = opener.OpenSource(baseFolder, element);
        if (source == nullptr)
            continue;
        // Taken before the entry is written and recorded relative to base: with base 100, an entry
        // landing at 150 gets a start of 50. The size recorded is the source's, not the compressed
        // length.
        const int64_t start = target.GetPosition();
        if ((flags & YLargeResourceLibrary::kCompressEntries) != 0)
            YLargeResourceCopy::Compress(*source, target, flags);
        else
            YLargeResourceCopy::CopyAll(*source, target);
        YLargeResourceWriteTask::SetEntryAttributes(element, start - base, source->GetSize());
    }
}
} // namespace

YLargeResourceSourceOpener::~YLargeResourceSourceOpener() = default;

std::unique_ptr<YStream> YLargeResourceSourceOpener::OpenSource(const YString& baseFolder, YXMLNode& element)
{
    // The root has no parent and is never an entry, even when it is named "file".
    if (element.GetParent() == nullptr || !YXMLNode::NameEquals(element.GetName(), YString::FromLiteral("file")))
        return nullptr;
    // GetAttribute without a key gives the attribute that HasAttribute has just found, so no other
    // look-up on the element may come between them.
    const YString path = element.HasAttribute(kSourcePath) ? element.GetAttribute().GetString()
                                                           : element.GetRequiredAttribute(kPath).GetString();
    return std::make_unique<YFileStream>(YFile::JoinPath(baseFolder, path), YFileStream::kRead);
}

void AddPathEntries(const YStringArray& paths, YXMLNode& parent)
{
    for (const YString& path : paths)
        AddPathEntry(path, parent);
}

void AddPathEntry(const YString& path, YXMLNode& parent)
{
    auto* element = new YXMLNode(&parent, YString::FromLiteral(YFile::DirectoryExists(path) ? "dir" : "file"));
    element->SetAttribute(kPath, YVariant(path));
}

void WriteLargeResourceLibrary(const YString& baseFolder, YXMLNode& tree, YStream& target,
                               YLargeResourceSourceOpener& opener, int32_t flags)
{
    const int64_t base = target.GetPosition();
    if ((flags & YLargeResourceLibrary::kCompressEntries) != 0 && (flags & YLargeResourceLibrary::kSequential) == 0)
        YLargeResourceWriteTask::WriteInParallel(baseFolder, tree, target, opener, flags, base,
                                                 YGUIResources::Get().GetThreadPool());
    else
        WriteSequentially(baseFolder, tree, target, opener, flags, base);
    WriteLargeResourceDefinition(tree, target, flags);
}

void WriteLargeResourceDefinition(YXMLNode& tree, YStream& target, int32_t flags)
{
    YMemoryStream saved;
    tree.Save(saved, true);
    saved.Seek(0, YStream::kSeekStart);
    const int64_t definitionStart = target.GetPosition();
    if ((flags & YLargeResourceLibrary::kCompressDefinition) != 0)
        YLargeResourceCopy::Compress(saved, target, flags);
    else
        YLargeResourceCopy::CopyAll(saved, target);
    // Measured on the target, so it is the stored length after any compression, which the reader
    // goes back by to find the definition.
    const int64_t definitionSize = target.GetPosition() - definitionStart;

    // The copy above left saved at its end. The digest is taken from the bytes before the extra
    // compression, as Open decompresses before it checks.
    saved.Seek(0, YStream::kSeekStart);
    YMD5Stream md5;
    YLargeResourceCopy::CopyAll(saved, md5);
    md5.Finish();
    md5.WriteDigest(target);
    WriteLittleEndian(target, static_cast<uint64_t>(definitionSize), 8);
    WriteLittleEndian(target, static_cast<uint32_t>(flags), 4);
}
