#pragma once

#include "foundation/containers/YSmallArray.h"

class YEqGraph;

/// While one is open on a thread (a set-up's pass over its parameters), the band parameters'
/// synchronisation leaves the copying of every band's frequency, gain and width into the fields
/// the design reads (YEqBandChange::RememberBands) to the batch, which copies once per equalizer
/// when it closes: the pass writes only applied values, so the copies it leaves out would copy
/// the same values again. Batches nest; the innermost takes the equalizers.
class YEqRememberBatch
{
public:
    YEqRememberBatch() noexcept;
    /// Remembers the bands of every equalizer left to the batch and closes the batch.
    ~YEqRememberBatch();
    YEqRememberBatch(const YEqRememberBatch&) = delete;
    YEqRememberBatch& operator=(const YEqRememberBatch&) = delete;

    /// Whether a batch open on this thread took the equalizer's remembering.
    static bool Defer(YEqGraph* equalizer);

private:
    YEqRememberBatch* m_outer = nullptr;
    /// A set-up's tree holds a few equalizers: they stay in the record itself.
    YSmallArray<YEqGraph*, 8> m_equalizers;
};
