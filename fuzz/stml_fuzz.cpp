// Reads arbitrary bytes as styled text markup: every input must end in a document or in a
// YException, never in a crash, a hang or unbounded memory; the document it leaves must lay out,
// measure and copy.
#include "fuzz/FuzzSupport.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/stml/YStmlDocument.h"

#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    YStmlDocument document(size > 0 && (data[0] & 1) != 0);
    try
    {
        document.Parse(TextFromBytes(bytes, false));
    }
    catch (const YException&)
    {
    }
    YBitmap target(YSize{64, 48});
    YDrawerToYBitmap drawer(&target);
    YStmlPaintContext ctx{&document, &drawer, 0, YColor(0xFF000000u)};
    document.Layout(ctx, YSize{64, 48});
    int32_t needed = 0;
    document.MeasureHeight(ctx, 64, needed);
    document.GetMinWidth(ctx);
    document.GetMinHeight(ctx);
    document.Paint(ctx, YRect{0, 0, 63, 47}, false);
    const YStmlDocument copy(document);
    std::unique_ptr<YStmlElement> clone(document.Clone());
    return 0;
}
