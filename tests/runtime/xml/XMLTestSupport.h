#pragma once

#include "foundation/containers/YMemoryBlock.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"

#include <string>

/// Reads text XML bytes into node through `YXMLNode::ReadXML`.
inline void ReadText(YXMLNode& node, const std::string& bytes)
{
    YMemoryStream stream;
    stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
    node.ReadXML(stream);
}

/// Loads bytes in any document form into node through `YXMLNode::Load`.
inline void LoadBytes(YXMLNode& node, const std::string& bytes)
{
    YMemoryStream stream;
    stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
    node.Load(stream);
}

/// The bytes of a memory stream.
inline std::string BytesOf(YMemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()));
}

/// The text XML document of node.
inline std::string WriteText(const YXMLNode& node, bool compress, bool compact)
{
    YMemoryStream stream;
    node.WriteXML(stream, compress, compact);
    return BytesOf(stream);
}

/// A text as UTF-8 (for comparing with expectations written as byte strings).
template <int32_t N> std::string Utf8(const YBasicString<N>& text)
{
    const YMemoryBlock bytes = text.ToUTF8(false);
    return std::string(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Size()));
}
