#include "generators/envelopes/YEnvelopePoint.h"

#include "foundation/text/YHashedName.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <cmath>

namespace
{
// Numbers this close to 0 are not written.
constexpr double kZero = 1e-10;

const char* const kTypeNames[] = {"Mode 1", "Mode 2", "Mode 3", "Free 1", "Double 1", "Double 2", "Smooth 1",
                                  "Smooth 2", "Stairs", "Pulses", "Saw", "Triangles", "Sines"};
constexpr int32_t kTypeCount = 13;
const char* const kSmoothingNames[] = {"Mode 1", "Mode 2"};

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
    return std::fabs(c) < kZero ? YEnvelopePoint::kMode2 : YEnvelopePoint::kMode3;
}

void WriteNumber(YXMLNode& node, const YHashedName& key, double value)
{
    if (std::fabs(value) >= kZero)
        node.SetAttribute(key, YVariant(value));
}

double ReadNumber(YXMLNode& node, const YHashedName& key)
{
    return node.HasAttribute(key) ? node.GetAttribute().GetDouble() : 0.0;
}

double ClampCurvature(double c) noexcept
{
    if (std::isnan(c))
        return 0.0;
    return c < -1.0 ? -1.0 : (c > 1.0 ? 1.0 : c);
}

bool SameNoCase(const YString& a, const char* b)
{
    const YString other = YString::FromLiteral(b);
    return a.Length() == other.Length() && a.CompareNoCase(0, other, 0, a.Length()) == 0;
}

int32_t TypeFromName(const YString& name)
{
    for (int32_t i = 0; i < kTypeCount; ++i)
        if (SameNoCase(name, kTypeNames[i]))
            return i;
    return YEnvelopePoint::kMode2;
}
} // namespace

void YEnvelopePoint::Store(const YStoreContext& context)
{
    YXMLNode& node = *context.m_node;
    const bool lockSides = (flags & kLockSides) != 0;
    if (lockSides)
        SmoothX2 = SmoothX1;
    if (context.IsSaving())
    {
        WriteNumber(node, kXKey, x);
        WriteNumber(node, kYKey, y);
        WriteNumber(node, kCKey, c);
        WriteNumber(node, kCxKey, cx);
        if (type != LegacyType(c) && type >= 0 && type < kTypeCount)
            node.SetAttribute(kTypeKey, YVariant(YString::FromLiteral(kTypeNames[type])));
        node.SetAttribute(kFlagsBKey, YVariant(static_cast<int8_t>(flags)));
        if (smoothingType != 0)
            node.SetAttribute(kSmoothingTypeKey, YVariant(YString::FromLiteral(kSmoothingNames[smoothingType == 1 ? 1 : 0])));
        WriteNumber(node, kSmoothX1Key, SmoothX1);
        if (!lockSides)
            WriteNumber(node, kSmoothX2Key, SmoothX2);
        return;
    }

    x = ReadNumber(node, kXKey);
    y = ReadNumber(node, kYKey);
    c = ClampCurvature(ReadNumber(node, kCKey));
    cx = ClampCurvature(ReadNumber(node, kCxKey));
    type = node.HasAttribute(kTypeKey) ? TypeFromName(node.GetAttribute().GetString()) : LegacyType(c);
    if (node.HasAttribute(kFlagsBKey))
        flags = static_cast<uint8_t>(node.GetAttribute().GetInt());
    else if (node.HasAttribute(kFlagsKey))
        flags = static_cast<uint8_t>(node.GetAttribute().GetInt() | kIntegralCurvature);
    else
    {
        const uint8_t fixed = node.HasAttribute(kFixedKey) ? static_cast<uint8_t>(node.GetAttribute().GetShort()) : 0;
        flags = static_cast<uint8_t>(fixed | kLockSides | kProportional);
    }
    smoothingType = node.HasAttribute(kSmoothingTypeKey) && SameNoCase(node.GetAttribute().GetString(), "Mode 2") ? 1 : 0;
    SmoothX1 = ReadNumber(node, kSmoothX1Key);
    if ((flags & kLockSides) != 0)
        SmoothX2 = SmoothX1;
    else
        SmoothX2 = ReadNumber(node, kSmoothX2Key);
}
