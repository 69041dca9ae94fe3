#include "gui/controls/YControl.h"

YControl::YControl(YControl* parent, const YString& name) : m_parent(parent), m_name(name) {}

YControl::~YControl() = default;

void YControl::SetPluginEditor(bool editor) noexcept
{
    m_flags = editor ? (m_flags | kPluginEditor) : (m_flags & ~kPluginEditor);
}

void YControl::SetEnabled(bool enabled)
{
    m_flags = enabled ? (m_flags | kEnabled) : (m_flags & ~kEnabled);
    // A buddy pointing back at this control must not recurse.
    if (m_buddy != nullptr && m_buddy != this && m_buddy->IsEnabled() != enabled)
        m_buddy->SetEnabled(enabled);
}

void YControl::SetVisible(bool visible)
{
    m_flags = visible ? (m_flags | kVisible) : (m_flags & ~kVisible);
    if (m_buddy != nullptr && m_buddy != this && m_buddy->IsVisible() != visible)
        m_buddy->SetVisible(visible);
}

void YControl::SetChecked(bool checked) noexcept
{
    m_state = static_cast<uint8_t>(checked ? (m_state | kChecked) : (m_state & ~kChecked));
}

void YControl::SetSize(int32_t width, int32_t height)
{
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    OnSizeChanged();
}

void YControl::SetMinimumSize(int32_t width, int32_t height) noexcept
{
    m_minimumWidth = width;
    m_minimumHeight = height;
}

void YControl::SetSizeLocked(bool locked) noexcept
{
    m_flags = locked ? (m_flags | kSizeLocked) : (m_flags & ~kSizeLocked);
}
