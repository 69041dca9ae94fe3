#include "graphics/drawer/YDrawer.h"

YDrawer::~YDrawer() = default;

YAlphaMask* YDrawer::GetStyleIcon(int32_t index)
{
    return delegate != nullptr ? delegate->GetStyleIcon(index) : nullptr;
}

YBitmap* YDrawer::GetStyleImage(int32_t index)
{
    return delegate != nullptr ? delegate->GetStyleImage(index) : nullptr;
}

YFont* YDrawer::GetStyleFont(int32_t index)
{
    return delegate != nullptr ? delegate->GetStyleFont(index) : nullptr;
}

YColor* YDrawer::GetStyleColor(YColor& out, int32_t index)
{
    if (delegate != nullptr)
        return delegate->GetStyleColor(out, index);
    out = YColor();
    return &out;
}

YColor* YDrawer::AdjustStyleColor(YColor& out, const YColor& colour)
{
    if (delegate != nullptr)
        return delegate->AdjustStyleColor(out, colour);
    out = colour;
    return &out;
}

int32_t YDrawer::GetStyleMetric(int32_t index)
{
    return delegate != nullptr ? delegate->GetStyleMetric(index) : 0;
}

int32_t YDrawer::ScaleX(int32_t value)
{
    return delegate != nullptr ? delegate->ScaleX(value) : value;
}

int32_t YDrawer::ScaleY(int32_t value)
{
    return delegate != nullptr ? delegate->ScaleY(value) : value;
}

uint8_t* YDrawer::GetPaintState(uint8_t& out)
{
    if (delegate != nullptr)
        return delegate->GetPaintState(out);
    out = 0;
    return &out;
}

void YDrawer::SetPaintState(uint8_t state)
{
    if (delegate != nullptr)
        delegate->SetPaintState(state);
}

void YDrawer::AlphaMaskForward(const YRect& dest, const YAlphaMask& mask, YPoint maskOrigin, const YColor& colour,
                               int32_t mode)
{
    const YRect rect = dest;
    const YColor copy = colour;
    AlphaMask(rect, mask, maskOrigin, copy, mode);
}

void YDrawer::BitBltForward(const YRect& dest, const YBitmap& source, YPoint sourceOrigin, uint8_t alpha, int32_t mode)
{
    const YRect rect = dest;
    BitBlt(rect, source, sourceOrigin, alpha, mode);
}
