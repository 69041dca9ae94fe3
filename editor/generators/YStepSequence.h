#pragma once

#include <cstdint>

struct YStoreContext;

/// A step sequence as its editor sees it: references to the fields of its owner (the signal
/// generator, or the envelope menu's step buffer), none owned. Steps 0..count-1 are in use; the
/// 32 values (-1..1) and, with a generator, the 32 shape types (0 the plain step, 1..36 the
/// generator's step shapes) are kept beyond the count. GUI thread.
struct YStepSequence
{
    static constexpr int32_t kMaxSteps = 32;
    static constexpr int32_t kMinSteps = 2;
    /// Shape types 0..kMaxType.
    static constexpr int32_t kMaxType = 36;
    static constexpr int32_t kMaxQuantization = 100;

    int32_t* count = nullptr;
    double* values = nullptr;
    /// Null without a generator: types are then neither stored nor drawn.
    int32_t* types = nullptr;
    /// 1 is off; q >= 2 snaps values to q levels from -1 to 1.
    int32_t* quantization = nullptr;

    /// Saves or loads the preset keys: "Count" (always written; loaded into 2..32), "Quantization"
    /// (written unless off; absent loads off; loaded into 1..100), "Item0".."Item31" (all written;
    /// absent loads 0) and, with types, "Types0".. up to the count (written unless plain; absent
    /// loads plain; loaded into 0..36, so that no stored number indexes past the shape table).
    void StorePreset(const YStoreContext& context);

    /// New values for the steps in use from the framework's random generator, one draw per step
    /// in order: 2u - 1, or with quantization one of its levels; single precision.
    void RandomizeValues();
    /// New shape types for the steps in use (draw mod 37); values stay. Nothing without types.
    void RandomizeShapes();
};
