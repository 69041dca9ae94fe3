/*
 * Moves one envelope between memory and an XML node, with the same Store call serving both
 * directions as the context decides. A plain straight line is packed into a single number; other
 * curves go out as settings, range ends and one child node a point. Values equal to their defaults
 * are left out on save, so a load must put the default back for each missing attribute. The
 * loading path then rescales points for preset documents, optionally normalizes them, and merges
 * near-duplicates. Store holds the envelope's lock for the whole call, and StorePoints relies on
 * that.
 */
#include "generators/envelopes/YEnvelope.h"

#include "foundation/core/YLock.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/text/YHashedName.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <cmath>

namespace
{
constexpr double kZero = 1e-10;
// How close a point must lie to a corner or a midpoint for the short stored form.
constexpr double kPresetTolerance = 1e-8;

const YHashedName kAssignableKey = YHashedName::FromLiteral("Assignable");
const YHashedName kPresetKey = YHashedName::FromLiteral("ENVPRESET");
const YHashedName kDrawingModeKey = YHashedName::FromLiteral("DrawingMode");
const YHashedName kSnapXKey = YHashedName::FromLiteral("SnapToGridX");
const YHashedName kSnapYKey = YHashedName::FromLiteral("SnapToGridY");
const YHashedName kUnitsXKey = YHashedName::FromLiteral("OverrideUnitsX");
const YHashedName kUnitsYKey = YHashedName::FromLiteral("OverrideUnitsY");
const YHashedName kMinXKey = YHashedName::FromLiteral("MinX");
const YHashedName kMinYKey = YHashedName::FromLiteral("MinY");
const YHashedName kMaxXKey = YHashedName::FromLiteral("MaxX");
const YHashedName kMaxYKey = YHashedName::FromLiteral("MaxY");

// Only true is written, and a missing attribute loads as false, so loading over an envelope that
// had the setting on turns it off. GetAttribute takes no key: it must directly follow the
// HasAttribute call that names one.
void StoreBool(const YStoreContext& context, const YHashedName& key, bool& value)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        if (value)
            node.SetAttribute(key, YVariant(static_cast<int8_t>(1)));
    }
    else
        value = node.HasAttribute(key) && node.GetAttribute().GetBool();
}

void StoreInt(const YStoreContext& context, const YHashedName& key, int32_t& value)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        if (value != 0)
            node.SetAttribute(key, YVariant(value));
    }
    else
        value = node.HasAttribute(key) ? node.GetAttribute().GetInt() : 0;
}

// The standard passed in must be the same for saving and loading, because an end within 1e-10 of
// it is not written at all. NaN fails that comparison too, so it is left out and comes back as the
// standard.
void StoreRangeEnd(const YStoreContext& context, const YHashedName& key, double& value, double standard)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        if (std::fabs(value - standard) >= kZero)
            node.SetAttribute(key, YVariant(value));
    }
    else
    {
        // A range end that is not finite would clamp every point onto it: the default holds.
        const double loaded = node.HasAttribute(key) ? node.GetAttribute().GetDouble() : standard;
        value = std::isfinite(loaded) ? loaded : standard;
    }
}

double ReadOr(YXMLNode& node, const YHashedName& key, double current)
{
    const double stored = node.HasAttribute(key) ? node.GetAttribute().GetDouble() : current;
    return std::isfinite(stored) ? stored : current;
}

// The code of a value at a range end or the middle: 0 bottom, 1 middle, 2 top; -1 for none.
int32_t LevelCode(double y, double minY, double maxY) noexcept
{
    if (std::fabs(y - minY) <= kPresetTolerance)
        return 0;
    if (std::fabs(y - maxY) <= kPresetTolerance)
        return 2;
    if (std::fabs(y - (minY + maxY) / 2.0) <= kPresetTolerance)
        return 1;
    return -1;
}

// Reverses LevelCode. Two bits can also hold 3, which LevelCode does not produce; it falls through
// to the middle, so a damaged number still gives a value inside the range.
double LevelValue(int32_t code, double minY, double maxY) noexcept
{
    if (code == 0)
        return minY;
    if (code == 2)
        return maxY;
    return (minY + maxY) / 2.0;
}

bool Small(double v) noexcept
{
    return std::fabs(v) < kZero;
}
} // namespace

void YEnvelope::Store(const YStoreContext& context, bool normalizeAfterLoad)
{
    const bool saving = context.IsSaving();
    YScopedLock hold(m_lock, true, saving ? YLock::kShared : YLock::kExclusive);
    YXMLNode& node = *context.m_node;

    if (saving)
    {
        // This flag defaults to true, unlike the other switches, so only false is written. It is
        // handled ahead of the preset form and therefore survives both forms.
        if (!m_assignable)
            node.SetAttribute(kAssignableKey, YVariant(static_cast<int8_t>(0)));
    }
    else
        m_assignable = !node.HasAttribute(kAssignableKey) || node.GetAttribute().GetBool();

    // Loading a preset number sets these settings back to off and 0, so a curve with one of them
    // in use must take the long form or lose it. Stored ranges rule it out too, as the number
    // carries no range ends.
    if (saving && !AreRangesStored() && m_points.Count() == 2 && !m_drawingMode && !m_snapToGridX && !m_snapToGridY &&
        m_overrideUnitsX == 0 && m_overrideUnitsY == 0)
    {
        // The most common curve, a straight line between corners or midpoints, is one number.
        const YEnvelopePoint& a = *m_points[0];
        const YEnvelopePoint& b = *m_points[1];
        const uint8_t firstFlags = YEnvelopePoint::kProportional | YEnvelopePoint::kIntegralCurvature;
        const bool shapeless = std::fabs(a.x - m_minX) <= kPresetTolerance && std::fabs(b.x - m_maxX) <= kPresetTolerance &&
                               Small(a.cx) && Small(a.c) && Small(a.SmoothX1) && Small(a.SmoothX2) &&
                               a.type == YEnvelopePoint::kMode2 && a.smoothingType == 0 &&
                               (a.flags & firstFlags) == firstFlags && Small(b.SmoothX1) && Small(b.SmoothX2) &&
                               b.smoothingType == 0 && (b.flags & YEnvelopePoint::kProportional) != 0;
        const int32_t first = LevelCode(a.y, m_minY, m_maxY);
        const int32_t second = LevelCode(b.y, m_minY, m_maxY);
        if (shapeless && first >= 0 && second >= 0)
        {
            // The first level sits in bits 0 and 1, the second in bits 2 and 3. Bottom to top
            // gives 0 | (2 << 2) = 8, top to middle gives 2 | (1 << 2) = 6.
            node.SetAttribute(kPresetKey, YVariant(first | ((second == 2 ? 2 : (second == 1 ? 1 : 0)) << 2)));
            return;
        }
    }

    if (!saving && node.HasAttribute(kPresetKey))
    {
        const int32_t code = node.GetAttribute().GetInt();
        // The levels are taken from the range this envelope has now: with a range of 0 to 1, code
        // 8 gives a = 0 and b = 1.
        const double a = LevelValue(code & 3, m_minY, m_maxY);
        const double b = LevelValue((code >> 2) & 3, m_minY, m_maxY);
        DeleteAllPoints();
        BumpVersion();
        Reset(a, b);
        m_overrideUnitsX = 0;
        m_overrideUnitsY = 0;
        m_snapToGridX = false;
        m_snapToGridY = false;
        m_drawingMode = false;
    }
    else
    {
        StoreBool(context, kDrawingModeKey, m_drawingMode);
        StoreBool(context, kSnapXKey, m_snapToGridX);
        StoreBool(context, kSnapYKey, m_snapToGridY);
        StoreInt(context, kUnitsXKey, m_overrideUnitsX);
        StoreInt(context, kUnitsYKey, m_overrideUnitsY);
        if (AreRangesStored())
        {
            StoreRangeEnd(context, kMinXKey, m_minX, 0.0);
            StoreRangeEnd(context, kMinYKey, m_minY, 0.0);
            StoreRangeEnd(context, kMaxXKey, m_maxX, 1.0);
            StoreRangeEnd(context, kMaxYKey, m_maxY, 1.0);
        }
        // Existing points are dropped first on load, so the stored ones replace them rather than
        // join them.
        StorePoints(context, YString::FromLiteral("Point"), true);
        if (saving)
            return;
        if (!AreRangesStored() && (context.DocumentFlags() & YXMLNode::kPresetDocument) != 0)
        {
            // A preset saved by an envelope that stores its ranges fits one whose ranges its owner fixes.
            const double minX = ReadOr(node, kMinXKey, m_minX);
            const double maxX = ReadOr(node, kMaxXKey, m_maxX);
            const double minY = ReadOr(node, kMinYKey, m_minY);
            const double maxY = ReadOr(node, kMaxYKey, m_maxY);
            for (YEnvelopePoint* point : m_points)
            {
                // With stored ends 1 and 5 and an own range of 0 to 1, x = 2 becomes (2 - 1) * 1 /
                // 4 + 0 = 0.25. A stored range of no width would divide by zero, so that axis
                // stays as it was.
                if (maxX != minX)
                    point->x = (point->x - minX) * (m_maxX - m_minX) / (maxX - minX) + m_minX;
                if (maxY != minY)
                    point->y = (point->y - minY) * (m_maxY - m_minY) / (maxY - minY) + m_minY;
            }
        }
    }

    // Only loads get this far, since both saving forms have returned by now.
    if (normalizeAfterLoad)
    {
        LimitPoints();
        RefreshPointCache();
        BumpVersion();
    }
    // Near-duplicates that agree in their fixed flags collapse into one point; published points keep
    // their numbering.
    if (!IsPointCacheActive())
    {
        const uint8_t fixedMask = YEnvelopePoint::kFixedX | YEnvelopePoint::kFixedY;
        // Each kept point is compared with its next neighbour until one differs, and i stays put
        // meanwhile because a removal brings a new neighbour to i + 1. Points at x = 0, 0.6e-10
        // and 1.2e-10 with equal y and flags leave two: the third is measured against the first,
        // not against the removed one.
        for (int32_t i = 0; i < m_points.Count(); ++i)
            while (i + 1 < m_points.Count() && std::fabs(m_points[i + 1]->x - m_points[i]->x) < kZero &&
                   std::fabs(m_points[i + 1]->y - m_points[i]->y) < kZero &&
                   (m_points[i + 1]->flags & fixedMask) == (m_points[i]->flags & fixedMask))
                RemovePoint(i + 1, false, true);
    }
    BumpVersion();
}

// Takes no lock itself; Store calls it with m_lock held. With clearFirst false, loaded points are
// added to those already present.
void YEnvelope::StorePoints(const YStoreContext& context, const YString& name, bool clearFirst)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        for (YEnvelopePoint* point : m_points)
            point->Store(context.Nested(new YXMLNode(&node, name)));
        return;
    }
    if (clearFirst)
        DeleteAllPoints();
    for (YXMLNode* child = node.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        const YString& childName = child->GetName();
        // Both tests are needed: the comparison covers just the length of the wanted name, so
        // "Points" would pass as "Point" without the length check. Case does not matter, and other
        // children are skipped.
        if (childName.Length() != name.Length() || childName.CompareNoCase(0, name, 0, name.Length()) != 0)
            continue;
        auto point = std::make_unique<YEnvelopePoint>();
        // The point is filled before it is handed over, as the move below leaves this pointer
        // empty.
        point->Store(context.Nested(child));
        AddPoint(std::move(point));
    }
}
