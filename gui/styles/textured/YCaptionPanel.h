#pragma once

#include "gui/controls/YAttachmentTable.h"
#include "gui/controls/YControl.h"

#include <cstdint>

class YButton;
class YCaptionPanelHolder;
class YTexturedCaption;
class YToolbarButton;

/// The title spacer of a caption panel: an empty control as wide as the window's caption text
/// (in the caption's font; the window's caption object, when it holds one, measured as the title
/// paints it) plus 8; the caption text is painted over its rectangle.
class YCaptionSpacer : public YControl
{
public:
    YCaptionSpacer(YControl* panel, YControl& window, YTexturedCaption& caption);
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    /// The right click on the title: the window's screenshot or control-structure shortcut
    /// (`OnCaptionTitleClick`).
    void OnTitleRightClick(YControlEventArgs& args);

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
    /// A left double click fires the panel's change event at once (bound to
    /// `OnCaptionDoubleClick`) and counts as handled; other events go to the control. The
    /// double-click event the routing posts afterwards has no listener, so one double click acts
    /// once.
    int32_t OnEvent(YControlEvent& event) override;
    /// The window (the panel's parent) collapses or expands when it is collapsable; otherwise a
    /// top-level window that offers its maximize button and is resizable both ways toggles
    /// maximized, and one that does not, or with Ctrl held, is restored, takes its size again
    /// from its recomputed minimal size and is laid out.
    void OnCaptionDoubleClick(YControlEventArgs& args);
    /// The click handlers of the standard frame buttons, acting on the window: toggle collapsed,
    /// minimize the window chain, toggle maximized, ask to close.
    void OnCollapseButton(YControlEventArgs& args);
    void OnMinimizeButton(YControlEventArgs& args);
    void OnMaximizeButton(YControlEventArgs& args);
    void OnCloseButton(YControlEventArgs& args);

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

    /// The frame flags of the standard buttons a window offers (on by default; the maximize and
    /// collapse bits are the control's own).
    static constexpr uint8_t kCloseFlag = 0x01, kMaximizeFlag = 0x02, kMinimizeFlag = 0x04, kCollapseFlag = 0x10;

    YCaptionPanel* panel = nullptr;
    /// The standard buttons, children of the panel; null until first shown.
    YButton* collapse = nullptr;
    YButton* minimize = nullptr;
    YButton* maximize = nullptr;
    YButton* close = nullptr;
    int32_t buttonCount = 0;
};

/// What the style attaches (owned) under "CSBC" to each caption-bar entry of a window it made a
/// caption button for: that button and the gap control before it, both children of the caption
/// panel. The button carries the entry (borrowed) under "CCBI".
class YCaptionButtonLink : public YAttachedObject
{
public:
    static constexpr int32_t kTag = 'C' | 'S' << 8 | 'B' << 16 | 'C' << 24;
    static constexpr int32_t kHome = 0;
    /// The tag of the entry on its button.
    static constexpr int32_t kEntryTag = 'C' | 'C' << 8 | 'B' << 16 | 'I' << 24;

    /// The entry's link, or null.
    static YCaptionButtonLink* Find(const YToolbarButton& entry);

    YButton* button = nullptr;
    YControl* gap = nullptr;
};
