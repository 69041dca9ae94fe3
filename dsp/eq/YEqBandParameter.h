#pragma once

#include "dsp/eq/YEqRememberBatch.h"
#include "parameters/base/YParameterBase.h"

#include <utility>

class YEqGraph;

/// What every band parameter change does to its equalizer.
namespace YEqBandChange
{
/// The equalizer's stages are rebuilt before their next use, and its listeners hear of the change
/// once per burst. Nothing without an equalizer.
void MarkRebuild(YEqGraph* equalizer, const void* parameter) noexcept;
/// Every band of the equalizer takes its current frequency, gain and width as the ones the design
/// reads (a dynamic depth reaches its working copy through its own parameter).
void RememberBands(YEqGraph* equalizer) noexcept;
} // namespace YEqBandChange

/// A real-valued band parameter of any value kind (Base: YParameterDouble or one of its kind
/// classes): its value is a band field, its applied value the field the design reads; every
/// change marks the equalizer for a rebuild and tells its listeners once per burst.
template <class Base> class YEqBandParameter : public Base
{
public:
    template <typename... Args> explicit YEqBandParameter(Args&&... args) : Base(std::forward<Args>(args)...) {}

    /// The applied field from the normalised number, then the rebuild mark.
    void OnChanged(double normalized) override
    {
        Base::OnChanged(normalized);
        Mark();
    }
    /// The value from the normalised number, then the rebuild mark (also when nothing changed).
    bool SetNormalized(double normalized) override
    {
        const bool changed = Base::SetNormalized(normalized);
        Mark();
        return changed;
    }
    /// Its SetNormalized does more than the value's write: every write runs it.
    bool SetNormalizedAgain(double normalized, YNormalizedWriteRecord& last) override
    {
        return YParameterBase::SetNormalizedAgain(normalized, last);
    }
    /// The applied field := the value; then every band of the equalizer takes its current
    /// frequency, gain and width as the ones the design reads (once, when the batch open on the
    /// thread closes), and the rebuild mark.
    void SyncApplied() override
    {
        Base::SyncApplied();
        if (!YEqRememberBatch::Defer(m_equalizer))
            YEqBandChange::RememberBands(m_equalizer);
        Mark();
    }

    /// The equalizer the band belongs to.
    YEqGraph* m_equalizer = nullptr;

private:
    void Mark() noexcept { YEqBandChange::MarkRebuild(m_equalizer, this); }
};
