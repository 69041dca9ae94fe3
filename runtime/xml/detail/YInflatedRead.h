#pragma once

#include "foundation/core/YException.h"
#include "runtime/streams/YStream.h"
#include "runtime/streams/YZlibStream.h"
#include "runtime/xml/YXMLNode.h"

#include <cstdint>

/// Reads a document that may be zlib-compressed: read(stream) first through an inflater over
/// source bounded to YXMLNode::kMaxDocumentSize (then, with terminate, the inflater's end check), and when
/// that throws a `YException`, again from source itself, seeked back to where it stood (0 when it
/// cannot tell). An exception of the second attempt goes to the caller; so does the failure of a
/// document that inflates past the bound (YXMLNode::ThrowDocumentTooLarge), found while inflating, and
/// of one that read found too large (YXMLNode::IsDocumentTooLarge).
template <typename Read> void ReadInflatedOrPlain(YStream& source, bool terminate, Read&& read)
{
    int64_t position = 0;
    try
    {
        position = source.GetPosition();
    }
    catch (const YException&)
    {
        position = 0;
    }
    {
        YZlibStream inflater;
        try
        {
            inflater.Init(&source, false, 100);
            inflater.SetOutputLimit(YXMLNode::kMaxDocumentSize);
            read(static_cast<YStream&>(inflater));
            if (terminate)
                inflater.Terminate();
            return;
        }
        catch (const YException& failure)
        {
            if (inflater.LimitReached())
                YXMLNode::ThrowDocumentTooLarge();
            if (YXMLNode::IsDocumentTooLarge(failure))
                throw;
        }
    }
    source.Seek(position, YStream::kSeekStart);
    read(source);
}
