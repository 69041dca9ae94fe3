// Reads arbitrary bytes as a JPEG stream: every input must end in a bitmap or in a YException,
// never in a crash, an over-read, a huge allocation or a line on the standard error. A stream that
// decodes gives opaque 32-bit pixels within the image-file cap, and decodes the same a second time;
// parts of it are blitted (`BlitFuzz`).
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
        bitmap.LoadJPEG(input);
    }
    catch (const YException&)
    {
        return 0;
    }
    const int64_t pixels = static_cast<int64_t>(bitmap.GetWidth()) * bitmap.GetHeight();
    BRV_FUZZ_CHECK(pixels <= YBitmap::kMaxFilePixels);
    BRV_FUZZ_CHECK(!bitmap.IsPaletteMode());
    BRV_FUZZ_CHECK((pixels == 0) == (bitmap.GetPixels() == nullptr));
    for (int64_t i = 0; i < pixels; ++i)
        BRV_FUZZ_CHECK(bitmap.GetPixels()[i].Alpha() == 255);

    YBitmap again;
    YMemoryStream input;
    AttachInput(input, data, size);
    again.LoadJPEG(input);
    BRV_FUZZ_CHECK(again.GetWidth() == bitmap.GetWidth() && again.GetHeight() == bitmap.GetHeight());
    BRV_FUZZ_CHECK(pixels == 0 || std::memcmp(again.GetPixels(), bitmap.GetPixels(), size_t(pixels) * 4) == 0);
    BlitFuzz::BlitImage(bitmap, data, size);
    return 0;
}
