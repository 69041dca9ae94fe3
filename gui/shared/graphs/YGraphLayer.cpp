/*
 * Holds a layer's teardown, its colour mixing and the neutral answers that subclasses inherit for
 * hooks they do not override.
 */
#include "gui/shared/graphs/YGraphLayer.h"

#include "graphics/drawer/YDrawer.h"
#include "gui/captions/YCaption.h"
#include "gui/controls/YControl.h"
#include "gui/shared/graphs/YGraphLayerOwner.h"

#include <algorithm>

YGraphLayer::~YGraphLayer()
{
    // An owner destroyed first has already cleared m_owner, so this does not reach into a dead
    // owner. When no owner is left, the proxy control is freed by its unique_ptr after this body,
    // and so after the attached object.
    if (m_owner != nullptr && m_owner->RemoveLayer(*this))
    {
        m_owner = nullptr;
        m_proxyControl.reset();
    }
    m_attached.reset();
}

void YGraphLayer::SetProxyControl(std::unique_ptr<YControl> control) noexcept
{
    m_proxyControl = std::move(control);
}

void YGraphLayer::GetColor(YColor& out, YDrawer& drawer) const
{
    YColor palette;
    drawer.GetStyleColor(palette, m_colorIndex);
    const auto scaled = [this](uint32_t alpha) {
        // The clamp comes before the cast because converting a negative float to an unsigned
        // integer is undefined; the cast then drops the fraction, so 127.5 becomes 127.
        return static_cast<uint32_t>(std::clamp(static_cast<float>(alpha) * m_opacity, 0.0f, 255.0f));
    };
    uint32_t alpha;
    uint32_t rgb;
    if (m_ownColor.Alpha() != 0)
    {
        rgb = m_ownColor.Value() & 0x00FFFFFFu;
        // Adding 1 lets a full own alpha of 255 pass the palette alpha through unchanged. With own
        // alpha 255, opacity 0.5 and palette alpha 255 it gives (127 + 1) * 255 >> 8 = 127.
        alpha = ((scaled(m_ownColor.Alpha()) + 1) * palette.Alpha()) >> 8;
    }
    else
    {
        rgb = palette.Value() & 0x00FFFFFFu;
        alpha = scaled(palette.Alpha());
    }
    out = YColor(rgb | (std::max<uint32_t>(alpha, 1) << 24));
}

void YGraphLayer::GetDefaultRange(double& xMin, double& xMax, double& yMin, double& yMax) const
{
    xMin = 0.0;
    xMax = 1.0;
    yMin = 0.0;
    yMax = 1.0;
}

void YGraphLayer::Paint(YGraphLayerOwner&, YDrawer&) {}

void YGraphLayer::GetHintCaption(YSharedCaption& out) const
{
    out = YSharedCaption();
}

int32_t YGraphLayer::OnMouseEvent(YGraphLayerOwner&, YControlEvent&)
{
    return 0;
}

int32_t YGraphLayer::GetCursor(YGraphLayerOwner&, YPoint) const
{
    return -1;
}

void YGraphLayer::UpdateMapping(YGraphLayerOwner&) {}

void YGraphLayer::GetMinimalSize(YGraphLayerOwner&, int32_t& width, int32_t& height) const
{
    width = 0;
    height = 0;
}

void YGraphLayer::GetHelpInfo(YGraphLayerHelp&) const {}

void YGraphLayer::ResetState(YGraphLayerOwner&) {}

bool YGraphLayer::StoreState(YXMLNode&)
{
    return false;
}

void YGraphLayer::LoadState(YXMLNode&) {}
