#pragma once

#include "graphics/drawer/YColorSource.h"

/// One colour for the whole area of a filled graph.
class YFlatColorSource final : public YColorSource
{
public:
    explicit YFlatColorSource(YColor colour) noexcept : m_colour(colour) {}
    bool ColorsBaseLine() override { return false; }
    void GetColorAt(YColor& out, float) override { out = m_colour; }
    void GetColor(YColor& out, double) override { out = m_colour; }

private:
    YColor m_colour;
};
