#pragma once

#include "gui/standard/YStatic.h"

/// The caption control between `YStatic` and the buttons: two events of its own, the reset event
/// (run at once after the control's state was reset) and the notify event (run by `Notify`).
class YButtonBase : public YStatic
{
public:
    /// A control under parent with a new, cleared caption.
    YButtonBase(YControl* parent, const YString& id);
    ~YButtonBase() override;

    /// Runs the reset event with the control.
    void OnResetState() override;
    /// Runs the notify event with the control and the value (in the argument's code).
    void Notify(int32_t value);

    YEvent<YControlEventArgs>& GetResetEvent() noexcept { return m_resetEvent; }
    YEvent<YControlEventArgs>& GetNotifyEvent() noexcept { return m_notifyEvent; }

private:
    YEvent<YControlEventArgs> m_resetEvent;
    YEvent<YControlEventArgs> m_notifyEvent;
};
