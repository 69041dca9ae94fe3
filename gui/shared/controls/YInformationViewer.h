#pragma once

#include "gui/captions/YCaption.h"
#include "gui/controls/YControl.h"

class YButton;
class YTextViewer;

/// A dialog window that shows a long text in a `YTextViewer` ("viewer", sized to the text) above
/// either a row of "Ok" (modal value 1, the default) and "Cancel" (2) or one "Close" button (1).
/// The caller builds it, runs it modally and destroys it.
///
/// Headless: with a window system the window runs in the window layer's modal loop, where the
/// user's (or a test's injected) input answers it; when nobody gave it input, or there is no
/// window system, `YModalResponder` is asked for the modal result, which is 1 without a
/// responder. GUI thread only.
class YInformationViewer : public YControl
{
public:
    /// A window with the window id over owner's window (none for null or the window host), the
    /// title ("Information" when empty) and the caption; with withButtonRow the "Ok"/"Cancel" row,
    /// whose buttons show first and second instead of their words when those show something,
    /// else a "Close" button showing first likewise.
    YInformationViewer(YControl* owner, const YString& windowId, YSharedCaption caption, const YString& title,
                       bool withButtonRow, const YSharedCaption& first, const YSharedCaption& second);

    /// Runs the window: its modal result.
    int32_t ExecuteModal();

    const YString& GetTitle() const noexcept { return GetCaptionText(); }
    YTextViewer* GetViewer() const noexcept { return m_viewer; }
    /// The control the window is shown over, or null.
    YControl* GetOwnerControl() const noexcept { return m_owner; }
    /// The buttons in their order: "Ok" and "Cancel", or "Close" alone.
    int32_t GetButtonCount() const noexcept { return m_buttons[1] != nullptr ? 2 : 1; }
    YButton* GetButton(int32_t index) const noexcept { return m_buttons[index]; }

private:
    YControl* m_owner;
    YTextViewer* m_viewer = nullptr;
    YButton* m_buttons[2] = {nullptr, nullptr};
};
