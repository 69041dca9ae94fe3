#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/core/YColor.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YControlEventArgs.h"
#include "runtime/events/YEvent.h"

#include <cstdint>

class YBarElement;
class YButton;
class YDrawer;

/// A meter strip: a rectangle on which value bars are painted (a level meter's channel, a gain
/// reduction meter, a macro control's meter). It paints a dimmed background bar over its whole
/// range and then lets every enabled bar element of its list (owned by others) paint its stretch.
/// A bar is solid, hatched (segment length 2) or a row of shaded segments, along the longer side
/// or the orientation given, vertical bars growing upwards. Optionally a caption button ("text")
/// on the right side or at the bottom, whose click the strip fires again as its own.
class YTextControl : public YControl
{
public:
    /// Orientations: along the longer side, horizontal, vertical.
    static constexpr int32_t kAutomatic = 0, kHorizontal = 1, kVertical = 2;

    YTextControl(YControl* parent, const YString& id, bool withButton = false, bool buttonOnRight = true,
                 int32_t buttonFont = 0, int32_t buttonMinimalWidth = 0, int32_t buttonMinimalHeight = 0);
    /// The elements are left alone.
    ~YTextControl() override;

    /// 10 x 10.
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    /// Both axes may grow.
    int32_t GetResizeMode() override;
    /// The dimmed background bar over the whole range, then the enabled elements: all updated,
    /// then all painted, in list order.
    void Paint(YDrawer& drawer) override;

    /// Paints the stretch between two values of the range in the colour (whose alpha it may lower
    /// in place: by the style's bar alpha, metric 30, or for solid bars to 200/256). Nothing for a
    /// stretch shorter than 1e-6 or wholly outside the range.
    void PaintRange(YDrawer& drawer, double from, double to, YColor& colour);

    /// The bar elements in paint order, not owned.
    YArray<YBarElement*>& GetElements() noexcept { return m_elements; }
    /// Fired with the caption button's event argument when the button is clicked.
    YEvent<YControlEventArgs>& GetClickEvent() noexcept { return m_clickEvent; }
    YButton* GetCaptionButton() const noexcept { return m_button; }

    void SetRange(double minimum, double maximum) noexcept { m_minimum = minimum, m_maximum = maximum; }
    double GetMinimum() const noexcept { return m_minimum; }
    double GetMaximum() const noexcept { return m_maximum; }
    /// Length of one segment in pixels at scale 1; below 1: the style's metric 29.
    void SetSegmentLength(int32_t length) noexcept { m_segmentLength = length; }
    void SetOrientation(int32_t orientation) noexcept { m_orientation = orientation; }

    /// The tint of a segment's shading: bright colours darker by 32 of their largest channel, dark
    /// ones lighter, black a dark grey; the alpha kept.
    static YColor Tint(YColor colour) noexcept;

private:
    YButton* m_button = nullptr;
    YArray<YBarElement*> m_elements;
    YEvent<YControlEventArgs> m_clickEvent;
    double m_minimum = 0.0;
    double m_maximum = 1.0;
    int32_t m_segmentLength = 0;
    int32_t m_orientation = kAutomatic;
};
