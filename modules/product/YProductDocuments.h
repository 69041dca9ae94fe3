#pragma once

#include <cstdint>
#include <span>

class YXMLNode;

/// The product's two embedded documents, each a zlib stream of a YBX document that the build
/// makes from the text XML in modules/product/data/: the description ("plugin": options, counts,
/// colours and the editor layout) and the module-chain settings ("YXXXsettings": the eight
/// modules, the macro controls with their links and the modulator).
class YProductDocuments
{
public:
    /// The stored bytes of the description document.
    static std::span<const uint8_t> Description();
    /// The stored bytes of the module-chain settings document.
    static std::span<const uint8_t> ModuleChain();

    /// Reads stored document bytes into node through a memory stream attached to them, as
    /// `YXMLNode::Load` reads any document; its `YException` passes on. Main thread.
    static void Load(std::span<const uint8_t> bytes, YXMLNode& node);
};
