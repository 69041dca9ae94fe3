#pragma once

#include "modulation/multiparameters/YMultiParameter.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

/// The question a plug-in asks of its multiparameters at every block: does any of them need
/// processing (`YMultiParameter::NeedsProcessing`), and is any of them a meter.
///
/// The scan holds the Values and SmoothedValues of the list it was bound to side by side
/// (`YMultiParameter::BindRunState`), so every writer of a Value writes here and the gliding
/// kinds are answered by one pass over two arrays; the switching kinds are asked one by one. The
/// gliding and switching kinds' references and the switching kinds' switch state count every
/// write at the scan, so an answer of "all at rest" is kept while that count and the kinds stay.
/// The kinds
/// are sorted again whenever the plug-in's count of kind changes has moved; while some
/// multiparameter has pending links, or for a list it was not bound to, every multiparameter is
/// asked in turn.
/// Bind allocates (set-up); Scan runs on the audio thread and never allocates nor waits. The scan
/// must outlive the multiparameters bound to it.
class YMultiParameterScan
{
public:
    using List = std::vector<std::unique_ptr<YMultiParameter>>;

    struct Result
    {
        /// Some multiparameter needs processing.
        bool moving = false;
        /// Some multiparameter is of the Meter kind, or one needs processing.
        bool meter = false;
    };

    /// Binds the run state of every multiparameter of the list to the scan.
    void Bind(const List& list);
    /// The answer for the list, given the plug-in's count of kind changes and its count of
    /// multiparameters with pending links.
    Result Scan(const List& list, uint32_t kindChanges, uint32_t pending) noexcept
    {
        // The usual block: the answer of "all at rest" the last scan kept still holds. It holds
        // while no Value or SmoothedValue of a gliding kind, and no Value or switch state of a
        // switching kind, was written since: every other kind needs processing only for
        // pending links.
        if (m_restingKept && pending == 0 && kindChanges == m_sortedKindChanges &&
            m_writes.load(std::memory_order_acquire) == m_restingWrites && IsBound(list))
            return Result{false, m_anyMeter};
        return ScanAll(list, kindChanges, pending);
    }
    /// Whether the last answer came from the sorted kinds of the bound list (a kept answer did
    /// too), so that `Meters` lists the list's Meter kinds.
    bool AreMetersListed() const noexcept { return m_metersListed; }
    /// The Meter kinds of the bound list in list order, as the last sort found them.
    std::span<YMultiParameter* const> Meters() const noexcept { return {m_meters.data(), m_meterCount}; }

private:
    /// Whether the list is the one bound: the same elements from the same start (its end the
    /// bound end).
    bool IsBound(const List& list) const noexcept
    {
        return static_cast<const void*>(list.data()) == m_boundList &&
               static_cast<const void*>(list.data() + list.size()) == m_boundEnd;
    }
    /// Scan's road when the kept answer does not hold: every kind asked again.
    Result ScanAll(const List& list, uint32_t kindChanges, uint32_t pending) noexcept;
    /// Every multiparameter asked in list order.
    static Result AskEach(const List& list) noexcept;
    void Sort(const List& list, uint32_t kindChanges) noexcept;

    /// Per list position (padded to whole pairs): the Value, the SmoothedValue, and all bits
    /// set for a gliding kind.
    std::vector<double> m_values;
    std::vector<double> m_smoothed;
    std::vector<uint64_t> m_gliding;
    /// The switching kinds in list order (the first m_switchingCount entries).
    std::vector<YMultiParameter*> m_switching;
    size_t m_switchingCount = 0;
    /// The Meter kinds in list order (the first m_meterCount entries).
    std::vector<YMultiParameter*> m_meters;
    size_t m_meterCount = 0;
    bool m_anyMeter = false;
    /// The list bound to the scan.
    const void* m_boundList = nullptr;
    const void* m_boundEnd = nullptr;
    /// The count of kind changes the kinds were sorted for.
    uint32_t m_sortedKindChanges = 0;
    bool m_sorted = false;
    /// Raised by every write of a counted Value, SmoothedValue or switch state.
    std::atomic<uint32_t> m_writes{0};
    /// Every kind was at rest when m_writes stood at m_restingWrites.
    uint32_t m_restingWrites = 0;
    bool m_restingKept = false;
    /// The last answer came from the sorted kinds.
    bool m_metersListed = false;
};
