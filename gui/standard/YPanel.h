#pragma once

#include "gui/controls/YControl.h"

/// A panel of a description: framed ("panel", control type "panel") or a bare container
/// ("container", control type "empty", using its parent's help). Its change event runs with it
/// when it is collapsed or expanded.
class YPanel : public YControl
{
public:
    YPanel(YControl* parent, const YString& id, bool framed);
    /// Posts the change event with the panel.
    void OnCollapse() override;
};
