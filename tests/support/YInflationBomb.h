#pragma once

#include "runtime/streams/YMemoryStream.h"
#include "runtime/streams/YZlibStream.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

/// A zlib stream that inflates to head followed by zeros, inflatedBytes in all: a few hundred
/// kilobytes that unpack to as much as a reader lets them. With head a document's start (the YBX
/// signature, an XML element's opening) every reader takes it for a document until it has unpacked
/// the lot. Made in pieces, so making it takes no more memory than the result.
inline std::vector<uint8_t> MakeInflationBomb(int64_t inflatedBytes, const std::string& head)
{
    YMemoryStream packed;
    {
        YZlibStream deflater;
        deflater.Init(&packed, true, 100);
        deflater.Write(head.data(), static_cast<int64_t>(head.size()));
        const std::vector<uint8_t> zeros(size_t{1} << 20, 0);
        for (int64_t left = inflatedBytes - static_cast<int64_t>(head.size()); left > 0;)
        {
            const int64_t n = left < static_cast<int64_t>(zeros.size()) ? left : static_cast<int64_t>(zeros.size());
            deflater.Write(zeros.data(), n);
            left -= n;
        }
        deflater.Finish();
        deflater.Terminate();
    }
    return std::vector<uint8_t>(packed.GetData(), packed.GetData() + packed.GetSize());
}

/// A zlib-compressed document whose root "Preset" holds count empty sibling elements "a" (or, with
/// attributes, count empty attributes "a"), in YBX (4 or 5 bytes each) or in text XML ("<a/>" or
/// " a=\"\""): a few tens of kilobytes that stay within the document byte bound up to 16 M
/// siblings, each of which costs a node of the tree. Made in pieces.
inline std::vector<uint8_t> MakeSiblingDocument(int64_t count, bool ybx, bool attributes = false)
{
    const std::string head = ybx ? std::string("\0YBXXPreset\0", 12)
                                 : std::string("<?xml version=\"1.0\"?>\n<Preset") + (attributes ? "" : ">");
    const std::string sibling = ybx ? (attributes ? std::string("Aa\0s\0", 5) : std::string("Xa\0/", 4))
                                    : (attributes ? " a=\"\"" : "<a/>");
    const std::string tail = ybx ? "~" : (attributes ? "/>" : "</Preset>");
    YMemoryStream packed;
    {
        YZlibStream deflater;
        deflater.Init(&packed, true, 100);
        deflater.Write(head.data(), static_cast<int64_t>(head.size()));
        std::string run;
        for (int i = 0; i < 16384; ++i)
            run += sibling;
        for (int64_t left = count; left > 0;)
        {
            const int64_t n = left < 16384 ? left : 16384;
            deflater.Write(run.data(), n * static_cast<int64_t>(sibling.size()));
            left -= n;
        }
        deflater.Write(tail.data(), static_cast<int64_t>(tail.size()));
        deflater.Finish();
        deflater.Terminate();
    }
    return std::vector<uint8_t>(packed.GetData(), packed.GetData() + packed.GetSize());
}

/// The head of a YBX document and of a text XML one, for MakeInflationBomb.
inline std::string YBXBombHead()
{
    return std::string("\0YBX", 4);
}
inline std::string XMLBombHead()
{
    return "<?xml version=\"1.0\"?>\n<settings value=\"";
}
