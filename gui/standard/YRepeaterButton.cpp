#include "gui/standard/YRepeaterButton.h"

#include <algorithm>

YRepeaterButton::YRepeaterButton(YControl* parent, const YString& id, const YSharedCaption& caption)
    : YButton(parent, id, caption)
{
}

YRepeaterButton::~YRepeaterButton()
{
    Stop();
}

void YRepeaterButton::Arrange()
{
    // The button's arrange clears its press and Enter states.
    YButton::Arrange();
    Stop();
}

void YRepeaterButton::StartRepeating(YPoint position)
{
    Click(position);
    m_currentPeriod = initialPeriod;
    Stop();
    Start(static_cast<uint32_t>(std::max(m_currentPeriod, 1)));
}

bool YRepeaterButton::OnPress(YPoint position)
{
    StartRepeating(position);
    return true;
}

void YRepeaterButton::OnKeyPress(YPoint position)
{
    StartRepeating(position);
}

void YRepeaterButton::OnRelease(YPoint)
{
    Stop();
}

void YRepeaterButton::OnKeyRelease(YPoint)
{
    Stop();
}

void YRepeaterButton::OnTimer()
{
    // The click is where the pointer is now, over the button or not.
    YPoint position{0, 0};
    GetMousePosition(position);
    Click(position);
    m_currentPeriod = std::max(minimumPeriod, static_cast<int32_t>(m_currentPeriod * 0.9));
    Start(static_cast<uint32_t>(std::max(m_currentPeriod, 1)));
}
