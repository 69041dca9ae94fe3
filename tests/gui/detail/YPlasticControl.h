#pragma once

#include "gui/controls/YControl.h"

/// A plastic leaf control of a fixed client area: for a client extent along one axis it answers
/// area / extent (rounded up) along the other, as a flowing text of a fixed amount would. Every
/// answer is counted.
class YPlasticControl : public YControl
{
public:
    YPlasticControl(YControl* parent, int32_t area, int32_t minimalWidth = 0, int32_t minimalHeight = 0)
        : YControl(parent, YString("plastic")), m_area(area), m_w(minimalWidth), m_h(minimalHeight)
    {
        SetFlag(YControlFlag::Plastic, true);
    }
    int32_t ComputePlasticSize(int32_t, int32_t extent) override
    {
        ++answers;
        const int32_t e = extent < 1 ? 1 : extent;
        return (m_area + e - 1) / e;
    }
    void GetMinimalSize(int32_t& width, int32_t& height) override
    {
        width = m_w;
        height = m_h;
    }

    int32_t answers = 0;

private:
    int32_t m_area, m_w, m_h;
};
