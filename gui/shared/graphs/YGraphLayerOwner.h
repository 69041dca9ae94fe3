#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/core/YColor.h"
#include "foundation/text/YString.h"
#include "graphics/raster/YPoint.h"
#include "graphics/raster/YRect.h"
#include "gui/shared/graphs/YAxisReadout.h"
#include "gui/standard/YDoubleRef.h"

#include <cstdint>

class YControl;
class YGraphLayer;

/// The text a graph editor shows beside the mouse while a value is edited.
struct YGraphReadout
{
    /// A position coordinate of kAtPointer: at the mouse pointer.
    static constexpr int32_t kAtPointer = 0x7FFFFFFF;

    YString text;
    /// 0: the editor's default colour.
    YColor colour{0u};
    YPoint position{kAtPointer, kAtPointer};
};

/// The side of a graph editor that its layers see: the layers in order (not owned; a layer added
/// here knows its owner and takes itself out of the list when it is destroyed), the plot
/// rectangle and the zoom that the layers map through, the readout they set while they are
/// dragged, the text functions of the value axes, and the control that shows it all.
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

    /// The plot rectangle in the editor's coordinates (inclusive).
    const YRect& GetGraphRect() const noexcept { return m_graphRect; }
    void SetGraphRect(const YRect& rect) noexcept { m_graphRect = rect; }
    /// The visible part of the full range on each axis, as fractions (0..1: no zoom; Y from the
    /// bottom). The four values live in the owner or, bound, in variables of its host.
    double GetXZoomStart() const noexcept { return m_view[0].Get(); }
    double GetXZoomEnd() const noexcept { return m_view[1].Get(); }
    double GetYZoomStart() const noexcept { return m_view[2].Get(); }
    double GetYZoomEnd() const noexcept { return m_view[3].Get(); }
    void SetXZoom(double start, double end) noexcept { m_view[0].Set(start), m_view[1].Set(end); }
    void SetYZoom(double start, double end) noexcept { m_view[2].Set(start), m_view[3].Set(end); }
    /// Keeps the view in the host's variables (X start and end, Y start and end; the values they
    /// hold become the view); a null pointer returns that value to the owner's own storage.
    void BindView(double* xStart, double* xEnd, double* yStart, double* yEnd) noexcept;
    YGraphReadout& GetReadout() noexcept { return m_readout; }
    /// The control that shows the graph: its style scales lengths, it is invalidated after an
    /// edit and it holds the pointer during a fine drag. None by default.
    virtual YControl* GetGraphControl() const noexcept { return nullptr; }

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
    YRect m_graphRect;
    YDoubleRef m_view[4] = {YDoubleRef::Of(0), YDoubleRef::Of(1), YDoubleRef::Of(0), YDoubleRef::Of(1)};
    YGraphReadout m_readout;
    YAxisTextFunction m_leftAxisText = FormatPercentReadout;
    YAxisTextFunction m_rightAxisText = FormatPercentReadout;
};
