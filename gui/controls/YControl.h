#pragma once

#include "foundation/core/YColor.h"
#include "foundation/text/YString.h"
#include "graphics/raster/YPoint.h"
#include "gui/controls/YAttachmentTable.h"
#include "parameters/values/YBoundControl.h"

#include <cstdint>

class YDrawer;
class YStringArray;
class YStyle;
struct YControlEvent;

/// Node of the control tree and base of every window and control of the editor. This headless form
/// keeps what value objects and parameters use: the parent, the name, the enabled and visible
/// flags, the checked state and the buddy control that follows enabling and showing.
class YControl : public YBoundControl
{
public:
    /// Flag bit: the control is enabled.
    static constexpr uint32_t kEnabled = 0x1;
    /// Flag bit: the control is visible.
    static constexpr uint32_t kVisible = 0x2;
    /// Flag bit: the control is the plug-in editor window.
    static constexpr uint32_t kPluginEditor = 0x4;
    /// Flag bit: the window keeps its size when its content asks for another one.
    static constexpr uint32_t kSizeLocked = 0x8;
    /// State bit: the control shows its checked state.
    static constexpr uint8_t kChecked = 0x2;

    /// A control under parent (null for a top-level window), enabled and visible.
    YControl(YControl* parent, const YString& name);
    ~YControl() override;

    YControl(const YControl&) = delete;
    YControl& operator=(const YControl&) = delete;

    /// The parent control; null for a top-level window.
    YControl* GetParent() const noexcept { return m_parent; }
    /// The control's name.
    const YString& GetName() const noexcept { return m_name; }
    /// The flag word (kEnabled, kVisible, kPluginEditor).
    uint32_t GetFlags() const noexcept { return m_flags; }
    /// Sets or clears the plug-in-editor flag.
    void SetPluginEditor(bool editor) noexcept;

    /// Sets the enabled flag; the buddy control follows.
    void SetEnabled(bool enabled) override;
    /// True when the control is enabled.
    bool IsEnabled() const noexcept { return (m_flags & kEnabled) != 0; }
    /// Sets the visible flag; the buddy control follows.
    void SetVisible(bool visible) override;
    /// True when the control is visible.
    bool IsVisible() const noexcept override { return (m_flags & kVisible) != 0; }

    /// Sets or clears the checked bit of the state byte.
    void SetChecked(bool checked) noexcept override;
    /// True when the checked bit of the state byte is set.
    bool IsChecked() const noexcept { return (m_state & kChecked) != 0; }
    /// The state byte.
    uint8_t GetState() const noexcept { return m_state; }

    /// The control that follows this one's enabled and visible flags, or null. Not owned.
    void SetBuddy(YControl* buddy) noexcept { m_buddy = buddy; }
    YControl* GetBuddy() const noexcept { return m_buddy; }

    /// Called after the control's size changed; windows that lay out their children override it.
    virtual void OnSizeChanged() {}
    /// Draws the control again with what it shows now; nothing in the headless base.
    void Repaint() override {}
    /// Tells the window that the object it shows changed, so that it reads it again; nothing in
    /// the headless base.
    void OnNotify() override {}

    /// The size in pixels; SetSize notifies OnSizeChanged when it changes.
    int32_t GetWidth() const noexcept override { return m_width; }
    int32_t GetHeight() const noexcept override { return m_height; }
    void SetSize(int32_t width, int32_t height);
    /// The smallest size a window may be given (0 by 0 unless set).
    int32_t GetMinimumWidth() const noexcept { return m_minimumWidth; }
    int32_t GetMinimumHeight() const noexcept { return m_minimumHeight; }
    void SetMinimumSize(int32_t width, int32_t height) noexcept;
    /// Sets or clears the size-locked flag.
    void SetSizeLocked(bool locked) noexcept;
    bool IsSizeLocked() const noexcept { return (m_flags & kSizeLocked) != 0; }
    /// The GUI scale factor of the control's style (1 unless set): stored sizes are in unscaled
    /// units and multiplied by it to give pixels.
    double GetStyleScale() const noexcept { return m_styleScale; }
    void SetStyleScale(double scale) noexcept { m_styleScale = scale; }

    // --- What the window system uses (least forms until the control tree has its own) ---------
    /// Window flags of a root.
    static constexpr uint32_t kOpenedWindow = 0x100;    ///< opened as a dialog or popup
    static constexpr uint32_t kPopupWindow = 0x200;     ///< a popup of another window
    static constexpr uint32_t kAcceptsFiles = 0x400;    ///< the control or a descendant takes dropped files
    static constexpr uint32_t kInputWhenInactive = 0x800; ///< takes mouse input while its window is inactive
    static constexpr uint32_t kEmbedded = 0x1000;       ///< a child of a native parent window

    /// The tagged places where other subsystems keep objects for the control (the window system
    /// its window record under "W3WD", home place 7).
    YAttachmentTable<16>& Attachments() noexcept { return m_attachments; }
    const YAttachmentTable<16>& Attachments() const noexcept { return m_attachments; }
    /// Sets or clears window flags (the k... bits above).
    void SetWindowFlag(uint32_t flag, bool on) noexcept { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }
    bool HasWindowFlag(uint32_t flag) const noexcept { return (m_flags & flag) != 0; }
    /// The top control of the tree; a root is its own.
    YControl* GetRoot() noexcept;
    const YControl* GetRoot() const noexcept;
    bool IsRoot() const noexcept { return m_parent == nullptr; }
    /// The caption text, also the title of a root's system window.
    const YString& GetCaptionText() const noexcept { return m_captionText; }
    void SetCaptionText(const YString& text) { m_captionText = text; }
    /// The result of a modal run; 0 while it runs.
    int32_t GetModalResult() const noexcept { return m_modalResult; }
    void SetModalResult(int32_t result) noexcept { m_modalResult = result; }
    /// The largest size a window may be given (INT32_MAX each unless set).
    int32_t GetMaximumWidth() const noexcept { return m_maximumWidth; }
    int32_t GetMaximumHeight() const noexcept { return m_maximumHeight; }
    void SetMaximumSize(int32_t width, int32_t height) noexcept;
    /// The control type (0 "empty" to 24 "menubar"; 4 "control" by default) and caption type (0
    /// none, 1 small, 2 normal, 3 large).
    int32_t GetControlType() const noexcept { return m_controlType; }
    void SetControlType(int32_t type) noexcept { m_controlType = type; }
    int32_t GetCaptionType() const noexcept { return m_captionType; }
    void SetCaptionType(int32_t type) noexcept { m_captionType = type; }
    /// Whether the style's upper-case setting applies to the control's texts (on by default).
    bool IsUpperCaseAllowed() const noexcept { return m_upperCaseAllowed; }
    void SetUpperCaseAllowed(bool allowed) noexcept { m_upperCaseAllowed = allowed; }
    /// The paint flag telling the control's painters to use inverted colours (off by default).
    bool HasInvertedColors() const noexcept { return m_invertedColors; }
    void SetInvertedColors(bool inverted) noexcept { m_invertedColors = inverted; }
    /// The tint colour of the control (0x808080 by default); alpha 0 means none.
    YColor GetColorize() const noexcept { return m_colorize; }
    void SetColorize(YColor colour) noexcept { m_colorize = colour; }
    /// The root's own style, else null (the module's style).
    YStyle* GetStyle() const noexcept;
    void SetStyle(YStyle* style) noexcept { m_style = style; }

    /// Routes an input event through this control; non-zero when it was used. This form hands it
    /// to the control's own handling.
    int32_t ProcessEvent(YControlEvent& event);
    /// The control's own handling (`OnEvent`); when nothing used the event and passToRoot is set,
    /// the root's `ProcessEvent`.
    int32_t HandleEvent(YControlEvent& event, bool passToRoot);
    /// The control's event handler; 0 (not used) here.
    virtual int32_t OnEvent(YControlEvent& event);
    /// The deepest control under a window point: this control when the point lies in its size.
    YControl* FindDeepestChildAt(YPoint point, bool visibleOnly);
    /// False while another window is modal; always true here.
    bool IsInputAllowed() const noexcept { return true; }
    /// After a click, focuses the focusable control under the cursor; nothing here.
    void UpdateKeyboardFocusOnMouse() {}
    /// Closes the window's popup chain and gives the activation back; nothing here.
    void ReturnActivation() {}
    /// The mouse position in client pixels of the root's window ((0, 0) without one).
    void GetMousePosition(YPoint& out) const;
    /// The buttons and modifier keys (0 without a system window).
    uint8_t GetModifierKeys() const;
    /// Moves the mouse pointer to the point of the control; returns the point on success, else
    /// the fallback.
    YPoint WarpMouse(YPoint point, YPoint fallback, bool refuse);
    /// The mouse left the window: a mouse-leave event with the current position and buttons.
    void MouseLeave();
    /// The capture was lost: a mouse-leave event with the current position and buttons.
    void ReleaseHover();
    /// Hands dropped files to the control under the cursor that takes them; true when one did.
    bool DispatchDroppedFiles(const YStringArray& files);
    /// Receives dropped files; forwards them to the parent, false at the root.
    virtual bool AcceptFiles(const YStringArray& files);
    /// The system's new client size of a top-level window, never below its minimal size.
    void OnSystemResize(int32_t width, int32_t height);
    /// The window's scale changed: its size follows new / old.
    void Rescale(double oldScale, double newScale);
    /// Hides the system windows of the control and its owned windows.
    void HideSubtreeWindows();
    /// Paints the window through its drawer (`Paint`), when it has dirty parts.
    void PerformPaintDispatch();
    /// Marks the whole window dirty.
    void MarkWholeDirty() noexcept { m_wholeDirty = true; }
    bool IsWholeDirty() const noexcept { return m_wholeDirty; }
    /// Paints the control's content; nothing here.
    virtual void Paint(YDrawer& drawer);
    /// When the window is shown, invalidates it and paints it at once.
    void RepaintNow();

private:
    YAttachmentTable<16> m_attachments;
    YString m_captionText;
    int32_t m_modalResult = 0;
    int32_t m_maximumWidth = INT32_MAX;
    int32_t m_maximumHeight = INT32_MAX;
    YStyle* m_style = nullptr;
    int32_t m_controlType = 4;
    int32_t m_captionType = 0;
    bool m_upperCaseAllowed = true;
    bool m_invertedColors = false;
    YColor m_colorize = YColor(0xFF808080);
    bool m_wholeDirty = true;
    YControl* m_parent;
    YControl* m_buddy = nullptr;
    YString m_name;
    uint32_t m_flags = kEnabled | kVisible;
    uint8_t m_state = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_minimumWidth = 0;
    int32_t m_minimumHeight = 0;
    double m_styleScale = 1.0;
};
