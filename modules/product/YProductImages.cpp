#include "modules/product/YProductImages.h"

#include "graphics/image/YGUIImages.h"
#include "graphics/image/YNamedImage.h"

void RegisterProductImages()
{
    // Editors are created on the GUI thread only: a plain flag suffices.
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    for (const YProductImage& image : YProductImages::Images())
        YGUIImages::AddImage(YString(image.name), image.data, image.size)->GetBitmap();
}
