#pragma once

#include "gui/controls/YControl.h"

/// A leaf control with a fixed own minimal size, for the sizing and layout tests.
class YFixedMinimalControl : public YControl
{
public:
    YFixedMinimalControl(YControl* parent, int32_t minimalWidth, int32_t minimalHeight)
        : YControl(parent, YString("box")), m_w(minimalWidth), m_h(minimalHeight)
    {
    }
    void GetMinimalSize(int32_t& width, int32_t& height) override
    {
        width = m_w;
        height = m_h;
    }

private:
    int32_t m_w, m_h;
};
