/*
 * Measures and paints a single caption, which a text turned by 90 degrees can replace. Both paths
 * take the control's lock, turn any pending rotated text into a caption, and then ask the virtual
 * `GetCaption` what to show, so a derived class can answer with another caption. Changing the
 * rotated text or the style only drops the rendered image, and the next measure or paint makes a
 * new one. The lock is taken again inside code that already holds it, so it has to stay
 * re-entrant.
 */
#include "gui/standard/YStatic.h"

#include "foundation/core/YScopedLock.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/text/YFont.h"
#include "gui/controls/YControlDrawer.h"
#include "gui/styles/YStyle.h"

#include <algorithm>

YStatic::YStatic(YControl* parent, const YString& id, const YSharedCaption& caption)
    : YControl(parent, id), m_captionHandle(caption)
{
}

YStatic::~YStatic()
{
    m_rotatedImage.reset();
    m_rotatedText = YString();
    m_captionHandle.Release();
}

void YStatic::ReadAttributes(YXMLNode& node)
{
    YControl::ReadAttributes(node);
    YScopedLock lock(m_lock);
    m_captionHandle.ReadAttributes(node);
}

void YStatic::RefreshStyle()
{
    YControl::RefreshStyle();
    YScopedLock lock(m_lock);
    m_rotatedImage.reset();
}

YCaption& YStatic::UniqueCaption()
{
    if (!m_captionHandle)
    {
        m_captionHandle = YSharedCaption::Make();
        m_captionHandle.Detach().SetPlacement(YCaption::kPlaceWhole);
    }
    return m_captionHandle.Detach();
}

void YStatic::OnCaptionChanged(YSharedCaption&) {}

YSharedCaption YStatic::GetCaption(YDrawer*, YSize)
{
    YScopedLock lock(m_lock);
    return m_captionHandle;
}

void YStatic::SetCaption(const YSharedCaption& caption)
{
    YScopedLock lock(m_lock);
    // The new reference is taken before the old one goes, so passing the own handle is harmless.
    YSharedCaption taken = caption;
    m_captionHandle = std::move(taken);
    // Runs with the lock still held, so an override sees the handle just stored and no other
    // thread can replace it meanwhile.
    OnCaptionChanged(m_captionHandle);
    SetFlag(YControlFlag::MinimalSizeValid, false);
    Invalidate();
}

void YStatic::SetRotatedText(const YString& text, bool bottomToTop)
{
    YScopedLock lock(m_lock);
    m_rotatedText = text;
    m_bottomToTop = bottomToTop;
    // Dropping the image is what requests a new rendering, since `RenderRotatedText` returns early
    // while one exists.
    m_rotatedImage.reset();
}

void YStatic::CenterCaption()
{
    SetLayoutRatio(100, GetLayoutRatioY());
    SetLayoutPlacement(0);
    YScopedLock lock(m_lock);
    UniqueCaption().SetTextAlignment(25);
}

void YStatic::RenderRotatedText()
{
    // A rendering with no width or height does not count as an image, so such a text is rendered
    // again at the next call.
    if (m_rotatedText.IsEmpty() || HasRotatedImage())
        return;
    YStyle* const style = GetStyle();
    if (style == nullptr)
        return;
    const YFont& font = style->GetStyleForWindow(GetRoot())->GetFont(GetFontIndex(), this);
    auto image = std::make_shared<YAlphaMask>();
    font.RenderTextToAlphaMask(m_rotatedText, *image, m_bottomToTop);
    // The member takes its reference before `image` is moved into the caption below; after the
    // move the local pointer is empty.
    m_rotatedImage = image;
    YSharedCaption turned = YSharedCaption::Make();
    turned.Detach().SetOwnedTintedBitmap(std::move(image), 0);
    m_captionHandle = std::move(turned);
}

void YStatic::Measure(const std::function<void(YDrawer&)>& body)
{
    YControlDrawer::Measure(*this, [&](YDrawer& drawer) {
        YScopedLock lock(m_lock);
        RenderRotatedText();
        body(drawer);
    });
}

void YStatic::GetMinimalSize(int32_t& width, int32_t& height)
{
    width = height = 0;
    Measure([&](YDrawer& drawer) {
        const YSharedCaption caption = GetCaption(&drawer, YSize{0, 0});
        if (!caption)
            return;
        if (HasFlag(YControlFlag::Plastic))
        {
            width = caption->GetMinimalWidth(caption, drawer);
            height = caption->GetMinimalHeight(caption, drawer);
        }
        else
        {
            const YSize size = caption->GetSize(caption, drawer);
            width = size.width;
            height = size.height;
        }
    });
}

int32_t YStatic::ComputePlasticSize(int32_t axis, int32_t extent)
{
    int32_t result = 0;
    Measure([&](YDrawer& drawer) {
        const YSharedCaption caption = GetCaption(&drawer, YSize{0, 0});
        if (!caption)
            return;
        result = axis == 0 ? caption->GetHeightForWidth(caption, drawer, extent)
                           : caption->GetWidthForHeight(caption, drawer, extent);
    });
    return result;
}

// The largest channel is scaled to 255 and the others in proportion: (100, 50, 0) has m = 100 and
// gives (255, 127, 0). A bright colour such as (200, 10, 10) gives black, and black gives white.
YColor YStatic::ContrastColor(YColor colour) noexcept
{
    const int32_t m = std::max({int32_t(colour.Red()), int32_t(colour.Green()), int32_t(colour.Blue())});
    const auto channel = [m](uint8_t c) -> uint8_t {
        if (m == 0)
            return 255;
        if (m < 128)
            return static_cast<uint8_t>(c * 255 / m);
        return 0;
    };
    colour.SetRGB(channel(colour.Red()), channel(colour.Green()), channel(colour.Blue()));
    return colour;
}

bool YStatic::PaintBackground(YDrawer& drawer)
{
    const int32_t type = GetControlType();
    if (type != kTypeEmpty && type != 1)
        return YControl::PaintBackground(drawer);
    if (HasInvertedColors())
    {
        YColor colour;
        drawer.GetStyleColor(colour, 1);
        // Rectangle edges are inclusive, hence the 1 taken from width and height.
        YRect all{0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1};
        drawer.FillRectangle(all, ContrastColor(colour), 1);
    }
    return true;
}

void YStatic::Paint(YDrawer& drawer)
{
    YRect clip;
    drawer.GetClipRect(clip);
    const YRect client = GetClientRect();
    const YRect area = client.Intersection(clip);
    if (area.IsEmpty())
        return;
    drawer.SetClipRect(area);
    {
        YScopedLock lock(m_lock);
        RenderRotatedText();
        // The caption is asked for and painted with the whole client rectangle while only the clip
        // is narrowed, so a partial repaint puts the text at the same place as a full one.
        const YSharedCaption caption =
            GetCaption(&drawer, YSize{client.right - client.left + 1, client.bottom - client.top + 1});
        if (caption)
            caption->Paint(caption, drawer, client, -1, m_captionOpacity);
    }
    drawer.SetClipRect(clip);
}
