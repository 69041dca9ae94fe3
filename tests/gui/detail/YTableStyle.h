#pragma once

#include "gui/styles/YBaseStyle.h"

/// A style for tests whose element answers come from small tables: borders per type and caption
/// heights per caption kind; metric i is 100 + i except the window borders (6, 4).
class YTableStyle : public YBaseStyle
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
    void SetMetric(int32_t index, int32_t value) { m_metrics[index] = value; }
    void SetMainColor(int32_t index, YColor colour) { m_mainColors[index] = colour; }
    void GetStyleInfo(YStyleInfo&) override {}
    int32_t GetCaptionHeight(int32_t, int32_t kind, bool window) override { return kind * 10 + (window ? 5 : 0); }
    void GetControlBorder(YPoint& out, int32_t type, int32_t kind) override
    {
        out = kind == 0 ? YPoint{type, type + 1} : YPoint{type + 2, type + 3};
    }
    bool PaintControl(YControl*, YDrawer&, uint8_t) override { return true; }
    double GetTrackerValueAt(const YControl*, YPoint) override { return 0; }
    void GetTrackerValueButtonRect(YRect&, const YControl*) override {}
    void GetVTrackerValueButtonRect(YRect&, const YControl*) override {}
    int32_t HandleScrollBarArrows(YControl*, YControlEvent&) override { return 0; }
    int32_t GetScrollBarCursor(const YControl*, YPoint) override { return 0; }
    void PaintCheckMark(YDrawer&, const YControl*, const YRect&, uint8_t) override {}
    void PaintListItem(YDrawer&, const YControl*, const YRect&, uint8_t) override {}
    void PaintTreeExpander(YDrawer&, const YControl*, const YRect&, bool) override {}
    void PaintTreeLine(YDrawer&, const YControl*, const YRect&, int32_t) override {}
    void PaintTab(YDrawer&, const YControl*, const YRect&, uint8_t) override {}
    void PaintMenuBarItem(YDrawer&, const YControl*, const YRect&, uint8_t) override {}
    void PaintSplitter(YDrawer&, const YControl*, const YRect&, bool) override {}
};


