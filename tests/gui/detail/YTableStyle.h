#pragma once

#include "tests/gui/detail/YStubStyle.h"

/// A style for tests whose element answers come from small tables: borders per type and caption
/// heights per caption kind; metric i is 100 + i except the window borders (6, 4). It reads no
/// style resources.
class YTableStyle : public YStubStyle
{
public:
    /// The style at resize x the system scale (1 without a GUI object).
    explicit YTableStyle(double resize)
    {
        m_resize = resize;
        for (int32_t i = 0; i < kMetrics; ++i)
            m_metrics[i] = 100 + i;
        m_metrics[kMetricWindowBorderX] = 6;
        m_metrics[kMetricWindowBorderY] = 4;
        m_palette[0] = YColor::FromRGBA(10, 20, 30, 255);
        m_palette[1] = YColor::FromRGBA(250, 250, 250, 255);
        m_alternatePalette[0] = YColor::FromRGBA(200, 210, 220, 255);
        m_disabledAlpha = 0.5f;
        m_highlightedAlpha = 0.8f;
        m_enableUpperCase = true;
        m_defaultLayoutBorders[8] = YPoint{3, 2};
        m_textShadowAlphas[8] = 77;
        Initialize(nullptr);
    }
    /// The table style has no resources to read: Initialize only takes the owner, the scale and
    /// the icon set.
    void Initialize(YModule* owner) override
    {
        YStyle::Initialize(owner);
        SetScaleAndIcons(m_resize);
    }
    void SetMetric(int32_t index, int32_t value) { m_metrics[index] = value; }
    void SetMainColor(int32_t index, YColor colour) { m_mainColors[index] = colour; }
    void SetPaletteColor(int32_t index, YColor colour) { m_palette[index] = colour; }
    int32_t GetCaptionHeight(int32_t, int32_t kind, bool window) override { return kind * 10 + (window ? 5 : 0); }
    void GetControlBorder(YPoint& out, int32_t type, int32_t kind) override
    {
        out = kind == 0 ? YPoint{type, type + 1} : YPoint{type + 2, type + 3};
    }
};


