#pragma once

#include "foundation/text/YString.h"
#include "gui/controls/YControlEventArgs.h"
#include "runtime/events/YEvent.h"

#include <cstdint>

class YMenu;
class YMeterSource;
class YTimeGraph;
struct YStoreContext;

/// What every meter shares: the display model of one meter source, read on the GUI thread. The
/// meter keeps the settings the user changes and saves (the maximum since reset shown instead of
/// the held peak) and fires its context event when one of its controls asks for the context menu.
/// The time graph the meter is added to owns it.
class YMeter : public YEventListener
{
public:
    /// The menu value of "Maximum value".
    static constexpr uint64_t kMaximumItem = 1000;

    YMeter() = default;
    YMeter(const YMeter&) = delete;
    YMeter& operator=(const YMeter&) = delete;
    ~YMeter() override = default;

    void SetMeterSource(YMeterSource* source) noexcept { m_source = source; }
    YMeterSource* GetMeterSource() const noexcept { return m_source; }

    /// Appends "Maximum value" (icon 93 while the maximum is shown, else 92) when there is a
    /// source.
    void AddMenuItems(YMenu& menu) const;
    /// The maximum item toggles the maximum display; other values are not the meter's.
    bool OnMenuCommand(uint64_t value) noexcept;
    /// "DisplayMaximum", written only when switched on.
    void StoreMeter(const YStoreContext& context);

    int32_t channelCount = 2;
    bool visible = true;
    bool visibleDefault = true;
    bool displayMaximum = false;
    bool displayMaximumDefault = false;
    /// Texts the meter's group sets for its own use.
    YString firstText;
    YString secondText;
    /// Fired by the meter's controls for the context menu.
    YEvent<YControlEventArgs> contextEvent;

protected:
    YMeterSource* m_source = nullptr;
};
