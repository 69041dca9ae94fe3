#pragma once

#include "foundation/core/YException.h"
#include "runtime/streams/YStream.h"
#include "runtime/streams/YZlibStream.h"

#include <cstdint>

/// Reads a document that may be zlib-compressed: read(stream) first through an inflater over
/// source (then, with terminate, the inflater's end check), and when that throws a `YException`,
/// again from source itself, seeked back to where it stood (0 when it cannot tell). An exception of
/// the second attempt goes to the caller.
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
    try
    {
        YZlibStream inflater;
        inflater.Init(&source, false, 100);
        read(static_cast<YStream&>(inflater));
        if (terminate)
            inflater.Terminate();
        return;
    }
    catch (const YException&)
    {
    }
    source.Seek(position, YStream::kSeekStart);
    read(source);
}
