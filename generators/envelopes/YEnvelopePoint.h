#pragma once

#include <cstdint>

struct YStoreContext;

/// One control point of an envelope: its position, value, flags and the shape of the segment that
/// starts at it. A plain record; envelopes own their points.
class YEnvelopePoint
{
public:
    /// The position is fixed: order enforcement never moves it.
    static constexpr uint8_t kFixedX = 0x01;
    /// The value is fixed: editors do not move it vertically.
    static constexpr uint8_t kFixedY = 0x02;
    /// The right smoothing width follows the left one.
    static constexpr uint8_t kLockSides = 0x04;
    /// The smoothing area is set by the smaller half-distance to the neighbours.
    static constexpr uint8_t kProportional = 0x08;
    /// Selected in an editor.
    static constexpr uint8_t kSelected = 0x10;
    /// The point cannot be moved or changed by editors.
    static constexpr uint8_t kLocked = 0x40;
    /// Counts of stairs, pulses, teeth, triangles and waves are whole numbers.
    static constexpr uint8_t kIntegralCurvature = 0x80;
    /// Flags of a new point: LockSides, Proportional and IntegralCurvature.
    static constexpr uint8_t kDefaultFlags = 0x8C;

    /// Segment shapes (the value of `type`).
    enum Type : int32_t
    {
        kMode1 = 0,
        kMode2 = 1,
        kMode3 = 2,
        kFree1 = 3,
        kDouble1 = 4,
        kDouble2 = 5,
        kSmooth1 = 6,
        kSmooth2 = 7,
        kStairs = 8,
        kPulses = 9,
        kSaw = 10,
        kTriangles = 11,
        kSines = 12,
    };

    /// A point at (x, y) with curvature c, the default flags, type "Mode 2" and no smoothing.
    YEnvelopePoint(double xValue = 0.0, double yValue = 0.0, double curvature = 0.0) noexcept
        : x(xValue), y(yValue), c(curvature)
    {
    }

    /// Saves or loads the point in the context's element: "x", "y", "c", "cx", "Type", "FlagsB",
    /// "SmoothingType", "SmoothX1", "SmoothX2"; zero numbers and the type a curvature implies
    /// are left out. Older flag keys ("Flags", "fixed") still load.
    void Store(const YStoreContext& context);

    /// True when both FixedX and FixedY are set.
    bool IsFullyFixed() const noexcept { return (flags & (kFixedX | kFixedY)) == (kFixedX | kFixedY); }

    double x = 0.0;
    double y = 0.0;
    uint8_t flags = kDefaultFlags;
    /// Horizontal curvature, -1..1 ("Free 1" only).
    double cx = 0.0;
    /// Curvature, -1..1; its meaning depends on the type.
    double c = 0.0;
    /// Smoothing width left of the point, as a fraction of the way to the neighbour.
    double SmoothX1 = 0.0;
    /// Smoothing width right of the point; ignored while LockSides is set.
    double SmoothX2 = 0.0;
    int32_t type = kMode2;
    /// Kind of smoothing join: 0 "Mode 1", 1 "Mode 2".
    int32_t smoothingType = 0;
};
