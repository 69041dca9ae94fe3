/*
 * Stores and loads the zoom of a graph view as one child element. Store passes each axis and each
 * lock through a helper that writes only what differs from the default, and on a load repairs the
 * axis values so that the minimum stays below the maximum. The child is obtained first in both
 * directions and removed at the end if nothing is in it.
 */
#include "dsp/eq/YGraphViewRange.h"

#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>

namespace
{

// Serves both as the tolerance for counting a value as default and as the smallest visible span of
// a loaded axis.
constexpr double kSpan = 1e-10;
constexpr double kHighestMinimum = 1.0 - kSpan;

// One axis: the minimum kept below 1 in both directions; a load also keeps it at 0 or above and
// the maximum within (minimum, 1].
void StoreAxis(YXMLNode& node, bool save, const char* minName, const char* maxName, double& minimum, double& maximum)
{
    const YXMLAttributeKey minKey = YXMLAttributeKey::FromLiteral(minName);
    const YXMLAttributeKey maxKey = YXMLAttributeKey::FromLiteral(maxName);
    if (save)
    {
        if (std::fabs(minimum) >= kSpan)
            node.SetAttribute(minKey, YVariant(minimum));
    }
    else
    {
        minimum = node.HasAttribute(minKey) ? node.GetAttribute().GetDouble() : 0.0;
        // Below 0 lies outside the graph: a damaged value.
        minimum = std::isnan(minimum) ? 0.0 : std::max(minimum, 0.0);
    }
    // Leaves room above the minimum for a maximum of at most 1, which the last step of a load
    // relies on.
    minimum = std::min(minimum, kHighestMinimum);

    if (save)
    {
        if (std::fabs(maximum - 1.0) >= kSpan)
            node.SetAttribute(maxKey, YVariant(maximum));
        return;
    }
    maximum = node.HasAttribute(maxKey) ? node.GetAttribute().GetDouble() : 1.0;
    if (std::isnan(maximum))
        maximum = 1.0;
    // The lower bound is applied last so that it wins: a stored minimum of 0.6 with a maximum of
    // 0.4 gives a maximum of 0.6 + 1e-10.
    maximum = std::max(std::min(maximum, 1.0), minimum + kSpan);
}

void StoreLock(YXMLNode& node, bool save, const char* name, uint8_t& lock)
{
    const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral(name);
    // Any nonzero stored number loads as 1, so loaded records compare equal whenever their locks
    // agree.
    if (save)
    {
        if (lock != 0)
            node.SetAttribute(key, YVariant(static_cast<int8_t>(lock)));
    }
    else
        lock = node.HasAttribute(key) && node.GetAttribute().GetInt() != 0 ? 1 : 0;
}

} // namespace

void YGraphViewRange::Store(const YStoreContext& context, const YString& name)
{
    if (context.m_node == nullptr)
        return;
    YXMLNode* node = context.m_node->GetOrAddSubItem(name);
    const bool save = context.IsSaving();
    StoreAxis(*node, save, "MinX", "MaxX", minX, maxX);
    StoreAxis(*node, save, "MinY", "MaxY", minY, maxY);
    StoreLock(*node, save, "LX", lockX);
    StoreLock(*node, save, "LY", lockY);
    // GetOrAddSubItem may have created the child just for this call, even on a load; removing an
    // empty one keeps a default zoom out of the document.
    if (node->GetAttributeCount() == 0 && node->GetChildCount() == 0)
        node->Delete();
}
