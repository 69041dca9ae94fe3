// Reads arbitrary bytes as a TGA image: every input must end in a bitmap or in a YException, never
// in a crash, an over-read or a huge allocation. An image that loads lies within the image-file
// cap, parts of it are blitted (`BlitFuzz`), and it writes and reads back as PNG to the same pixels.
#include "fuzz/BlitFuzz.h"
#include "fuzz/FuzzSupport.h"
#include "graphics/raster/YBitmap.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    YBitmap bitmap;
    try
    {
        YMemoryStream input;
        AttachInput(input, data, size);
        bitmap.LoadTGA(input);
    }
    catch (const YException&)
    {
        return 0;
    }
    const int64_t pixels = static_cast<int64_t>(bitmap.GetWidth()) * bitmap.GetHeight();
    BRV_FUZZ_CHECK(pixels <= YBitmap::kMaxFilePixels);
    if (pixels == 0)
    {
        BRV_FUZZ_CHECK(bitmap.GetPixels() == nullptr && bitmap.GetIndices() == nullptr);
        return 0;
    }
    BlitFuzz::BlitImage(bitmap, data, size);
    if (pixels > 65536)
        return 0;
    YMemoryStream written;
    bitmap.WritePNG(written);
    written.Seek(0, 0);
    YBitmap again;
    again.ReadPNG(written);
    BRV_FUZZ_CHECK(again.IsPaletteMode() == bitmap.IsPaletteMode());
    if (bitmap.IsPaletteMode())
    {
        BRV_FUZZ_CHECK(std::memcmp(again.GetIndices(), bitmap.GetIndices(), size_t(pixels)) == 0);
        BRV_FUZZ_CHECK(std::memcmp(again.GetPalette(), bitmap.GetPalette(), 1024) == 0);
    }
    else
    {
        BRV_FUZZ_CHECK(std::memcmp(again.GetPixels(), bitmap.GetPixels(), size_t(pixels) * 4) == 0);
    }
    return 0;
}
