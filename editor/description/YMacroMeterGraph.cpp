/*
 * Stores the successive values of a parameter and draws them as columns, so the horizontal axis
 * counts notifications and not time. The constructor seeds the store, OnNotify appends to it and
 * requests a repaint, and Paint walks it backwards from the newest value without changing it.
 * ReadDescription sets the colours, line width and size that Paint then uses.
 */
#include "editor/description/YMacroMeterGraph.h"

#include "graphics/drawer/YBlendMode.h"
#include "graphics/drawer/YDrawer.h"
#include "gui/shared/description/YDescriptionAttributes.h"
#include "modulation/multiparameters/YMultiParameter.h"
#include "plugin/product/YDescriptionPairs.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int32_t kAlphaBlend = static_cast<int32_t>(YBlendMode::AlphaBlend);
/// The points kept: more than any screen is wide.
constexpr std::size_t kMaxHistory = 8192;

} // namespace

YMacroMeterGraph::YMacroMeterGraph(YControl* parent, const YString& id, YMultiParameter& multi, bool down)
    : YControl(parent, id), m_multi(multi), m_down(down)
{
    SetControlType(kTypeNoBackground);
    SetFlag(YControlFlag::TabStop, false);
    SetFlag(YControlFlag::Transparent, true);
    // With this first point a paint before any change already has a column to draw.
    m_history.push_back(static_cast<float>(multi.GetValue()));
}

void YMacroMeterGraph::ReadDescription(YXMLNode& element)
{
    const YColor opaqueBlack = ReadColorAttribute(YString::FromLiteral("000000FF"));
    ReadColorAttribute(element, m_line, "color1", opaqueBlack);
    ReadColorAttribute(element, m_area, "color2", opaqueBlack);
    const YXMLAttributeKey lineSize = YXMLAttributeKey::FromLiteral("linesize");
    m_lineSize = element.HasAttribute(lineSize) ? std::clamp(element.GetAttribute().GetInt(), 0, 64) : 0;
    int32_t w = 0, h = 0;
    YDescriptionPairs::Read(element.GetRequiredAttribute(YXMLAttributeKey::FromLiteral("size")).GetString(), w, h);
    w = std::clamp(w, 1, kDesignLimit);
    h = std::clamp(h, 1, kDesignLimit);
    SetFlag(YControlFlag::AutoSize, false);
    SetMinimalSize(w, h);
    StoreSize(w, h);
}

void YMacroMeterGraph::OnNotify()
{
    // At 8192 points the oldest 4096 go in one step, so the vector is shifted once per 4096
    // changes and not at each one.
    if (m_history.size() >= kMaxHistory)
        m_history.erase(m_history.begin(), m_history.begin() + kMaxHistory / 2);
    m_history.push_back(static_cast<float>(m_multi.GetValue()));
    Invalidate();
}

void YMacroMeterGraph::Paint(YDrawer& drawer)
{
    const int32_t w = GetWidth(), h = GetHeight();
    if (w <= 0 || h <= 0)
        return;
    const int32_t thickness = std::max(1, m_lineSize);
    const auto n = static_cast<int32_t>(m_history.size());
    // The newest point at the right edge, one pixel per point.
    for (int32_t x = w - 1, i = n - 1; x >= 0 && i >= 0; --x, --i)
    {
        const double v = std::clamp(static_cast<double>(m_history[i]), 0.0, 1.0);
        // With h = 101 and v = 0.25 reach is 25: row 75 upward, row 25 downward. Scaling by h - 1
        // keeps v = 1 inside the control.
        const int32_t reach = static_cast<int32_t>(std::lround(v * (h - 1)));
        // Upward: the value's row counted from the bottom; downward: from the top.
        const int32_t row = m_down ? reach : h - 1 - reach;
        YRect area = m_down ? YRect{x, 0, x, row} : YRect{x, row, x, h - 1};
        if (m_area.Alpha() != 0)
            drawer.FillRectangle(area, m_area, kAlphaBlend);
        // Both ends are inclusive: thickness 1 covers row alone, 2 adds the row above, 3 one on
        // each side.
        YRect line{x, std::max(0, row - thickness / 2), x, std::min(h - 1, row + (thickness - 1) / 2)};
        drawer.FillRectangle(line, m_line, kAlphaBlend);
    }
}
