#pragma once

#include "gui/standard/YStaticText.h"

/// A label ("label", and the label a control links to itself): a static text placed
/// "left,center" at its own size, measured with the style's label space added to its width.
class YLabel : public YStaticText
{
public:
    YLabel(YControl* parent, const YString& id, const YSharedCaption& caption);
    /// The caption's size, the style metric "LabelSpace" added to the width.
    void GetMinimalSize(int32_t& width, int32_t& height) override;

    /// The style metric number of the label space.
    static constexpr int32_t kMetricLabelSpace = 7;
};
