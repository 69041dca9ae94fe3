// Drag and drop of text between controls: one drag at a time for all windows, its state in
// `YWindows`.
#include "gui/controls/YControl.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "gui/controls/YControlEvent.h"
#include "gui/windows/YWindows.h"

// The base answer climbs through the parents until an override takes the text. At the root it is
// false, which `UpdateCursor` shows as the refusing cursor.
bool YControl::OnDragOver(YControl& source, const YString& text, YPoint point)
{
    // `IsRoot` is tested first, so the question does not leave the window.
    YControl* const parent = IsRoot() ? nullptr : GetParent();
    return parent != nullptr && parent->OnDragOver(source, text, point);
}

bool YControl::OnDrop(YControl& source, const YString& text, YPoint point)
{
    YControl* const parent = IsRoot() ? nullptr : GetParent();
    return parent != nullptr && parent->OnDrop(source, text, point);
}

void YControl::OnDragFinished(YControl*, const YString&, YPoint, bool) {}

void YControl::StartDragDrop(const YString& text)
{
    try
    {
        YWindows* const windows = YWindows::Get();
        if (windows == nullptr)
            return;
        windows->dragText = text;
        windows->dragSource = this;
        // From now on the mouse events follow the pointer through normal hit testing.
        ReleaseMouseCapture();
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        YCatchAll::Report("YControl::StartDragDrop");
    }
}

void YControl::FinishDragDrop(const YControlEvent& event)
{
    try
    {
        YWindows* const windows = YWindows::Get();
        if (windows == nullptr)
            return;
        YControl* const source = windows->dragSource;
        // Cleared before the handlers run, so a drag that one of them starts is not wiped
        // afterwards.
        windows->dragSource = nullptr;
        if (source != nullptr)
        {
            // A release at window x 120 over a control at window x 100 gives 20.
            const YPoint point{event.x - GetWindowX(), event.y - GetWindowY()};
            // Held locally, so both handlers get the same text even if one starts a new drag.
            const YString text = windows->dragText;
            const bool accepted = OnDrop(*source, text, point);
            source->OnDragFinished(this, text, point, accepted);
            // The release went to the drop target, so the source's pressed state and capture are
            // ended here.
            source->SetFlag(YControlFlag::LeftPressed, false);
            source->ReleaseMouseCapture();
            source->Invalidate();
        }
        // Runs even when no drag was in progress.
        SetFlag(YControlFlag::LeftPressed, false);
        ReleaseMouseCapture();
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        YCatchAll::Report("YControl::FinishDragDrop");
    }
}
