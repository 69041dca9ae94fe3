#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

struct YStoreContext;

/// What one point type uses and how its editor treats it.
struct YEnvelopePointTypeInfo
{
    /// The type uses the horizontal curvature cx.
    bool usesCx;
    /// The type uses the curvature c.
    bool usesC;
    /// The editor changes the curvature by the mouse motion (else it sets it from the mouse position).
    bool relativeDrag;
    /// The editor's description of the type.
    const char* help;
};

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
    /// No meaning to the envelope; carried along and copied.
    static constexpr uint8_t kSpareFlag = 0x20;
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

    /// Number of point types.
    static constexpr int32_t kTypeCount = 13;

    /// A point at (x, y) with curvature c, the default flags, type "Mode 2" and no smoothing.
    YEnvelopePoint(double xValue = 0.0, double yValue = 0.0, double curvature = 0.0) noexcept
        : x(xValue), y(yValue), c(curvature)
    {
    }

    /// The table row of a type 0..12; null for any other type.
    static const YEnvelopePointTypeInfo* TypeInfo(int32_t type) noexcept;
    /// The stored name of a type 0..12 ("Mode 1" .. "Sines"); null for any other type.
    static const char* TypeName(int32_t type) noexcept;
    /// The type of a stored name, compared without regard to case and accents; -1 for none.
    static int32_t TypeFromName(YStringRef name);
    /// The stored name of a smoothing type: "Mode 1" (0) or "Mode 2" (1).
    static const char* SmoothingTypeName(int32_t smoothingType) noexcept;

    /// Puts the shape to its defaults (no curvatures or smoothing, "Mode 2", smoothing "Mode 1") and
    /// sets LockSides, Proportional and IntegralCurvature, clearing Locked; position, value and the
    /// bits FixedX, FixedY, Selected and the spare bit stay.
    void ResetShape() noexcept;
    /// Copies the type, the smoothing type and the bits LockSides, Proportional and
    /// IntegralCurvature of another point; nothing else.
    void CopyShapeFrom(const YEnvelopePoint& other) noexcept;
    /// The readout of the curvature: "50%" for the curved types, "{cx}% x {c}%" for "Free 1", the
    /// count of stairs, pulses, teeth, triangles or waves, and an empty text for the "Smooth" types.
    YString GetCurvatureText() const;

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
