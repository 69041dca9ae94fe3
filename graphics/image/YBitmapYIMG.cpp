// The YIMG image form of YBitmap: a 36-byte header, then zlib-compressed pixels (type 0).
#include "graphics/raster/YBitmap.h"

#include "foundation/core/YException.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/streams/YZlibStream.h"

#include <cstring>

namespace
{
constexpr int32_t kHeaderBytes = 36;
constexpr int32_t kMaxSide = 262144;

int32_t ReadInt32(const uint8_t* p) noexcept
{
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
} // namespace

void YBitmap::LoadYIMG(YStream& stream)
{
    uint8_t header[kHeaderBytes];
    if (stream.Read(header, kHeaderBytes) != kHeaderBytes)
        ThrowStreamReadError();
    const int32_t width = ReadInt32(header + 4);
    const int32_t height = ReadInt32(header + 8);
    const int32_t type = ReadInt32(header + 16);
    if (std::memcmp(header, "YIMG", 4) != 0 || width < 0 || width > kMaxSide || height < 0 || height > kMaxSide ||
        static_cast<int64_t>(width) * height > kMaxFilePixels)
        throw YException("YIMG file is corrupt.");
    // Types 1 and 2 carry a JPEG colour part; this reader decodes the raw pixel form.
    if (type != 0)
        throw YException("Unknown YIMG file type. Please update the software.");

    SetSize(YSize{width, height});
    if (GetPixels() == nullptr)
        return;
    YZlibStream inflater;
    inflater.Init(&stream, false, 100);
    const int64_t bytes = static_cast<int64_t>(width) * height * 4;
    if (inflater.Read(GetPixels(), bytes) != bytes)
        ThrowStreamReadError();
    inflater.Terminate();
}

void YBitmap::LoadYIMGData(const void* data, int64_t size)
{
    YMemoryStream stream;
    stream.Attach(data, size);
    LoadYIMG(stream);
}
