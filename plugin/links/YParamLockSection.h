#pragma once

#include "modulation/links/YPluginSectionBase.h"

#include <cstdint>

class YXMLNode;
struct YStoreContext;

/// The plug-in's parameter-lock list: a link owner whose links drive nothing but name the
/// parameters that keep their values when the plug-in's settings are loaded. While the section is
/// enabled, `Begin` captures the listed parameters' values into their links before a settings load
/// and `End` writes them back after it; nested loads capture once and restore once.
///
/// Threads: `Begin`, `End` and the stores run on the thread that loads settings (the host's main
/// thread), their walks under the section lock.
class YParamLockSection : public YPluginSectionBase
{
public:
    /// An empty, disabled section of the plug-in (not owned).
    explicit YParamLockSection(YParameterLinkHost* plugin);
    ~YParamLockSection() override;

    /// Deletes every link, clears Enabled and suspended.
    void Clear() override;

    /// Saves or loads "Enabled" and one child "Parameter" per link; a load clears suspended. An
    /// expression that does not parse ends the load with its `YException`.
    void Store(const YStoreContext& context);
    /// Before a settings load: at the outermost call of an enabled section, every link's Value
    /// := its target's normalised value (0 without a target).
    void Begin();
    /// After a settings load: at the outermost call, when the section was enabled at the outermost
    /// `Begin`, every enabled link with a target gives it back its Value.
    void End();

    bool IsEnabled() const noexcept { return m_enabled != 0; }
    void SetEnabled(bool on) noexcept { m_enabled = on ? 1 : 0; }
    int32_t GetLockDepth() const noexcept { return m_lockDepth; }

private:
    int32_t m_lockDepth = 0;
    uint8_t m_enabled = 0;
    uint8_t m_active = 0;
};
