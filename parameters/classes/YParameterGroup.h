#pragma once

#include "parameters/base/YParameter.h"

#include <cstdint>

/// The object that heads a tab set in a plug-in's parameter list: a header that gathers the
/// panels after it into tabs, never a host parameter and without a value of its own. With an id
/// it stores the index of its selected tab under the id followed by "Tab"; the id "~" stores
/// nothing. Effect modules derive the groups of their repeated units from it.
class YParameterGroup : public YParameter
{
public:
    /// The kind code of tab groups.
    static constexpr int32_t kTypeGroup = 8;

    YParameterGroup();
    ~YParameterGroup() override;

    /// Names the group and registers it with the owner as a header that is never published.
    void InitGroup(YParameterOwner* owner, const YString& name, const YString& id, const YString& help);

    int32_t GetType() const override;
    /// The value is what processing reads: a set-up has nothing to synchronise (final, so its
    /// pass over the parameters costs one call).
    void SyncApplied() final {}
    void ResetRamp() final {}
    void SyncForSetup() final {}
    /// Saves or loads the selected tab under the storage name followed by "Tab" (short form when
    /// saving, the context's key form when loading), not in preset documents; the first tab is
    /// written only by a generic store, and an absent key loads as the first tab.
    void Store(const YStoreContext& context, bool generic) override;

    int32_t GetSelectedTab() const noexcept { return m_selectedTab; }
    void SetSelectedTab(int32_t tab) noexcept { m_selectedTab = tab < 0 ? 0 : tab; }

    /// The tab set's layout flags and layout value, which the editor reads when it lays the tabs
    /// out.
    uint8_t GetTabSetFlags() const noexcept { return m_tabSetFlags; }
    int32_t GetTabSetLayout() const noexcept { return m_tabSetLayout; }
    void SetTabSetLayout(uint8_t flags, int32_t layout) noexcept
    {
        m_tabSetFlags = flags;
        m_tabSetLayout = layout;
    }

private:
    int32_t m_selectedTab = 0;
    uint8_t m_tabSetFlags = 0;
    int32_t m_tabSetLayout = 0;
};
