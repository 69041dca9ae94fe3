/*
 * Sets up a panel that is no tab stop and, when unframed, uses its parent's help; collapsing is
 * reported through a posted change event.
 */
#include "gui/standard/YPanel.h"

namespace
{

constexpr int32_t kTypePanel = 3;

} // namespace

YPanel::YPanel(YControl* parent, const YString& id, bool framed) : YControl(parent, id)
{
    SetFlag(YControlFlag::TabStop, false);
    SetControlType(framed ? kTypePanel : kTypeEmpty);
    if (!framed)
        SetFlag(YControlFlag::UseParentHelp, true);
}

void YPanel::OnCollapse()
{
    YControlEventArgs args;
    args.control = this;
    GetEvent(kChange).PostEvent(args);
}
