#pragma once

#include "foundation/text/YString.h"
#include "parameters/values/YBoundControl.h"

#include <cstdint>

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

private:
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
