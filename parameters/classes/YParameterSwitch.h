#pragma once

#include "foundation/text/YHashedName.h"
#include "parameters/base/YParameter.h"
#include "parameters/values/YValueReference.h"

#include <cstdint>
#include <memory>

class YPresetManager;

/// The on/off switch parameter, which also serves as the marker of a panel group in the host
/// list. A switch that shows its state stores it and drives its control's checked state; a panel
/// marker may store its panel's collapse state and carry the panel's preset manager.
class YParameterSwitch : public YParameter
{
public:
    /// Panel flag bits.
    static constexpr uint8_t kPanelCollapsible = 0x4;      ///< collapse state stored
    static constexpr uint8_t kPanelCollapsedDefault = 0x8; ///< collapsed by default
    /// Switch flag bits.
    static constexpr uint8_t kOpenGroup = 0x4;   ///< a marker that does not end a stored panel group
    static constexpr uint8_t kGroupEnd = 0x8;    ///< end marker of a group in the host list
    static constexpr uint8_t kShowsState = 0x10; ///< stored; drives the control's checked state
    static constexpr uint8_t kArgument = 0x20;   ///< set from the initialisation argument
    /// The collapsed state.
    static constexpr uint8_t kCollapsed = 0xFF;
    /// Layout marks of a panel, which the editor reads when it lays the panel out. A and F are
    /// given by the panel initialisation.
    static constexpr uint8_t kLayoutA = 0x01;
    static constexpr uint8_t kLayoutB = 0x02;
    static constexpr uint8_t kLayoutC = 0x04;
    static constexpr uint8_t kLayoutD = 0x08;
    static constexpr uint8_t kLayoutE = 0x10;
    static constexpr uint8_t kLayoutF = 0x20;

    YParameterSwitch();
    ~YParameterSwitch() override;

    /// A switch that shows its state: names, immediate flag, state and default := value.
    void Init(YParameterOwner* owner, const YString& name, const YString& id, const YString& help, bool argument,
              bool value);
    /// A panel marker: as `Init` with the state off, without showing a state, never published.
    void InitMarker(YParameterOwner* owner, const YString& name, const YString& id, const YString& help, bool argument);

    int32_t GetType() const override;
    /// The value is what processing reads: a set-up has nothing to synchronise (final, so its
    /// pass over the parameters costs one call).
    void SyncApplied() final {}
    void ResetRamp() final {}
    void SyncForSetup() final {}
    bool SetNormalized(double normalized) override;
    double GetAppliedNormalized() const override;
    double GetNormalized() const override;
    double GetDefaultNormalized() const override;
    int32_t GetStepCount() const override;
    void UpdateAttached() override;
    YString GetDisplayText() const override;
    YString FormatNormalized(double normalized) const override;
    /// 0 for "Off" (the text the switch shows when off), "0" and "false" in any case, else 1.
    double ParseNormalized(const YString& text) const override;
    void Store(const YStoreContext& context, bool generic) override;
    /// The state as one attribute of a settings element: saving writes it (as an 8-bit integer)
    /// only when it and defaultValue differ as truth values; loading reads the attribute as a
    /// truth value, or takes defaultValue when it is absent. No change event runs.
    void StoreValue(const YStoreContext& context, const YHashedName& key, bool defaultValue);
    void DetachControl() override;
    void UpdateControl() override;
    void RefreshControl() override;

    /// True when the switch is on.
    bool IsOn() const noexcept { return m_value.Get() != 0; }
    YValueReference<uint8_t>& Reference() noexcept { return m_value; }
    uint8_t GetDefault() const noexcept { return m_default; }
    uint8_t GetPanelFlags() const noexcept { return m_panelFlags; }
    void SetPanelFlags(uint8_t flags) noexcept { m_panelFlags = flags; }
    uint8_t GetSwitchFlags() const noexcept { return m_switchFlags; }
    void SetSwitchFlags(uint8_t flags) noexcept { m_switchFlags = flags; }
    uint8_t GetLayoutMarks() const noexcept { return m_layoutMarks; }
    /// Sets (on) or clears the given layout marks.
    void SetLayoutMarks(uint8_t marks, bool on) noexcept
    {
        m_layoutMarks = static_cast<uint8_t>(on ? (m_layoutMarks | marks) : (m_layoutMarks & ~marks));
    }
    uint8_t GetCollapsed() const noexcept { return m_collapsed; }
    void SetCollapsed(uint8_t collapsed) noexcept { m_collapsed = collapsed; }

    /// The preset manager of the panel this marker opens (owned), or null.
    YPresetManager* GetPanelPresetManager() const noexcept { return m_panelPresetManager.get(); }
    void SetPanelPresetManager(std::unique_ptr<YPresetManager> manager) noexcept;
    /// Random settings for the panel: its preset manager mixes presets of its type
    /// (`YPresetManager::Randomize`); nothing without one. GUI thread.
    void Randomize() override;
    /// The panel's second editor control (not owned), or null.
    YBoundControl* GetPanelControl() const noexcept { return m_panelControl; }
    void SetPanelControl(YBoundControl* control) noexcept { m_panelControl = control; }

private:
    void InitCommon(YParameterOwner* owner, const YString& name, const YString& id, const YString& help);

    YValueReference<uint8_t> m_value;
    uint8_t m_default = 0;
    uint8_t m_panelFlags = 0;
    uint8_t m_switchFlags = 0;
    uint8_t m_collapsed = 0;
    uint8_t m_layoutMarks = kLayoutA;
    std::unique_ptr<YPresetManager> m_panelPresetManager;
    YBoundControl* m_panelControl = nullptr;
};
