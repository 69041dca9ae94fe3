#pragma once

#include "gui/controls/YControl.h"
#include "gui/styles/YStyledControl.h"

#include <cstdint>

/// Shows how far an operation has come: the style fills the bar to the value's fraction of its
/// range, and the control writes the percentage centred on top. The owner sets the value; the bar
/// takes no input. GUI thread.
class YProgressBar : public YControl, public YStyledControl
{
public:
    /// The control type of progress bars.
    static constexpr int32_t kTypeProgressBar = 21;

    YProgressBar(YControl* parent, const YString& id);

    /// The control attributes, then "min", "max" and "value" as real numbers when present.
    void ReadAttributes(YXMLNode& node) override;
    /// The extent of "100%" in the control's font.
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    /// 1: the bar may grow horizontally only.
    int32_t GetResizeMode() override { return 1; }
    /// The percentage, centred, in colour 1 at the style's progress-bar alpha.
    void Paint(YDrawer& drawer) override;
    void GetHelpInfo(YHelpRecord& help) override;
    /// The value's fraction, for the style's bar.
    double GetProgress() const override { return GetFraction(value); }

    /// (x - minimum) / (maximum - minimum), 1 for a range narrower than 1e-10; not held to 0..1.
    double GetFraction(double x) const noexcept;
    /// The text painted: the rounded percentage (halves to even, held to the int32 range, 0 for
    /// a value that is not a number) followed by "%".
    YString GetPercentText() const;

    /// Value at 0% ("min").
    double minimum = 0.0;
    /// Value at 100% ("max").
    double maximum = 100.0;
    /// The current value ("value"), neither clamped nor compared with the range.
    double value = 0.0;
};
