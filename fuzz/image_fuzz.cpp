// Reads arbitrary bytes as a PNG image and as a YIMG image: every input must end in a bitmap or in
// a YException, never in a crash, an over-read or an allocation failure. A PNG that reads must
// write and read back to the same pixels. Parts of what decodes are blitted (`BlitFuzz`).
#include "fuzz/BlitFuzz.h"
#include "fuzz/FuzzSupport.h"
#include "graphics/raster/YBitmap.h"

#include <cstring>

namespace
{

bool SamePixels(YBitmap& a, YBitmap& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.IsPaletteMode() != b.IsPaletteMode())
        return false;
    const size_t count = static_cast<size_t>(a.GetWidth()) * static_cast<size_t>(a.GetHeight());
    if (count == 0)
        return true;
    if (a.IsPaletteMode())
        return std::memcmp(a.GetIndices(), b.GetIndices(), count) == 0;
    return std::memcmp(a.GetPixels(), b.GetPixels(), count * sizeof(YColor)) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    YBitmap png;
    try
    {
        YMemoryStream input;
        AttachInput(input, data, size);
        png.ReadPNG(input);
    }
    catch (const YException&)
    {
        png.SetSize(YSize{0, 0});
    }
    if (png.GetWidth() > 0 && png.GetHeight() > 0)
    {
        YMemoryStream written;
        png.WritePNG(written);
        written.Seek(0, 0);
        YBitmap again;
        again.ReadPNG(written);
        BRV_FUZZ_CHECK(SamePixels(png, again));
        BlitFuzz::BlitImage(png, data, size);
    }

    YBitmap yimg;
    try
    {
        yimg.LoadYIMGData(data, static_cast<int64_t>(size));
    }
    catch (const YException&)
    {
        return 0;
    }
    BlitFuzz::BlitImage(yimg, data, size);
    return 0;
}
