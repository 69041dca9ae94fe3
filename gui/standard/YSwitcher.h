#pragma once

#include "gui/standard/YValueControl.h"

class YRepeaterButton;

/// The value control for a small set of values (a mode, a filter type): it shows the value's text
/// and steps to the previous or next value with two small arrow buttons (they repeat while held),
/// the wheel and the Up and Down keys; a click on the text opens the item chooser. Stepping past
/// either end changes nothing and tells nothing. Registry tag "switcher". GUI thread.
class YSwitcher : public YValueControl
{
public:
    static constexpr int32_t kTypeSwitcher = 18;

    /// A switcher of value (owned as asked), with its "Right" and "Left" buttons when asked.
    YSwitcher(YControl* parent, const YString& id, YValue* value, bool ownsValue, bool withButtons);

    /// Grows in width only.
    int32_t GetResizeMode() override { return 1; }
    int32_t OnEvent(YControlEvent& event) override;
    /// "link" while a value is bound.
    int32_t GetCursor(int32_t x, int32_t y) override;
    /// The control's help, then "Switcher", its description and its usage lines.
    void GetHelpInfo(YHelpRecord& help) override;

    /// One value forward / back; the change event when it moved.
    void OnRightClicked(YControlEventArgs& args);
    void OnLeftClicked(YControlEventArgs& args);

    YRepeaterButton* GetRightButton() const noexcept { return m_right; }
    YRepeaterButton* GetLeftButton() const noexcept { return m_left; }

private:
    /// One increment at level 0; `Actualise` and the change event when it moved.
    void Step(int32_t n);

    YRepeaterButton* m_right = nullptr;
    YRepeaterButton* m_left = nullptr;
};
