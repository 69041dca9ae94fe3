#pragma once

#include "foundation/core/YThreadBatch.h"

class YEqGraph;

/// While one is open on a thread (a set-up's pass over its parameters), the band parameters'
/// synchronisation leaves the copying of every band's frequency, gain and width into the fields
/// the design reads (YEqBandChange::RememberBands) to the batch, which copies once per equalizer
/// when it closes: the pass writes only applied values, so the copies it leaves out would copy
/// the same values again. Batches nest; the innermost takes the equalizers.
class YEqRememberBatch : public YThreadBatch<YEqGraph>
{
public:
    YEqRememberBatch() noexcept = default;
    /// Remembers the bands of every equalizer left to the batch and closes the batch.
    ~YEqRememberBatch();
};
