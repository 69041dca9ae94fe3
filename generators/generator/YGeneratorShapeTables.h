#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

/// The process-wide catalogue of the signal generator's built-in shapes: 16 bipolar wave tables of
/// one cycle (shape numbers 0..15), the square table "Rectangle" is built from, and 37 unipolar
/// curves of 1024 points (shape numbers 16..52, the step types of the step sequence). Built once on
/// first use and only read afterwards.
struct YGeneratorShapeTables
{
    static constexpr int32_t kWaveCount = 16;
    static constexpr int32_t kWaveLength = 8192;
    static constexpr int32_t kStepShapeCount = 37;
    static constexpr int32_t kStepShapeLength = 1024;
    static constexpr int32_t kShapeCount = kWaveCount + kStepShapeCount;

    static constexpr double kShapeIndexTriangle = 1.0;
    static constexpr double kShapeIndexSine = 5.0;
    static constexpr double kShapeIndexRectangle = 11.0;
    static constexpr double kShapeIndexSaw = 13.0;

    const char* ShapeNames[kShapeCount];
    float WaveTables[kWaveCount][kWaveLength];
    float SquareTable[kWaveLength];
    float StepShapeTables[kStepShapeCount][kStepShapeLength];

    /// The catalogue, built on the first call; later calls return it at once (thread-safe).
    static const YGeneratorShapeTables& BuildShapeTables();

    /// The caption of a shape value: the name of the nearest whole shape, or the two neighbours with
    /// their percentages ("75% Sine, 25% Harmonics").
    static YString ShapeCaption(double shape);
};
