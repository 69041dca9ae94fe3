#pragma once

#include "parameters/classes/YParameterDouble.h"
#include "parameters/classes/YParameterSwitch.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <memory>
#include <vector>

/// A plug-in of the tests whose host list holds only the parameters a test gives it.
class YListPlugin : public YTestPlugin
{
public:
    /// Adds a real-valued parameter over 0..1 named name; host-visible as asked.
    YParameterDouble& AddDouble(const char* name, bool hostVisible = true)
    {
        auto p = std::make_unique<YParameterDouble>();
        p->Init(nullptr, YString(name), YString(), YString());
        p->SetFlag(YParameterBase::kHostVisible, hostVisible);
        YParameterDouble& ref = *p;
        m_list.Add(p.get());
        m_owned.push_back(std::move(p));
        return ref;
    }

    /// Adds a host-visible on/off switch named name, off at first.
    YParameterSwitch& AddSwitch(const char* name)
    {
        auto p = std::make_unique<YParameterSwitch>();
        p->Init(nullptr, YString(name), YString(), YString(), false, false);
        p->SetFlag(YParameterBase::kHostVisible, true);
        YParameterSwitch& ref = *p;
        m_list.Add(p.get());
        m_owned.push_back(std::move(p));
        return ref;
    }

    /// Adds a group marker; top-level as asked; end marks the end of a group.
    void AddMarker(const char* name, bool topLevel, bool end)
    {
        auto p = std::make_unique<YParameterSwitch>();
        p->InitMarker(nullptr, YString(name), YString(), YString(), false);
        if (topLevel)
            p->SetFlags2(static_cast<uint8_t>(p->GetFlags2() | YParameter::kTopLevel));
        else
            p->SetFlags2(static_cast<uint8_t>(p->GetFlags2() & ~YParameter::kTopLevel));
        if (end)
            p->SetSwitchFlags(static_cast<uint8_t>(p->GetSwitchFlags() | YParameterSwitch::kGroupEnd));
        m_list.Add(p.get());
        m_owned.push_back(std::move(p));
    }

    void DefineHostParameters() override { AddParameterList(m_list, YString()); }

    YPointerArray<YParameter> m_list;
    std::vector<std::unique_ptr<YParameter>> m_owned;
};
