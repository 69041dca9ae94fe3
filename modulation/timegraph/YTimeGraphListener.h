#pragma once

#include "modulation/timegraph/YTimeGraphParticipant.h"

#include <cstdint>

struct YStoreContext;

/// A listener of a time graph: works on the history in static mode; its settings are stored in an
/// element named after the object it is bound to, followed by "T".
class YTimeGraphListener : public YTimeGraphParticipant
{
public:
    /// Stores or loads the listener's settings on the context's element.
    virtual void Store(const YStoreContext& context) = 0;
    /// Brings the listener up to date. Main thread.
    virtual void Update() = 0;

    /// The switch and the two settings go back to their defaults (a load without its element).
    void RestoreDefaults() noexcept
    {
        m_enabled = m_enabledDefault;
        m_settings[0] = m_settingDefaults[0];
        m_settings[1] = m_settingDefaults[1];
    }

    /// The name of the object the listener is bound to; its element is this followed by "T".
    YString m_boundName;
    bool m_enabledDefault = true;
    int32_t m_settings[2] = {0, 0};
    int32_t m_settingDefaults[2] = {0, 0};
};
