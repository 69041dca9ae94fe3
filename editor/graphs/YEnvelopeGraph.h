#pragma once

#include "editor/graphs/YEnvelopeTarget.h"
#include "foundation/core/YCriticalSection.h"
#include "generators/envelopes/YEnvelopeCurve.h"
#include "gui/shared/graphs/YGraph.h"
#include "gui/shared/graphs/YGraphGrid.h"

#include <cstdint>

class YEnvelope;

/// The graph layer that shows one envelope inside a graph editor: an envelope it made itself
/// and owns, or one a host lends or hands over. Added with its range taken, the editor's ranges
/// are the envelope's; on every view change it lends the editor its grid lock (when the editor
/// has no painting lock) and gives it counting grids 1..n as override grids while the envelope's
/// "OverrideUnitsX" or "OverrideUnitsY" lies in 3..100. It stores the envelope in the element
/// its editor gives it. GUI thread; the envelope is guarded by its own lock.
class YEnvelopeGraph : public YGraph, public YEnvelopeTarget
{
public:
    /// Options bit: the graph owns its envelope.
    static constexpr uint8_t kOwnsEnvelope = 0x01;

    /// Opacity 1, a new envelope of its own and its curve built.
    YEnvelopeGraph();
    /// Deletes an owned envelope; leaves a borrowed one alone.
    ~YEnvelopeGraph() override;

    /// Replaces the envelope by a new default one of its own (an owned one is deleted).
    void NewEnvelope();
    /// Takes the envelope (null: none), owned when asked; an owned previous one is deleted. The
    /// curve is rebuilt when it is painted.
    void SetEnvelope(YEnvelope* envelope, bool owned);
    bool OwnsEnvelope() const noexcept { return (m_options & kOwnsEnvelope) != 0; }
    const YEnvelopeCurve& GetCurve() const noexcept { return m_curve; }
    /// Points the user may leave by deleting and create by inserting.
    void SetPointCountRange(int32_t minimum, int32_t maximum) noexcept { m_minPoints = minimum, m_maxPoints = maximum; }

    // YEnvelopeTarget
    YEnvelope* GetEnvelope() override { return m_envelope; }
    YLock* GetEnvelopeLock() override;
    void NotifyChanged() override;

    // YGraphLayer
    /// The envelope's ranges (0..1 without one).
    void GetDefaultRange(double& xMin, double& xMax, double& yMin, double& yMax) const override;
    /// The mapping over the envelope's ranges, then the override grids.
    void UpdateMapping(YGraphLayerOwner& owner) override;
    /// The envelope into the element; true.
    bool StoreState(YXMLNode& node) override;
    void LoadState(YXMLNode& node) override;

private:
    void ApplyGridUnits(YGraphLayerOwner& owner);
    void DeleteOwnedEnvelope() noexcept;

    YEnvelope* m_envelope = nullptr;
    int32_t m_minPoints = 0;
    int32_t m_maxPoints = 2147483647;
    YEnvelopeCurve m_curve;
    YCriticalSection m_gridLock;
    YGraphGrid m_gridX;
    YGraphGrid m_gridY;
    uint8_t m_options = 0x3E;
};
