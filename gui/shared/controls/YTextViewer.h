#pragma once

#include "gui/captions/YCaption.h"
#include "gui/shared/controls/YScrollerContainer.h"

#include <functional>

class YLabel;

/// A scroller container that shows one caption of text wrapped at its width and scrolls it
/// vertically, by its bar and by the plain mouse wheel; the text keeps a border of 10 pixels.
/// GUI thread.
class YTextViewer : public YScrollerContainer
{
public:
    /// Least width of the text, in pixels at scale 1.
    static constexpr int32_t kMinimalTextWidth = 200;

    /// A viewer under parent showing a copy of the caption, made to wrap. With sizeToText the
    /// text block starts with the proportions of half the work area of the viewer's screen, at
    /// most that half (`ChooseTextSize`).
    YTextViewer(YControl* parent, const YString& id, YSharedCaption caption, bool sizeToText);

    /// The label "static" that shows the text.
    YLabel* GetLabel() const noexcept { return m_label; }

    /// The size a text block of natural size (width, height) takes on a work area of (areaWidth,
    /// areaHeight), as heightAt (the text's height at a width) wraps it: half the work area at
    /// most, otherwise the proportions of that half.
    static YSize ChooseTextSize(int32_t width, int32_t height, int32_t areaWidth, int32_t areaHeight,
                                const std::function<int32_t(int32_t)>& heightAt);

private:
    /// Sets the label's and the viewer's minimal client size from the text's measures.
    void SizeToText(const YSharedCaption& caption);

    YLabel* m_label = nullptr;
};
