/*
 * Parses stored document bytes into an XML node by presenting them as a memory stream.
 */
#include "modules/product/YProductDocuments.h"

#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"

void YProductDocuments::Load(std::span<const uint8_t> bytes, YXMLNode& node)
{
    YMemoryStream stream;
    stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
    node.Load(stream);
}
