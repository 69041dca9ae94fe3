// Loads arbitrary bytes as a text XML document and then as an envelope, as a preset or a settings
// element reaches it: every input must end in an envelope or in a YException, never in a crash. A
// loaded envelope holds finite points in order, builds a curve that evaluates and renders anywhere,
// and saves and loads again to the same points.
#include "fuzz/FuzzSupport.h"
#include "generators/envelopes/YEnvelope.h"
#include "generators/envelopes/YEnvelopeCurve.h"
#include "foundation/text/YHashedName.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <cmath>

namespace
{

void CheckPoints(const YEnvelope& envelope)
{
    for (int32_t i = 0; i < envelope.PointCount(); ++i)
    {
        const YEnvelopePoint& p = envelope.Point(i);
        BRV_FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.c) && std::isfinite(p.cx));
        BRV_FUZZ_CHECK(p.c >= -1.0 && p.c <= 1.0 && p.cx >= -1.0 && p.cx <= 1.0);
        BRV_FUZZ_CHECK(p.type >= 0 && p.type < YEnvelopePoint::kTypeCount);
        // Points within 1e-10 count as equal: a free point next to a fixed one keeps that distance,
        // on either side (and the sort keeps points within 1e-10 of each other in their order).
        BRV_FUZZ_CHECK(i == 0 || envelope.Point(i - 1).x <= p.x + 2e-10);
    }
}

bool Dropped(double v)
{
    return v != 0.0 && std::fabs(v) < 1e-10;
}

// Also true for points that the order passes pushed 1e-10 beyond a range end (a free point between
// fixed points at one end): loading them again clamps and pushes them anew.
bool HasDroppedNumbers(const YEnvelope& envelope)
{
    for (int32_t i = 0; i < envelope.PointCount(); ++i)
    {
        const YEnvelopePoint& p = envelope.Point(i);
        if (p.x < envelope.MinX() || p.x > envelope.MaxX())
            return true;
        if (Dropped(p.x) || Dropped(p.y) || Dropped(p.c) || Dropped(p.cx) || Dropped(p.SmoothX1) || Dropped(p.SmoothX2))
            return true;
    }
    return false;
}

void Exercise(const YEnvelope& envelope)
{
    YEnvelopeCurve curve;
    curve.Build(envelope, true, false);
    const double lo = envelope.MinX();
    const double span = envelope.MaxX() - lo;
    float grid[64];
    float in[64];
    for (int32_t i = 0; i < 64; ++i)
    {
        const double x = lo + span * (i - 8) / 48.0;
        in[i] = static_cast<float>(x);
        if (std::isfinite(x))
            static_cast<void>(curve.Evaluate(x));
    }
    curve.Process(grid, in, 64);
    if (std::isfinite(span))
        curve.RenderGrid(grid, lo, span / 64.0, 64);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    YXMLNode root;
    try
    {
        YMemoryStream stream;
        AttachInput(stream, data, size);
        root.ReadXML(stream);
    }
    catch (const YException&)
    {
        return 0;
    }
    for (bool rangesStored : {false, true})
    {
        YEnvelope envelope;
        envelope.SetRangesStored(rangesStored);
        try
        {
            envelope.Store(YStoreContext{0, &root}, true);
        }
        catch (const YException&)
        {
            continue;
        }
        CheckPoints(envelope);
        Exercise(envelope);

        // The stored form leaves out numbers below 1e-10 in magnitude: envelopes holding such numbers
        // come back with zeros, which may merge points.
        if (HasDroppedNumbers(envelope))
            continue;
        YXMLNode saved(nullptr, YString::FromLiteral("Shape"));
        envelope.Store(YStoreContext{YStoreContext::kSave, &saved}, true);
        YEnvelope again;
        again.SetRangesStored(rangesStored);
        again.SetRangeX(envelope.MinX(), envelope.MaxX());
        again.SetRangeY(envelope.MinY(), envelope.MaxY());
        again.Store(YStoreContext{0, &saved}, true);
        BRV_FUZZ_CHECK(again.PointCount() == envelope.PointCount());
        // The short form of a straight line between corners or midpoints holds only the two values.
        if (saved.HasAttribute(YHashedName::FromLiteral("ENVPRESET")))
            continue;
        for (int32_t i = 0; i < envelope.PointCount(); ++i)
        {
            const YEnvelopePoint& a = envelope.Point(i);
            const YEnvelopePoint& b = again.Point(i);
            BRV_FUZZ_CHECK(a.type == b.type && a.flags == b.flags && a.smoothingType == b.smoothingType);
            BRV_FUZZ_CHECK(std::fabs(a.x - b.x) <= 1e-9 * (1.0 + std::fabs(a.x)));
            BRV_FUZZ_CHECK(std::fabs(a.y - b.y) <= 1e-9 * (1.0 + std::fabs(a.y)));
        }
    }
    return 0;
}
