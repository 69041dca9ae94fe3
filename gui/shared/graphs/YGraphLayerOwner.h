#pragma once

#include "foundation/containers/YArray.h"
#include "gui/shared/graphs/YAxisReadout.h"

#include <cstdint>

class YGraphLayer;

/// The side of a graph editor that lists its layers: in order, not owned. A layer added here
/// knows its owner and takes itself out of the list when it is destroyed.
class YGraphLayerOwner
{
public:
    YGraphLayerOwner() = default;
    YGraphLayerOwner(const YGraphLayerOwner&) = delete;
    YGraphLayerOwner& operator=(const YGraphLayerOwner&) = delete;
    /// The layers still listed forget their owner.
    virtual ~YGraphLayerOwner();

    /// Appends the layer, becomes its owner and lets it map itself (`YGraphLayer::UpdateMapping`).
    void AddLayer(YGraphLayer& layer);
    int32_t GetLayerCount() const noexcept { return m_layers.Count(); }
    YGraphLayer* GetLayer(int32_t index) const noexcept { return m_layers[index]; }
    /// Storage of the list (for its shrinking when layers leave).
    int32_t GetLayerCapacity() const noexcept { return m_layers.Capacity(); }

    /// The text functions of the left and the right value axis; none (null) stores
    /// `FormatPercentReadout`.
    void SetLeftAxisText(YAxisTextFunction function) noexcept;
    void SetRightAxisText(YAxisTextFunction function) noexcept;
    YAxisTextFunction GetLeftAxisText() const noexcept { return m_leftAxisText; }
    YAxisTextFunction GetRightAxisText() const noexcept { return m_rightAxisText; }

private:
    friend class YGraphLayer;
    // Takes the layer out of the list (first entry from the front) and shrinks the storage to the
    // count; false when it is not listed.
    bool RemoveLayer(const YGraphLayer& layer) noexcept;

    YArray<YGraphLayer*> m_layers;
    YAxisTextFunction m_leftAxisText = FormatPercentReadout;
    YAxisTextFunction m_rightAxisText = FormatPercentReadout;
};
