#pragma once

#include "foundation/text/YString.h"
#include "modulation/parametermodulation/YAnalogSettings.h"

#include <cstdint>
#include <vector>

/// The plug-in's list of modulation sources that a parameter modulation refers to by index: the
/// stored settings name a source, the running modulation addresses it by its index and reads its
/// value at a position or its block, rendered at most once per block and shared by every reader.
class YModulationSourceRegistry
{
public:
    /// What a registered source gives the modulations. Audio thread for the value operations;
    /// they never allocate and never wait.
    class Source
    {
    public:
        virtual ~Source() = default;
        /// A disabled source contributes nothing.
        virtual bool IsEnabled() const noexcept { return true; }
        /// A steady source does not vary within a block.
        virtual bool IsSteady() const noexcept { return false; }
        /// Whether the value stays the same over the coming n samples.
        virtual bool IsConstantOverBlock(int32_t n) const noexcept
        {
            (void)n;
            return IsSteady();
        }
        /// The value (normally 0..1) at sample position of the current block.
        virtual double GetValue(int32_t position) noexcept = 0;
        /// The values of n samples of the current block.
        virtual void RenderBlock(float* out, int32_t n) noexcept = 0;
    };

    /// Appends a source (not owned; null for one known by its name only) and returns its index.
    /// Set-up only.
    int32_t AddSource(const YString& name, Source* source = nullptr);
    int32_t GetSize() const noexcept { return static_cast<int32_t>(m_names.size()); }
    /// The name of source index; empty for an index outside the list.
    YString GetName(int32_t index) const;
    /// The source object of index, or null.
    Source* GetSource(int32_t index) const noexcept;
    /// The index of the source of that name (ignoring case), or -1. A name of more than five
    /// characters starting with "Note " that is not registered is looked up again without that
    /// word ("Note velocity" finds "Velocity").
    int32_t FindSource(YStringRef name) const noexcept;

    /// The plug-in's analog drift settings that every modulation of this registry reads.
    YAnalogSettings& AnalogSettings() noexcept { return m_analog; }
    const YAnalogSettings& AnalogSettings() const noexcept { return m_analog; }
    /// The processing rate the drift wander runs at. Set-up only; not positive keeps the rate.
    void SetSampleRate(double rate) noexcept
    {
        if (rate > 0.0)
            m_sampleRate = rate;
    }
    double GetSampleRate() const noexcept { return m_sampleRate; }

    /// Sizes the block buffer of every source for blocks of up to maxBlock samples. Set-up only
    /// (allocates); sources added later need another call.
    void SetMaxBlock(int32_t maxBlock);
    int32_t GetMaxBlock() const noexcept { return m_maxBlock; }
    /// Starts a block: every source renders again when its block is asked for.
    /// Audio thread; never allocates, never waits.
    void BeginBlock() noexcept
    {
        for (Holder& holder : m_holders)
            holder.rendered = 0;
    }
    /// The rendered block of n samples of source index (zeros for a source without an object),
    /// or null when n exceeds the block size set up. Audio thread; never allocates, never waits.
    const float* GetSourceBlock(int32_t index, int32_t n) noexcept;

private:
    int32_t IndexOf(YStringRef name) const noexcept;

    struct Holder
    {
        std::vector<float> buffer;
        int32_t rendered = 0; ///< samples rendered in this block, 0 none
    };

    std::vector<YString> m_names;
    std::vector<Source*> m_sources;
    std::vector<Holder> m_holders;
    int32_t m_maxBlock = 0;
    YAnalogSettings m_analog;
    double m_sampleRate = 44100.0;
};
