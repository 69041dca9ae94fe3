#pragma once

#include "foundation/core/YCriticalSection.h"

#include <cstdint>
#include <memory>

class YMBAnalyzer;
class YTuner;

/// The analysis displays of a plug-in: 16 slots, each with an optional spectrum analyzer and an
/// optional tuner, which the block engine feeds from the 16 analyzer taps after every sub-block.
/// The slots' objects are owned here; the section's lock guards them against the display side.
class YAnalyzerSection
{
public:
    static constexpr int32_t kSlotCount = 16;

    YAnalyzerSection();
    ~YAnalyzerSection();
    YAnalyzerSection(const YAnalyzerSection&) = delete;
    YAnalyzerSection& operator=(const YAnalyzerSection&) = delete;

    /// Puts an analyzer or a tuner into a slot (0..15), replacing and destroying what was there;
    /// under the section's lock. A slot outside the range keeps nothing.
    void SetAnalyzer(int32_t slot, std::unique_ptr<YMBAnalyzer> analyzer);
    void SetTuner(int32_t slot, std::unique_ptr<YTuner> tuner);
    /// The slot's objects, or null.
    YMBAnalyzer* GetAnalyzer(int32_t slot) const noexcept;
    YTuner* GetTuner(int32_t slot) const noexcept;

    /// Whether the block engine feeds the section (on once any slot was filled).
    bool IsActive() const noexcept { return m_active; }
    void SetActive(bool active) noexcept { m_active = active; }
    YCriticalSection& GetLock() noexcept { return m_lock; }

private:
    std::unique_ptr<YMBAnalyzer> m_analyzers[kSlotCount];
    std::unique_ptr<YTuner> m_tuners[kSlotCount];
    YCriticalSection m_lock;
    bool m_active = false;
};
