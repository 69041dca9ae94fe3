/*
 * Stores a curve of kCount floats as raw bytes in an element's value and loads it back, fitting a
 * curve of another length to kCount points. A load decodes into a temporary array first, so the
 * curve changes only once all values have proved finite.
 */
#include "analyzers/spectrum/YComparisonCurve.h"

#include "dsp/delay/YDelayLine.h"
#include "foundation/containers/YFloatArray.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YStoreContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

float ReadFloat(const uint8_t* bytes)
{
    // Assembled lowest byte first whatever the host's byte order: 00 00 80 3F gives 0x3F800000,
    // which is 1.0.
    const uint32_t bits = uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
                          (uint32_t(bytes[3]) << 24);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

void WriteFloat(float value, uint8_t* bytes)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    for (int32_t i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
}

} // namespace

// Resamples in whichever array has room for the longer form. With n of kCount or more the source
// is overwritten, so callers must not need it afterwards; a shorter curve is copied and stretched
// in the destination. With n of 0 or less the destination keeps its values.
void FitCurveTo1024(float* source, int32_t n, float* destination)
{
    constexpr int32_t kCount = YComparisonCurve::kCount;
    if (n <= 0)
        return;
    if (source == destination)
        ResampleArrayLinear(destination, n, kCount);
    else if (n > kCount - 1)
    {
        ResampleArrayLinear(source, n, kCount);
        std::copy(source, source + kCount, destination);
    }
    else
    {
        std::copy(source, source + n, destination);
        ResampleArrayLinear(destination, n, kCount);
    }
}

void YComparisonCurve::Store(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    if (context.IsSaving())
    {
        uint8_t bytes[4 * kCount];
        for (int32_t i = 0; i < kCount; ++i)
            WriteFloat(values[i], bytes + 4 * i);
        context.m_node->SetValueData(bytes, sizeof(bytes), false);
        return;
    }
    YMemoryStream stream;
    context.m_node->WriteValueToStream(stream, false);
    const int64_t size = stream.GetSize();
    // Too short for even one float, so the curve keeps its values.
    if (size < 4)
        return;
    const uint8_t* bytes = stream.GetData();
    // One to three trailing bytes are ignored, and the cap of 2^26 values keeps the count within
    // 32 bits.
    const auto n = static_cast<int32_t>(std::min<int64_t>(size / 4, int64_t{1} << 26));
    YFloatArray read;
    read.SetCount(std::max(n, kCount));
    for (int32_t i = 0; i < n; ++i)
    {
        read[i] = ReadFloat(bytes + 4 * static_cast<int64_t>(i));
        // A damaged curve is refused as a whole: the curve keeps its values.
        if (!std::isfinite(read[i]))
            return;
    }
    if (n == kCount)
        std::copy(read.Data(), read.Data() + kCount, values);
    else
        FitCurveTo1024(read.Data(), n, values);
}
