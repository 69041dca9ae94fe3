// Reads arbitrary bytes as an imported envelope points file ("x;y" lines), as the "Import CSV"
// command does: every point that comes out is finite and inside the envelope's ranges, no more
// points than allowed come out, and the read is the same when the text is read a second time.
#include "editor/graphs/YEnvelopePointsFile.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first bytes pick the ranges and the most points, the rest is the file.
    YEnvelopePointsFile::Limits limits;
    if (size >= 3)
    {
        limits.minX = -static_cast<double>(data[0] % 4);
        limits.maxX = limits.minX + 1.0 + data[1] % 8;
        limits.minY = -1.0;
        limits.maxY = 1.0 + data[2] % 3;
        limits.maxPoints = 1 + data[2] * 16;
        data += 3;
        size -= 3;
    }
    std::vector<YEnvelopePointsFile::Point> points;
    YEnvelopePointsFile::Parse(reinterpret_cast<const char*>(data), size, limits, points);
    BRV_FUZZ_CHECK(static_cast<int64_t>(points.size()) <= limits.maxPoints);
    for (const YEnvelopePointsFile::Point& p : points)
    {
        BRV_FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y));
        BRV_FUZZ_CHECK(p.x >= limits.minX && p.x <= limits.maxX && p.y >= limits.minY && p.y <= limits.maxY);
    }
    std::vector<YEnvelopePointsFile::Point> again;
    YEnvelopePointsFile::Parse(reinterpret_cast<const char*>(data), size, limits, again);
    BRV_FUZZ_CHECK(again.size() == points.size());
    for (size_t i = 0; i < points.size(); ++i)
        BRV_FUZZ_CHECK(std::memcmp(&again[i], &points[i], sizeof points[i]) == 0);
    return 0;
}
