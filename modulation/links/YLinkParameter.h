#pragma once

#include "parameters/base/YParameter.h"

#include <atomic>
#include <cstdint>

class YCriticalSection;
class YPluginSectionBase;

/// A host parameter that stands for one range parameter of one link of a link owner, so that the
/// host can automate a link's range: link LinkIndex's Value (Which 0), MaxValue (1) or Range (2).
/// Every value and text operation is passed to that parameter under the owner's section lock; a
/// link index at or past the owner's link count answers 0, false or the empty text (the changed
/// step still runs its own notification).
///
/// Two re-entry guards, one for the value operations and one for the text operations, make a
/// second entry into the same group (a target that notifies back, or another thread) return at
/// once with the answer for no target instead of waiting on the lock. On the thread that runs the
/// plug-in's block the lock is only tried, and an owner another thread holds answers so as well.
class YLinkParameter : public YParameter
{
public:
    static constexpr int32_t kValue = 0;
    static constexpr int32_t kMaxValue = 1;
    static constexpr int32_t kRange = 2;

    YLinkParameter() = default;
    ~YLinkParameter() override;

    /// Binds the parameter to link index of section, range parameter which (0..2), under lock.
    void Attach(YPluginSectionBase* section, YCriticalSection* lock, int32_t index, int32_t which) noexcept;

    /// The link's range parameter named by Which, or null when the link does not exist.
    YParameter* GetTarget() const;
    /// The owner's section lock, or null.
    YCriticalSection* GetLock() const noexcept { return m_lock; }
    int32_t GetLinkIndex() const noexcept { return m_linkIndex; }
    int32_t GetWhich() const noexcept { return m_which; }

    void OnChanged(double normalized) override;
    bool SetNormalized(double normalized) override;
    double GetAppliedNormalized() const override;
    double GetNormalized() const override;
    void SyncApplied() override;
    void ResetRamp() override;
    /// The target's SyncForSetup, through one hold of the guard and the section lock.
    void SyncForSetup() override;
    double GetDefaultNormalized() const override;
    void Clamp() override;
    void UpdateAttached() override;
    bool ApplyFactor(double factor) override;
    YString GetDisplayText() const override;
    YString FormatNormalized(double normalized) const override;
    double ParseNormalized(const YString& text) const override;
    YString ExtraText() const override;

private:
    /// Whether the calling thread runs the owner's plug-in's block (it only tries the lock).
    bool RunsInBlock() const noexcept;
    /// Runs body(target) with the guard taken and the lock held; fallback(void) without a target
    /// or when the guard is taken already.
    template <typename Body, typename Fallback>
    auto Forward(std::atomic<int32_t>& guard, Body&& body, Fallback&& fallback) const -> decltype(fallback());

    mutable std::atomic<int32_t> m_valueGuard{0};
    mutable std::atomic<int32_t> m_textGuard{0};
    YCriticalSection* m_lock = nullptr;
    YPluginSectionBase* m_section = nullptr;
    int32_t m_linkIndex = 0;
    int32_t m_which = kValue;
};
