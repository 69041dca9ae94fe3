#include "gui/styles/YCursorImage.h"

#include "graphics/raster/YBitmap.h"

YCursorImage::YCursorImage() noexcept = default;

YCursorImage::~YCursorImage()
{
    // The table goes first: a native cursor made from the image must not outlive it.
    m_attachments.Clear();
}

void YCursorImage::SetImage(std::unique_ptr<YBitmap> image) noexcept
{
    m_image = std::move(image);
}
