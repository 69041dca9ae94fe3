#pragma once

#include "foundation/containers/YPointerArray.h"

#include <atomic>
#include <cstdint>

class YParameter;

/// The object that owns a list of parameters (the plug-in and its modules build on it): the
/// parameters append themselves when they are named with their owner, and a change of a parameter
/// that marks its owner sets the parameters-changed flag. The list does not own the parameters,
/// which are members of their owner.
class YParameterOwner
{
public:
    YParameterOwner() noexcept { RaiseChangeMark(); }
    virtual ~YParameterOwner();

    YParameterOwner(const YParameterOwner&) = delete;
    YParameterOwner& operator=(const YParameterOwner&) = delete;

    /// Appends a parameter to the list (capacity grows to the next power of two).
    void AddParameter(YParameter* parameter);
    /// Empties the list and frees its storage; the parameters themselves stay.
    void ClearList() noexcept;
    /// Number of parameters in the list.
    int32_t GetParameterCount() const noexcept { return m_parameters.Count(); }
    /// The parameter at index i; throws `YException` "Index out of range." for a bad index.
    YParameter* GetParameter(int32_t i) const;

    /// The parameters-changed flag, set by parameter changes; the owner clears it when it has
    /// taken the changes into account. Any thread (a load or an undo step sets it beside the
    /// blocks that clear it); never allocates, never waits. Setting it raises the change mark.
    void SetParametersChanged(bool changed) noexcept
    {
        m_parametersChanged.store(changed, std::memory_order_relaxed);
        if (changed)
            RaiseChangeMark();
    }
    bool AreParametersChanged() const noexcept { return m_parametersChanged.load(std::memory_order_relaxed); }

    /// The process's change mark, raised after every setting of any owner's parameters-changed
    /// flag, when an owner is made or destroyed, and by the other writes that decide whether an
    /// update has work (a modulation object given or taken, a routing plan put in force). An
    /// answer "no update has work" found at one mark holds while the mark stays. Any thread;
    /// never allocates, never waits.
    static uint32_t GetChangeMark() noexcept { return s_changeMark.load(std::memory_order_acquire); }
    static void RaiseChangeMark() noexcept { s_changeMark.fetch_add(1, std::memory_order_acq_rel); }

    /// The count of writes of what processing reads from the owner's parameters: the real-valued
    /// ones' applied values and the bindings of them, their ramp starts and their modulation
    /// objects, and the on/off ones' states (and a parameter joining or leaving the owner). Every
    /// such write goes through the parameter, which counts it after the write; an answer computed
    /// from those values at one count holds while the count stays. A plug-in counts here as well
    /// the writes of what a module's rest reads besides (YAudioPlugin::m_restFound). Any thread;
    /// never allocates, never waits.
    uint32_t GetValueWrites() const noexcept { return m_valueWrites.load(std::memory_order_acquire); }
    void CountValueWrite() noexcept { m_valueWrites.fetch_add(1, std::memory_order_release); }

protected:
    YPointerArray<YParameter> m_parameters;
    std::atomic<uint32_t> m_valueWrites{0};
    std::atomic<bool> m_parametersChanged{false};

private:
    static std::atomic<uint32_t> s_changeMark;
};
