/*
 * Turns a control point into its stored attributes and back, and supplies the names, type table
 * and curvature readouts that editors show. The constant tables are all indexed by the type
 * number, so the enum order in the header ties them together. Saving leaves out whatever loading
 * can rebuild: near-zero numbers, a type implied by the curvature, and a right smoothing width
 * that follows the left. The two halves of Store must therefore change together, or points come
 * back altered.
 */
#include "generators/envelopes/YEnvelopePoint.h"

#include "foundation/core/YStringSwitch.h"
#include "foundation/format/YFormatter.h"
#include "foundation/text/YHashedName.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>

namespace
{
// Numbers this close to 0 are not written.
constexpr double kZero = 1e-10;

constexpr int32_t kTypeCount = YEnvelopePoint::kTypeCount;
// Indexed by the type number and also written into documents as the type's name. Reordering
// changes what a number means, and renaming an entry makes points stored under the old name load
// as "Mode 2".
const char* const kTypeNames[kTypeCount] = {"Mode 1", "Mode 2",   "Mode 3", "Free 1", "Double 1",  "Double 2", "Smooth 1",
                                            "Smooth 2", "Stairs", "Pulses", "Saw",    "Triangles", "Sines"};
const char* const kSmoothingNames[2] = {"Mode 1", "Mode 2"};
const YStringSwitch<kTypeCount> kTypeSwitch(kTypeNames);
const YStringSwitch<2> kSmoothingSwitch(kSmoothingNames);

const YEnvelopePointTypeInfo kTypeInfo[kTypeCount] = {
    {false, true, true, "Fastest, minimal curvature freedom."},
    {false, true, true, "Fast, average curvature freedom."},
    {false, true, true, "Very slow, very high curvature freedom."},
    {true, true, false, "Normal speed, curvature adjustable in both axes."},
    {false, true, true, "Double curved shape."},
    {false, true, true, "Double curved shape with high curvature."},
    {false, false, true, "Fast, no curvature, provides smooth connection between neighbouring segments."},
    {false, false, true, "Fast, no curvature, provides smooth connection between neighbouring segments."},
    {false, true, false, "Stairs-like image, curvature controls the number of stairs."},
    {false, true, false, "Pulses, curvature controls the number of pulses."},
    {false, true, false, "Saw, curvature controls the number of saw teeth."},
    {false, true, false, "Triangles, curvature controls the number of triangles."},
    {false, true, false, "Sines, curvature controls the number of waves."},
};

// The readouts of one and of several stairs, pulses, teeth, triangles and waves (types 8 to 12).
const char* const kOnePeriod[5] = {"1 stair", "1 pulse", "1 tooth", "1 triangle", "1 wave"};
// The leading space belongs to the text because the count is put directly in front of it.
const char* const kPeriods[5] = {" stairs", " pulses", " teeth", " triangles", " waves"};

const YHashedName kXKey = YHashedName::FromLiteral("x");
const YHashedName kYKey = YHashedName::FromLiteral("y");
const YHashedName kCKey = YHashedName::FromLiteral("c");
const YHashedName kCxKey = YHashedName::FromLiteral("cx");
const YHashedName kTypeKey = YHashedName::FromLiteral("Type");
const YHashedName kFlagsBKey = YHashedName::FromLiteral("FlagsB");
const YHashedName kFlagsKey = YHashedName::FromLiteral("Flags");
const YHashedName kFixedKey = YHashedName::FromLiteral("fixed");
const YHashedName kSmoothingTypeKey = YHashedName::FromLiteral("SmoothingType");
const YHashedName kSmoothX1Key = YHashedName::FromLiteral("SmoothX1");
const YHashedName kSmoothX2Key = YHashedName::FromLiteral("SmoothX2");

// Points written before the type was stored were "Mode 2" when straight and "Mode 3" when curved.
int32_t LegacyType(double c) noexcept
{
    // Uses the same threshold as WriteNumber. A curvature of 5e-11 is not written and loads as 0,
    // and both values give "Mode 2", so leaving out the type survives the round trip.
    return std::fabs(c) < kZero ? YEnvelopePoint::kMode2 : YEnvelopePoint::kMode3;
}

void WriteNumber(YXMLNode& node, const YHashedName& key, double value)
{
    if (std::fabs(value) >= kZero)
        node.SetAttribute(key, YVariant(value));
}

// A damaged document may hold infinities or NaN, which no ordering or clamping can place: they load
// as the default 0.
double ReadNumber(YXMLNode& node, const YHashedName& key)
{
    // GetAttribute takes no key: it returns the attribute that HasAttribute has just found, so the
    // two calls must stay paired in this order.
    const double v = node.HasAttribute(key) ? node.GetAttribute().GetDouble() : 0.0;
    return std::isfinite(v) ? v : 0.0;
}

double ClampCurvature(double c) noexcept
{
    // NaN fails both comparisons below and would pass through the clamp unchanged.
    if (std::isnan(c))
        return 0.0;
    return c < -1.0 ? -1.0 : (c > 1.0 ? 1.0 : c);
}

// Rounding to the nearest integer, ties to even (the readouts' rule).
int64_t RoundEven(double v) noexcept
{
    return static_cast<int64_t>(std::nearbyint(v));
}

YString Decimal(int64_t value)
{
    YString text;
    text.FromInteger(value, 10, 0, u' ');
    return text;
}
} // namespace

const YEnvelopePointTypeInfo* YEnvelopePoint::TypeInfo(int32_t type) noexcept
{
    return type >= 0 && type < kTypeCount ? &kTypeInfo[type] : nullptr;
}

const char* YEnvelopePoint::TypeName(int32_t type) noexcept
{
    return type >= 0 && type < kTypeCount ? kTypeNames[type] : nullptr;
}

int32_t YEnvelopePoint::TypeFromName(YStringRef name)
{
    return kTypeSwitch.Find(name);
}

const char* YEnvelopePoint::SmoothingTypeName(int32_t smoothingType) noexcept
{
    return kSmoothingNames[smoothingType == 1 ? 1 : 0];
}

void YEnvelopePoint::ResetShape() noexcept
{
    cx = 0.0;
    c = 0.0;
    SmoothX1 = 0.0;
    SmoothX2 = 0.0;
    type = kMode2;
    smoothingType = 0;
    // 0x33 keeps FixedX, FixedY, Selected and the spare bit; Locked falls out of the mask. Flags
    // of 0x51 become 0x11 and then 0x9D.
    flags = static_cast<uint8_t>((flags & 0x33) | kDefaultFlags);
}

void YEnvelopePoint::CopyShapeFrom(const YEnvelopePoint& other) noexcept
{
    constexpr uint8_t shapeBits = kLockSides | kProportional | kIntegralCurvature;
    type = other.type;
    smoothingType = other.smoothingType;
    // Replaces just the three shape bits: own flags 0x41 with the other point's 0x96 give 0x41 |
    // 0x84 = 0xC5.
    flags = static_cast<uint8_t>((flags & ~shapeBits) | (other.flags & shapeBits));
}

YString YEnvelopePoint::GetCurvatureText() const
{
    switch (type)
    {
    case kMode1:
    case kMode2:
    case kMode3:
    case kDouble1:
    case kDouble2:
        return Decimal(RoundEven(c * 100.0)).Append(YString::FromLiteral("%"));
    case kFree1:
        return YFormatter(YString::FromLiteral("{0}% x {1}%"))
            .ArgInt(RoundEven(cx * 100.0))
            .ArgInt(RoundEven(c * 100.0))
            .GetResult();
    case kStairs:
    case kPulses:
    case kSaw:
    case kTriangles:
    case kSines:
    {
        // Squaring drops the sign, so c = 0.5 and c = -0.5 both give 16 periods, and the ends of
        // the range give 64.
        double n = c * c * 64.0;
        // Whole counts round halves up and are at least 1. Fractional counts may go down to 0.5,
        // which RoundEven turns into 0, so the singular test below is "less than 2" and not "equal
        // to 1".
        n = (flags & kIntegralCurvature) != 0 ? std::max(std::floor(n + 0.5), 1.0) : std::max(n, 0.5);
        const int64_t count = RoundEven(n);
        // Relies on the five periodic types being consecutive and in the order of both readout
        // tables.
        const int32_t k = type - kStairs;
        if (count < 2)
            return YString::FromLiteral(kOnePeriod[k]);
        return Decimal(count).Append(YString::FromLiteral(kPeriods[k]));
    }
    default:
        return YString();
    }
}

void YEnvelopePoint::Store(const YStoreContext& context)
{
    YXMLNode& node = *context.m_node;
    const bool lockSides = (flags & kLockSides) != 0;
    // Runs before the branch, so saving also updates the width in memory to the value a reload
    // would produce.
    if (lockSides)
        SmoothX2 = SmoothX1;
    if (context.IsSaving())
    {
        WriteNumber(node, kXKey, x);
        WriteNumber(node, kYKey, y);
        WriteNumber(node, kCKey, c);
        WriteNumber(node, kCxKey, cx);
        // A "Mode 3" point with c = 0.5 stores no type, while "Mode 2" with the same curvature
        // must. A type outside the table is not written either and loads as the curvature implies.
        if (type != LegacyType(c) && type >= 0 && type < kTypeCount)
            node.SetAttribute(kTypeKey, YVariant(YString::FromLiteral(kTypeNames[type])));
        // Stored as a signed byte: the default 0x8C is written as -116, and the cast to uint8_t on
        // loading restores the same bits.
        node.SetAttribute(kFlagsBKey, YVariant(static_cast<int8_t>(flags)));
        if (smoothingType != 0)
            node.SetAttribute(kSmoothingTypeKey, YVariant(YString::FromLiteral(SmoothingTypeName(smoothingType))));
        WriteNumber(node, kSmoothX1Key, SmoothX1);
        if (!lockSides)
            WriteNumber(node, kSmoothX2Key, SmoothX2);
        return;
    }

    x = ReadNumber(node, kXKey);
    y = ReadNumber(node, kYKey);
    c = ClampCurvature(ReadNumber(node, kCKey));
    cx = ClampCurvature(ReadNumber(node, kCxKey));
    if (node.HasAttribute(kTypeKey))
    {
        // An unknown or empty name loads as "Mode 2".
        const int32_t named = TypeFromName(node.GetAttribute().GetString());
        type = named >= 0 ? named : kMode2;
    }
    else
        type = LegacyType(c);
    // The newest key wins. "Flags" gets the whole-number bit added, while "fixed" gets only
    // LockSides and Proportional added, so a stored 1 becomes 0x0D.
    if (node.HasAttribute(kFlagsBKey))
        flags = static_cast<uint8_t>(node.GetAttribute().GetInt());
    else if (node.HasAttribute(kFlagsKey))
        flags = static_cast<uint8_t>(node.GetAttribute().GetInt() | kIntegralCurvature);
    else
    {
        const uint8_t fixed = node.HasAttribute(kFixedKey) ? static_cast<uint8_t>(node.GetAttribute().GetShort()) : 0;
        flags = static_cast<uint8_t>(fixed | kLockSides | kProportional);
    }
    smoothingType = node.HasAttribute(kSmoothingTypeKey) && kSmoothingSwitch.Find(node.GetAttribute().GetString()) == 1 ? 1 : 0;
    SmoothX1 = ReadNumber(node, kSmoothX1Key);
    // Needs the flags loaded above; while the sides are locked, no right width was saved and the
    // left one is used.
    if ((flags & kLockSides) != 0)
        SmoothX2 = SmoothX1;
    else
        SmoothX2 = ReadNumber(node, kSmoothX2Key);
}
