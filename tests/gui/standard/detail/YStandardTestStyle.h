#pragma once

#include "graphics/drawer/YDrawer.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YControlEvent.h"
#include "runtime/streams/YFileStream.h"
#include "tests/gui/detail/YTableStyle.h"

#include <cstdint>

/// The style of the standard-control tests: the table style with a real font (DejaVu Sans, 12
/// pixels, in every slot), no caption spacing or borders, frameless windows, and element painting
/// that tests can read back as plain colours:
/// every control fills its whole rectangle with `Fill`(type, state).
class YStandardTestStyle : public YTableStyle
{
public:
    static constexpr int32_t kArrow = 10, kMinThumb = 8, kBox = 12;
    static constexpr uint32_t kArrowColour = 0xFF102030u, kTrackColour = 0xFF405060u, kThumbColour = 0xFFE0C0A0u;

    YStandardTestStyle() : YTableStyle(1.0)
    {
        YFont::StartLibrary();
        for (YFont& font : m_fonts)
        {
            YFileStream file(YString("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), YFileStream::kRead);
            font.LoadFromStream(file, false, false, 12.0, 0.0);
        }
        m_enableUpperCase = false;
        // No caption spacing or inner borders, and windows without a frame, so that controls
        // land where they are placed and captions fill their client rectangles.
        for (int32_t i = 0; i < 4; ++i)
            m_metrics[i] = 0;
        m_metrics[kMetricWindowBorderX] = 0;
        m_metrics[kMetricWindowBorderY] = 0;
        m_palette[0] = YColor::FromRGBA(0, 0, 0, 255);
        m_palette[1] = YColor::FromRGBA(250, 250, 250, 255);
    }

    ~YStandardTestStyle() override
    {
        for (YFont& font : m_fonts)
            font.Clear();
        YFont::StopLibrary();
    }

    /// The fill of a control type in a visual state.
    static uint32_t Fill(int32_t type, uint8_t state)
    {
        return 0xFF000000u | (uint32_t(type * 10 + 60) << 16) | (uint32_t(state * 12 + 60) << 8) | 0xC0u;
    }
    /// The mark of a check state (0, 1, 2), in the box or radio look.
    static uint32_t MarkColour(int32_t check, bool radio) { return 0xFF800000u | (uint32_t(check) << 8) | (radio ? 0x40u : 0x04u); }

    /// Every control keeps a frame of 2 pixels and no caption band.
    void GetControlBorder(YPoint& out, int32_t, int32_t kind) override { out = kind == 0 ? YPoint{2, 2} : YPoint{0, 0}; }
    int32_t GetCaptionHeight(int32_t, int32_t, bool) override { return 0; }

    bool PaintControl(YControl* control, YDrawer& drawer, uint8_t state) override
    {
        const int32_t type = control->GetControlType();
        YRect all{0, 0, control->GetEffectiveWidth() - 1, control->GetEffectiveHeight() - 1};
        drawer.FillRectangle(all, YColor(Fill(type, state)), 1);
        return true;
    }
};
