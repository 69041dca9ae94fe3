/*
 * Gives one resource's borrowed bytes out as a stream, raw or inflated, and rewinds them at each
 * request.
 */
#include "runtime/resources/YResource.h"

#include "foundation/core/YException.h"

YResource::YResource(const YString& name, const uint8_t* data, int64_t size, int64_t compressed, YXMLNode* description)
    : m_name(name), m_compressed(compressed), m_description(description)
{
    // The memory stream never writes: it only reads the borrowed bytes.
    m_memory.Attach(data, size);
}

YStream& YResource::GetStream()
{
    if (m_compressed == 0)
    {
        m_memory.Seek(0, 0);
        return m_memory;
    }
    // The inflater is ended and set up again over the rewound bytes, so that a second request
    // starts at the first byte instead of going on mid-stream.
    m_zlib.Terminate();
    m_memory.Seek(0, 0);
    m_zlib.Init(&m_memory, false, 100);
    return m_zlib;
}

YMemoryStream& YResource::GetMemoryStream()
{
    if (m_compressed != 0)
        throw YException("Attempt to attach compressed resource using memory-stream.", YException::kGeneral);
    m_memory.Seek(0, 0);
    return m_memory;
}
