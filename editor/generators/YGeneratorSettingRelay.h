#pragma once

#include "generators/generator/YSignalGenerator.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YControlEventArgs.h"
#include "gui/shared/graphs/YGraph.h"
#include "runtime/events/YEventListener.h"

#include <cstdint>
#include <memory>
#include <vector>

/// Passes a control's edits on to the change event of one generator setting, in the mode of the
/// edit (a posted change is posted on), so that the other listeners of the generator hear of it.
/// A graph's edits of an indexed setting pass on with the entry the graph changed. The owner
/// keeps the relays of its controls. GUI thread.
class YGeneratorSettingRelay : public YEventListener
{
public:
    YGeneratorSettingRelay(YSignalGenerator& generator, YGeneratorSetting setting, int32_t index) noexcept
        : m_generator(generator), m_setting(setting), m_index(index)
    {
    }

    /// Relays the control's change events to the setting's event; the relay is kept in relays.
    static void Connect(std::vector<std::unique_ptr<YGeneratorSettingRelay>>& relays, YControl& control,
                        YSignalGenerator& generator, YGeneratorSetting setting, int32_t index = -1)
    {
        relays.push_back(std::make_unique<YGeneratorSettingRelay>(generator, setting, index));
        control.GetEvent(YControl::kChange).AddListener(relays.back().get(), &YGeneratorSettingRelay::OnChange);
    }
    /// Relays a graph's changed events to the setting's event, with the graph's index as the entry.
    static void Connect(std::vector<std::unique_ptr<YGeneratorSettingRelay>>& relays,
                        YEvent<YGraphChangedArgs>& changed, YSignalGenerator& generator, YGeneratorSetting setting)
    {
        relays.push_back(std::make_unique<YGeneratorSettingRelay>(generator, setting, -1));
        changed.AddListener(relays.back().get(), &YGeneratorSettingRelay::OnGraphChange);
    }

private:
    void OnChange(const YControlEventArgs& args) { m_generator.SettingChanged(m_setting, m_index, args.queue); }
    void OnGraphChange(const YGraphChangedArgs& args)
    {
        m_generator.SettingChanged(m_setting, args.index, args.queue);
    }

    YSignalGenerator& m_generator;
    YGeneratorSetting m_setting;
    int32_t m_index;
};
