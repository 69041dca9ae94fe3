/*
 * Reads and writes a container of named resources: three 32-bit numbers, an XML description and
 * one data block. Loading parses the description into the library's own XML tree, copies or
 * borrows the data block, then walks the tree and makes a YResource for each listed entry. The
 * resources point into both the data block and the tree, so they are cleared before either. A load
 * that throws leaves the library empty.
 */
#include "runtime/resources/YResourceLibrary.h"

#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "foundation/text/YTextCompare.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/streams/YStream.h"
#include "runtime/xml/YXMLSubItemIterator.h"

#include <cstring>

namespace
{

/// Bytes read per step while a block's declared size is not yet confirmed by the data: a damaged
/// size can make the loader allocate at most twice what the stream really holds.
constexpr int64_t kReadStep = 1 << 20;

[[noreturn]] void ThrowDamaged()
{
    throw YException("The resource library is damaged.", YException::kStreamData);
}

int32_t ReadInt32(YStream& source)
{
    // Lowest byte first: 02 01 00 00 reads as 258. FF FF FF FF reads as -1, which ReadHeader
    // refuses as a size.
    uint8_t bytes[4];
    if (source.Read(bytes, 4) < 4)
        ThrowStreamReadError();
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

void WriteInt32(YStream& target, int64_t value)
{
    const auto v = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 24)};
    target.Write(bytes, 4);
}

/// Reads exactly count bytes into the block, growing it only as far as bytes really arrive.
void ReadBlock(YStream& source, int64_t count, YMemoryBlock& block)
{
    block.Clear();
    int64_t done = 0;
    while (done < count)
    {
        // The block at most doubles per step, so its size follows the bytes actually read.
        const int64_t growth = done > kReadStep ? done : kReadStep;
        // For 5 MiB the steps are 1, 1, 2 and 1 MiB; a stream that ends early throws at the first
        // short step.
        const int64_t step = count - done < growth ? count - done : growth;
        block.Resize(done + step);
        if (source.Read(block.Data() + done, step) != step)
            ThrowDamaged();
        done += step;
    }
}

const YXMLAttributeKey& IdKey()
{
    static const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral("id");
    return key;
}

const YXMLAttributeKey& OffsetKey()
{
    static const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral("offset");
    return key;
}

const YXMLAttributeKey& SizeKey()
{
    static const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral("size");
    return key;
}

const YXMLAttributeKey& CompressedKey()
{
    static const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral("compressed");
    return key;
}

} // namespace

YResourceLibrary::YResourceLibrary() noexcept = default;

YResourceLibrary::~YResourceLibrary()
{
    ClearResources(false, true);
}

void YResourceLibrary::ClearAll()
{
    ClearResources(false, true);
    Clear();
    m_data.Clear();
}

void YResourceLibrary::ReadHeader(YStream& source, int32_t& descriptionSize, int32_t& dataSize)
{
    // The first number is read only to step over it; Save writes 0 there.
    ReadInt32(source);
    descriptionSize = ReadInt32(source);
    dataSize = ReadInt32(source);
    if (descriptionSize < 0 || dataSize < 0)
        ThrowDamaged();
}

void YResourceLibrary::Load(YStream& source)
{
    ClearAll();
    try
    {
        int32_t descriptionSize = 0;
        int32_t dataSize = 0;
        ReadHeader(source, descriptionSize, dataSize);
        {
            YMemoryBlock description;
            ReadBlock(source, descriptionSize, description);
            YMemoryStream stream;
            stream.Attach(description.Data(), description.Size());
            YXMLNode::Load(stream);
        }
        ReadBlock(source, dataSize, m_data);
        IndexResources();
    }
    catch (...)
    {
        // Nothing of a damaged library stays behind to pass for a loaded one.
        ClearAll();
        throw;
    }
}

void YResourceLibrary::LoadInPlace(YMemoryStream& source)
{
    ClearAll();
    try
    {
        int32_t descriptionSize = 0;
        int32_t dataSize = 0;
        ReadHeader(source, descriptionSize, dataSize);
        const int64_t position = source.GetPosition();
        const int64_t left = source.GetSize() - position;
        // Both sizes must fit in the bytes left after the header. With 100 left, a description of
        // 60 and data of 50 fail, as 50 > 40. The subtraction runs in 64 bits, whereas the sum of
        // the two 32-bit sizes could overflow.
        if (descriptionSize > left || dataSize > left - descriptionSize)
            ThrowDamaged();
        // The stream object may go after the load, but the bytes it is attached to must outlive
        // the loaded content, as the resources read straight from them.
        const uint8_t* const bytes = source.GetData() + position;
        {
            YMemoryStream description;
            description.Attach(bytes, descriptionSize);
            YXMLNode::Load(description);
        }
        source.Seek(descriptionSize, 1);
        // Borrowed: the block never writes to the bytes it is given.
        m_data.Attach(const_cast<uint8_t*>(bytes + descriptionSize), dataSize);
        IndexResources();
    }
    catch (...)
    {
        ClearAll();
        throw;
    }
}

void YResourceLibrary::IndexResources()
{
    // A description without this list gets an empty one and so loads as a library with no
    // resources.
    YXMLNode* const list = GetOrAddSubItem(YString::FromLiteral("resources"));
    YXMLSubItemIterator it;
    it.Start(*list, YString::FromLiteral("resource"));
    while (it.NextWithPrefix())
    {
        YXMLNode* const node = it.Current();
        const YString name = node->GetRequiredAttribute(IdKey()).GetString();
        // GetAttribute takes no key here: it relies on the HasAttribute call just before it, so
        // the two stay together.
        const int64_t compressed = node->HasAttribute(CompressedKey()) ? node->GetAttribute().GetInt64() : 0;
        const int64_t size = node->GetRequiredAttribute(SizeKey()).GetInt64();
        const int64_t offset = node->GetRequiredAttribute(OffsetKey()).GetInt64();
        // The offset is tested first so that the subtraction cannot go below 0. With 100 bytes of
        // data, offset 90 and size 20 fail because 20 > 10, while offset 100 with size 0 passes.
        if (offset < 0 || size < 0 || offset > m_data.Size() || size > m_data.Size() - offset)
            ThrowDamaged();
        m_resources.Add(new YResource(name, m_data.Data() + offset, size, compressed, node));
    }
}

void YResourceLibrary::Save(YStream& target) const
{
    YMemoryStream description;
    // The description goes to memory first, because its size has to be written ahead of it.
    YXMLNode::Save(description, true);
    WriteInt32(target, 0);
    WriteInt32(target, description.GetSize());
    WriteInt32(target, m_data.Size());
    if (description.GetSize() > 0)
        target.Write(description.GetData(), description.GetSize());
    if (m_data.Size() > 0)
        target.Write(m_data.Data(), m_data.Size());
}

const YResource* YResourceLibrary::FindResource(YStringRef name) const noexcept
{
    for (const YResource* resource : m_resources)
    {
        // Names that differ only in case count as equal, and the first one listed is found.
        if (CompareNoCase(resource->GetName(), name) == 0)
            return resource;
    }
    return nullptr;
}

YResource& YResourceLibrary::Find(YStringRef name)
{
    YResource* const resource = const_cast<YResource*>(FindResource(name));
    if (resource == nullptr)
        throw YException(YString(), YFormatter(YString::FromLiteral("Cannot find requested resource ({0}).")).Arg(name), YException::kGeneral);
    // Looking a resource up moves its stream back to the start, so a reader still at work on the
    // same resource loses its place.
    resource->Rewind();
    return *resource;
}

bool YResourceLibrary::Contains(YStringRef name) const noexcept
{
    return FindResource(name) != nullptr;
}

void YResourceLibrary::ClearResources(bool forgetOnly, bool freeArray)
{
    // Drops the resources only; the tree and the data block they point into stay as they are.
    m_resources.Clear(forgetOnly, freeArray);
}

YResource& YResourceLibrary::GetResource(int32_t i) const
{
    // Valid indexes run from 0 to the count minus 1, so an empty library refuses every index.
    if (i < 0 || i >= m_resources.Count())
        throw YException("Index out of range.", YException::kGeneral);
    return *m_resources[i];
}
