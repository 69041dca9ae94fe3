#include "editor/graphs/YEnvelopeGraph.h"

#include "editor/graphs/YGraphEditor.h"
#include "foundation/core/YScopedLock.h"
#include "generators/envelopes/YEnvelope.h"
#include "runtime/xml/YStoreContext.h"

namespace
{

constexpr int32_t kFewestOverrideUnits = 3, kMostOverrideUnits = 100;

} // namespace

YEnvelopeGraph::YEnvelopeGraph()
{
    SetOpacity(1.0f);
    m_gridX.SetIntegerLines(0, 10, 1);
    m_gridY.SetIntegerLines(0, 10, 1);
    NewEnvelope();
    m_curve.Build(*m_envelope, true, true);
}

YEnvelopeGraph::~YEnvelopeGraph()
{
    // The editor must not keep the grids or the lock of a graph that is gone.
    if (auto* editor = dynamic_cast<YGraphEditor*>(GetOwner()))
    {
        if (editor->GetXOverrideGrid() == &m_gridX)
            editor->SetXOverrideGrid(nullptr);
        if (editor->GetYOverrideGrid() == &m_gridY)
            editor->SetYOverrideGrid(nullptr);
        if (editor->GetPaintingLock() == &m_gridLock)
            editor->SetPaintingLock(nullptr);
    }
    DeleteOwnedEnvelope();
}

void YEnvelopeGraph::DeleteOwnedEnvelope() noexcept
{
    if (OwnsEnvelope())
        delete m_envelope;
    m_envelope = nullptr;
    m_options &= ~kOwnsEnvelope;
}

void YEnvelopeGraph::NewEnvelope()
{
    auto* const envelope = new YEnvelope();
    DeleteOwnedEnvelope();
    m_envelope = envelope;
    m_options |= kOwnsEnvelope;
}

void YEnvelopeGraph::SetEnvelope(YEnvelope* envelope, bool owned)
{
    if (envelope != m_envelope)
        DeleteOwnedEnvelope();
    m_envelope = envelope;
    m_options = owned && envelope != nullptr ? uint8_t(m_options | kOwnsEnvelope) : uint8_t(m_options & ~kOwnsEnvelope);
    m_toolState &= ~1u;
}

YLock* YEnvelopeGraph::GetEnvelopeLock()
{
    return m_envelope != nullptr ? m_envelope->GetLock() : nullptr;
}

void YEnvelopeGraph::NotifyChanged()
{
    if (m_envelope == nullptr)
        return;
    m_envelope->BumpVersion();
    YEnvelopeEventArgs args;
    args.source = this;
    args.envelope = m_envelope;
    m_envelope->OnChange.ExecuteImmediately(args);
}

void YEnvelopeGraph::GetDefaultRange(double& xMin, double& xMax, double& yMin, double& yMax) const
{
    if (m_envelope == nullptr)
    {
        YGraph::GetDefaultRange(xMin, xMax, yMin, yMax);
        return;
    }
    xMin = m_envelope->MinX();
    xMax = m_envelope->MaxX();
    yMin = m_envelope->MinY();
    yMax = m_envelope->MaxY();
}

void YEnvelopeGraph::UpdateMapping(YGraphLayerOwner& owner)
{
    double x0, x1, y0, y1;
    GetDefaultRange(x0, x1, y0, y1);
    SetXRange(x0, x1);
    SetYRange(y0, y1);
    YGraph::UpdateMapping(owner);
    ApplyGridUnits(owner);
}

void YEnvelopeGraph::ApplyGridUnits(YGraphLayerOwner& owner)
{
    auto* const editor = dynamic_cast<YGraphEditor*>(&owner);
    if (editor == nullptr || m_envelope == nullptr)
        return;
    if (editor->GetPaintingLock() == nullptr)
        editor->SetPaintingLock(&m_gridLock);
    YScopedLock hold(editor->GetPaintingLock());
    const auto apply = [](YGraphGrid& grid, int32_t units) -> YGraphGrid* {
        if (units < kFewestOverrideUnits || units > kMostOverrideUnits)
            return nullptr;
        grid.SetIntegerLines(1, units, 1);
        return &grid;
    };
    editor->SetXOverrideGrid(apply(m_gridX, m_envelope->m_overrideUnitsX));
    editor->SetYOverrideGrid(apply(m_gridY, m_envelope->m_overrideUnitsY));
}

bool YEnvelopeGraph::StoreState(YXMLNode& node)
{
    if (m_envelope != nullptr)
        m_envelope->Store(YStoreContext{YStoreContext::kSave, &node}, false);
    return true;
}

void YEnvelopeGraph::LoadState(YXMLNode& node)
{
    if (m_envelope != nullptr)
        m_envelope->Store(YStoreContext{0, &node}, true);
}
