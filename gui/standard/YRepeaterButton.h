#pragma once

#include "gui/standard/YButton.h"
#include "runtime/events/YTimer.h"

#include <cstdint>

/// The button that clicks at once when pressed (mouse or Enter) and keeps clicking while held,
/// faster and faster: the first repeat after `initialPeriod`, then each period a tenth shorter
/// (whole milliseconds) down to `minimumPeriod`. A release only stops it; a relayout ends it.
/// The arrow buttons of switchers and tab strips are repeater buttons; registry tag
/// "repeaterbutton". GUI thread (its timer ticks there).
class YRepeaterButton : public YButton, public YTimer
{
public:
    /// A button showing caption; its owner connects the click event.
    YRepeaterButton(YControl* parent, const YString& id, const YSharedCaption& caption);
    ~YRepeaterButton() override;

    /// Arranges, then ends a repetition (the press state cleared).
    void Arrange() override;
    /// A click now, then the repetition from `initialPeriod`; true: drawn pressed.
    bool OnPress(YPoint position) override;
    void OnRelease(YPoint position) override;
    void OnKeyPress(YPoint position) override;
    void OnKeyRelease(YPoint position) override;
    /// A click at the pointer's position, then the next period.
    void OnTimer() override;

    /// Milliseconds until the next repeated click.
    int32_t GetCurrentPeriod() const noexcept { return m_currentPeriod; }

    int32_t minimumPeriod = 40;
    int32_t initialPeriod = 500;

private:
    void StartRepeating(YPoint position);

    int32_t m_currentPeriod = 500;
};
