#pragma once

#include "foundation/core/YColor.h"

#include <cstdint>

struct YStoreContext;

/// The five colours of the sonogram's scale, from the floor (index 0) to 0 dB (index 4).
struct YSonogramPalette
{
    static constexpr int32_t kCount = 5;
    /// Transparent, dark blue, orange-brown, amber, white.
    static constexpr uint32_t kDefaults[kCount] = {0x00000000u, 0xFF143C78u, 0xFFBE6E00u, 0xFFFFBE00u, 0xFFFFFFFFu};

    YSonogramPalette() noexcept { SetDefaults(); }

    void SetDefaults() noexcept
    {
        for (int32_t i = 0; i < kCount; ++i)
            colors[i] = YColor(kDefaults[i]);
    }
    bool IsDefault() const noexcept
    {
        for (int32_t i = 0; i < kCount; ++i)
            if (colors[i].Value() != kDefaults[i])
                return false;
        return true;
    }
    /// Saves all five as "Color0" to "Color4" on the context's element, or loads each one present
    /// (a missing one keeps its colour). Main thread.
    void Store(const YStoreContext& context);

    YColor colors[kCount];
};
