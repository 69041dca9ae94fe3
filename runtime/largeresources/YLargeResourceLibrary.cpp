/*
 * Reads a packed library from its end: Open takes the trailer, finds the definition in front of
 * it, checks its digest and loads it into the node itself. OpenEntry then turns an element's start
 * and size into a reader that chains the mapped view or the shared stream, an optional
 * decompressor and a size-limited stream. Open must have succeeded first, because the stream and
 * flags it stores decide where entries are read and how they are decompressed.
 */
#include "runtime/largeresources/YLargeResourceLibrary.h"

#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "runtime/files/YFile.h"
#include "runtime/largeresources/detail/YLargeResourceCopy.h"
#include "runtime/streams/YMD5Stream.h"

#include <cstring>
#include <limits>

namespace
{
const YXMLAttributeKey kFileStart = YXMLAttributeKey::FromLiteral("filestart");
const YXMLAttributeKey kFileSize = YXMLAttributeKey::FromLiteral("filesize");
const YXMLAttributeKey kPath = YXMLAttributeKey::FromLiteral("path");

[[noreturn]] void ThrowCorrupt()
{
    throw YException("Resource library file is corrupt.");
}

void ReadExactly(YStream& stream, void* buffer, int64_t count)
{
    if (stream.Read(buffer, count) != count)
        ThrowStreamReadError();
}

// The last byte is the most significant: 34 12 with count 2 gives 0x12, then 0x1234. Count must
// not exceed 8, or the high bytes are shifted out.
uint64_t LittleEndian(const uint8_t* bytes, int count) noexcept
{
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

bool IsSeparator(char16_t c) noexcept
{
    return c == u'/' || c == u'\\';
}
} // namespace

YLargeResourceEntry::~YLargeResourceEntry()
{
    Reset();
}

// Ends the decompressors before closing the view they may read from. Each Terminate has its own
// try, so that a failure in one cannot skip the other or the releases after them.
void YLargeResourceEntry::Reset() noexcept
{
    // Decompressors that were never finished are simply ended: nothing is written back.
    try
    {
        m_zlib.Terminate();
    }
    catch (...)
    {
    }
    try
    {
        m_bzip2.Terminate();
    }
    catch (...)
    {
    }
    m_entry.Release();
    m_view.Close();
}

void YLargeResourceEntry::Setup(YStream* library, const uint8_t* view, int64_t start, int64_t size, int64_t limit,
                                int32_t kind, bool scrambled)
{
    Reset();
    m_library = library;
    m_start = start;
    m_size = size;
    YStream* source = library;
    if (view != nullptr)
    {
        // The view runs to the end of the file and not just over size bytes, because size counts
        // the content before compression and the stored length is not known here.
        m_view.Attach(view + start, limit - start);
        source = &m_view;
    }
    else
        library->Seek(start, YStream::kSeekStart);
    if (kind == 1)
    {
        m_zlib.Init(source, false, 100);
        m_zlib.SetScramble(scrambled);
        source = &m_zlib;
    }
    else if (kind == 2)
    {
        m_bzip2.Init(source, false, 100);
        source = &m_bzip2;
    }
    m_entry.Set(source, size, false, false);
}

void YLargeResourceEntry::CopyContent(YStream& target)
{
    if (CopyStream(m_entry, target, m_size) != m_size)
        ThrowCorrupt();
    // A compressed entry ends where its decompressor does: a byte beyond the recorded size means
    // the size is not the entry's own.
    YStream* decompressor = m_entry.GetSubStream();
    uint8_t beyond = 0;
    // Reading the decompressor directly goes past the limit that m_entry sets. A stored entry
    // skips this, as the bytes after it simply belong to whatever follows in the file.
    if ((decompressor == &m_zlib || decompressor == &m_bzip2) && decompressor->Read(&beyond, 1) != 0)
        ThrowCorrupt();
}

YLargeResourceLibrary::YLargeResourceLibrary() = default;

YLargeResourceLibrary::~YLargeResourceLibrary()
{
    m_mapped.Close();
}

void YLargeResourceLibrary::OpenFile(const YString& path)
{
    m_mapped.Open(path);
    Open(m_mapped);
}

void YLargeResourceLibrary::Open(YStream& stream)
{
    m_stream = &stream;
    stream.Seek(-kTrailerSize, YStream::kSeekEnd);
    uint8_t expected[16];
    ReadExactly(stream, expected, 16);
    uint8_t field[8];
    ReadExactly(stream, field, 8);
    const uint64_t definitionSize = LittleEndian(field, 8);
    ReadExactly(stream, field, 4);
    const int32_t flags = static_cast<int32_t>(LittleEndian(field, 4));
    // Compared unsigned, so that a value with the top bit set is refused here and cannot turn
    // negative in the cast below.
    if (definitionSize > static_cast<uint64_t>(kMaxDefinitionSize))
    {
        YFormatter message{YString::FromLiteral(
            "Invalid large resource library format (incorrect definition size {0}).")};
        message.ArgUnsigned(definitionSize);
        throw YException(YString(), message, YException::kGeneral);
    }
    const int64_t stored = static_cast<int64_t>(definitionSize);
    // A definition that would begin before the file does cannot be the one the digest is for.
    if (stream.GetSize() >= 0 && stored + kTrailerSize > stream.GetSize())
        ThrowCorrupt();
    stream.Seek(-(stored + kTrailerSize), YStream::kSeekEnd);
    YMemoryStream raw;
    YLargeResourceCopy::CopyExactly(stream, raw, stored);
    raw.Seek(0, YStream::kSeekStart);

    YMemoryStream inflated;
    YStream* definition = &raw;
    if ((flags & kCompressDefinition) != 0)
    {
        // The definition is a document: it obeys the bound of every compressed document.
        YLargeResourceCopy::Decompress(raw, inflated, flags, kMaxDocumentSize);
        inflated.Seek(0, YStream::kSeekStart);
        definition = &inflated;
    }

    // The digest covers the definition as it is after the decompression above, and it is checked
    // before Load, so nothing reaches the node unless it matches.
    YMD5Stream md5;
    YLargeResourceCopy::CopyAll(*definition, md5);
    md5.Finish();
    YMemoryStream digest;
    md5.WriteDigest(digest);
    if (digest.GetSize() != 16 || std::memcmp(digest.GetData(), expected, 16) != 0)
        ThrowCorrupt();
    definition->Seek(0, YStream::kSeekStart);
    Load(*definition);
    m_flags = flags;
}

std::unique_ptr<YLargeResourceEntry> YLargeResourceLibrary::OpenEntry(YXMLNode& element)
{
    const int64_t start = element.GetRequiredAttribute(kFileStart).GetInt64();
    const int64_t size = element.GetRequiredAttribute(kFileSize).GetInt64();
    const uint8_t* view = m_stream == &m_mapped ? m_mapped.GetView() : nullptr;
    // The range test below subtracts from this limit rather than adding start and size, so large
    // attribute values cannot overflow; with limit 1000 and start 900, a stored entry may have 100
    // bytes.
    const int64_t limit = view != nullptr ? m_mapped.GetSize() : std::numeric_limits<int64_t>::max();
    // kBzip2 counts only together with kCompressEntries: flags 4 give kind 0, flags 1 kind 1 and
    // flags 5 kind 2.
    const int32_t kind = (m_flags & kCompressEntries) == 0 ? 0 : (m_flags & kBzip2) != 0 ? 2 : 1;
    // Entries keep inside the file; stored ones end inside it too.
    if (start < 0 || size < 0 || start > limit || (kind == 0 && size > limit - start))
        ThrowCorrupt();
    auto entry = std::make_unique<YLargeResourceEntry>();
    entry->Setup(m_stream, view, start, size, limit, kind, (m_flags & kScramble) != 0);
    return entry;
}

YString YLargeResourceLibrary::GetEntryTargetPath(const YString& baseFolder, const YXMLNode& element)
{
    const YString path = element.GetAttributeString(kPath, YString());
    bool safe = !path.IsEmpty() && !IsSeparator(path[0]);
    int32_t componentStart = 0;
    // Runs one step past the last character, so that the end closes a component as a separator
    // does. In "a/../b" the separator at index 4 closes the two dots that began at 2, and the path
    // is refused; "a..b" is one component of four characters and passes.
    for (int32_t i = 0; safe && i <= path.Length(); ++i)
    {
        if (i < path.Length() && path[i] == u':')
            safe = false;
        else if (i == path.Length() || IsSeparator(path[i]))
        {
            safe = !(i - componentStart == 2 && path[componentStart] == u'.' && path[componentStart + 1] == u'.');
            componentStart = i + 1;
        }
    }
    if (!safe)
    {
        YFormatter message{YString::FromLiteral("Invalid entry path \"{0}\".")};
        message.Arg(path);
        throw YException(YString(), message, YException::kGeneral);
    }
    return YFile::JoinPath(baseFolder, path);
}
