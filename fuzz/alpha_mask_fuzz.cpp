// Reads arbitrary bytes as an alpha-mask stream, plain and through the compressed path: every input
// must end in a mask or in a YException, never in a crash, an over-read or a huge allocation. A
// mask that loads has the size its header gave, within the cap, resamples and colourises, and parts
// of it are blitted (`BlitFuzz`).
#include "fuzz/BlitFuzz.h"
#include "fuzz/FuzzSupport.h"
#include "graphics/raster/YAlphaMask.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (bool compressed : {false, true})
    {
        YAlphaMask mask;
        try
        {
            mask.Load(data, static_cast<int64_t>(size), compressed);
        }
        catch (const YException&)
        {
            BRV_FUZZ_CHECK(mask.GetWidth() == 0 && mask.GetMask() == nullptr);
            continue;
        }
        const int64_t pixels = static_cast<int64_t>(mask.GetWidth()) * mask.GetHeight();
        BRV_FUZZ_CHECK(pixels <= YAlphaMask::kMaxStreamPixels);
        BRV_FUZZ_CHECK((pixels == 0) == (mask.GetMask() == nullptr));
        BlitFuzz::BlitMask(mask, data, size);
        if (pixels == 0 || pixels > 4096)
            continue;
        const YBitmap* bitmap = mask.GetColorizedBitmap(YColor(0xFF808080u));
        BRV_FUZZ_CHECK(bitmap->GetWidth() == mask.GetWidth());
        mask.Resize(YSize{mask.GetWidth() / 2 + 1, mask.GetHeight() * 2}, 1);
        mask.FillCircle(YPoint{mask.GetWidth() / 2, mask.GetHeight() / 2}, mask.GetHeight(), 200);
    }
    return 0;
}
