#pragma once

#include "gui/controls/YAttachmentTable.h"
#include "gui/controls/YControl.h"

#include <cstdint>

class YCaptionPanelHolder;
class YTexturedCaption;

/// The title spacer of a caption panel: an empty control as wide as the window's caption text
/// (in the caption's font) plus 8; the caption text is painted over its rectangle.
class YCaptionSpacer : public YControl
{
public:
    YCaptionSpacer(YControl* panel, YControl& window, YTexturedCaption& caption);
    void GetMinimalSize(int32_t& width, int32_t& height) override;

private:
    YControl& m_window;
    YTexturedCaption& m_caption;
};

/// The panel laid across a window's caption band: an empty overlay control whose state is not
/// saved, holding the title spacer; its minimal width includes the caption's side insets.
class YCaptionPanel : public YControl
{
public:
    YCaptionPanel(YControl& window, YTexturedCaption& caption);
    /// Tells its holder that it is gone (the window deletes its children before its attachments).
    ~YCaptionPanel() override;
    void AdjustMinimalSize(int32_t& width, int32_t& height) override;
    /// A left double click fires the panel's double-click event at once (bound to
    /// `OnCaptionDoubleClick`) and counts as handled; other events go to the control.
    int32_t OnEvent(YControlEvent& event) override;
    /// The window (the panel's parent) collapses or expands when it is collapsable; otherwise a
    /// top-level window takes its size again from its recomputed minimal size and is laid out.
    void OnCaptionDoubleClick(YControlEventArgs& args);

    YTexturedCaption& caption;
    YCaptionSpacer* spacer = nullptr;
    YCaptionPanelHolder* holder = nullptr;
};

/// What the style attaches to a top-level window under "CCDE" (owned): its caption panel, which it
/// deletes unless the window deleted it first with its children.
class YCaptionPanelHolder : public YAttachedObject
{
public:
    /// The attachment tag "CCDE" and its home place.
    static constexpr int32_t kTag = 'C' | 'C' << 8 | 'D' << 16 | 'E' << 24;
    static constexpr int32_t kHome = 0;

    ~YCaptionPanelHolder() override;
    /// The window's holder, or null.
    static YCaptionPanelHolder* Find(const YControl& window);
    /// The window's caption panel, or null.
    static YCaptionPanel* FindPanel(const YControl& window);

    YCaptionPanel* panel = nullptr;
    int32_t buttonCount = 0;
};
