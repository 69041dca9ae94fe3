#pragma once

#include "foundation/containers/YMemoryBlock.h"
#include "foundation/containers/YPointerArray.h"
#include "runtime/resources/YResource.h"
#include "runtime/xml/YXMLNode.h"

#include <cstddef>
#include <cstdint>

class YMemoryStream;
class YStream;

/// Many named byte blobs in one file or memory block, described by a document that travels with
/// the data.
///
/// The form (integers little-endian): int32 0 (ignored when read), int32 D, int32 N, D bytes of
/// description document in any form `YXMLNode::Load` reads, N bytes of data block. The description
/// is loaded into the library node itself; its child "resources" lists one element per resource
/// ("id" text, "offset" and "size" integers, optional "compressed"). Every header size, offset and
/// size is checked against the bytes that are really there before it is used, so a damaged
/// library fails with a clear YException, never reads outside its data and leaves the library
/// empty. One thread at a time.
class YResourceLibrary : public YXMLNode
{
public:
    YResourceLibrary() noexcept;
    ~YResourceLibrary();

    /// Libraries are not pooled like the tree's own nodes.
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* storage) noexcept { ::operator delete(storage); }

    /// Replaces the library by the one read from the stream (description and data copied in).
    void Load(YStream& source);

    /// Replaces the library by the one in the memory stream at its position, used in place: the
    /// description is parsed from the stream's bytes and the data block borrows them, so they must
    /// outlive the library. The stream is left at the start of the data block.
    void LoadInPlace(YMemoryStream& source);

    /// Writes the library in its file form; the description is saved compressed.
    void Save(YStream& target) const;

    /// The first resource whose name equals name ignoring case and accents, read from its start.
    /// Throws YException "Cannot find requested resource ({0}).", {0} the name (code 0).
    YResource& Find(YStringRef name);

    /// True when a resource of that name exists.
    bool Contains(YStringRef name) const noexcept;

    /// Deletes the resources (forgetOnly false) or only forgets them; with freeArray the array's
    /// storage goes too.
    void ClearResources(bool forgetOnly, bool freeArray);

    /// Removes the resources, the description and the data block.
    void ClearAll();

    /// Number of resources.
    int32_t GetResourceCount() const noexcept { return m_resources.Count(); }

    /// Resource i (0 <= i < count).
    YResource& GetResource(int32_t i) const;

    /// The data block (owned after Load, borrowed after LoadInPlace).
    const YMemoryBlock& GetData() const noexcept { return m_data; }

private:
    /// Reads the header's sizes, checking them against the bytes left in the stream.
    void ReadHeader(YStream& source, int32_t& descriptionSize, int32_t& dataSize);
    /// Builds the resource list from the description, checking every offset and size.
    void IndexResources();
    const YResource* FindResource(YStringRef name) const noexcept;

    YPointerArray<YResource> m_resources;
    YMemoryBlock m_data;
};
