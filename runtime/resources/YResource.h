#pragma once

#include "foundation/text/YString.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/streams/YZlibStream.h"

#include <cstdint>

class YXMLNode;

/// One named blob of a `YResourceLibrary`: its stored bytes, borrowed from the library's data
/// block, and the streams that read them. Reading a resource starts it over each time; one reader
/// at a time.
class YResource
{
public:
    /// A resource named name over the stored bytes (borrowed; they must outlive it), zlib-compressed
    /// when compressed is not 0, described by the node (owned by the library's document).
    YResource(const YString& name, const uint8_t* data, int64_t size, int64_t compressed, YXMLNode* description);
    ~YResource() = default;
    YResource(const YResource&) = delete;
    YResource& operator=(const YResource&) = delete;

    /// The resource's name ("id").
    const YString& GetName() const noexcept { return m_name; }

    /// The value of the "compressed" attribute; 0 when stored as is.
    int64_t GetCompressed() const noexcept { return m_compressed; }

    /// The resource's element in the library's description.
    YXMLNode* GetDescription() const noexcept { return m_description; }

    /// The resource's bytes from their start: the memory stream, or for a compressed resource the
    /// zlib stream set up anew to inflate it.
    YStream& GetStream();

    /// Sets the memory stream back to the first stored byte.
    void Rewind() { m_memory.Seek(0, 0); }

    /// The raw stored bytes from position 0. Throws YException "Attempt to attach compressed
    /// resource using memory-stream." (code 0) for a compressed resource.
    YMemoryStream& GetMemoryStream();

private:
    YString m_name;
    YMemoryStream m_memory;
    YZlibStream m_zlib;
    int64_t m_compressed;
    YXMLNode* m_description;
};
