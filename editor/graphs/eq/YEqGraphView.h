#pragma once

#include "editor/graphs/eq/EqPointsLayer.h"
#include "editor/graphs/eq/EqShapeCurve.h"
#include "editor/graphs/eq/YGraphAreasLayer.h"
#include "editor/graphs/eq/YEqGraphListening.h"
#include "gui/shared/graphs/YGraphGrid.h"
#include "gui/shared/graphs/YGraphGridKinds.h"
#include "runtime/events/YEvent.h"

#include <cstdint>
#include <memory>
#include <vector>

class YEqGraph;
class YGraphEditor;
class YParameter;

/// The editor's side of an equalizer model (the side-chain equalizer and the level-dependent band
/// equalizer alike): the band handles, the listening layer, markers at the cutoff frequencies
/// (where the model has cutoffs), the named frequency areas, the two channel response curves and each band's own curve,
/// the frequency grid from 20 Hz to 20 kHz and the gain grid from -24 to 24 dB, shown in a graph
/// editor. An edit of a band through the handles is handed to the model as a band parameter
/// change: the design takes the band's current values, the stages are due for a rebuild, the
/// model's listeners hear of it, the band's parameters report their values as the editor's edits
/// (to the host, wherever they are published), and bandEdited fires. A drag is one host gesture:
/// the host-visible parameters of the dragged band and of the bands selected with it open their
/// edit at the press and close it at the release. The model outlives the view. GUI thread.
class YEqGraphView : public YEventListener
{
public:
    /// With gainMarkers the bands' dynamic gains get their markers (the level-dependent equalizer).
    YEqGraphView(YEqGraph& model, bool gainMarkers);
    ~YEqGraphView() override;

    /// Puts the layers into the editor (handles on top, then the band curves and the channel
    /// curves) with the grids, the ranges and the frequency and gain texts.
    void Attach(YGraphEditor& editor);

    EqPointsLayer& Points() noexcept { return m_points; }
    EqShapeCurve& Curve(int32_t channel) noexcept { return *m_curves[channel & 1]; }
    EqShapeCurve& BandCurve(int32_t band) noexcept { return *m_bandCurves[static_cast<std::size_t>(band)]; }

    EqListenReadoutLayer& Listening() noexcept { return m_listen; }
    YGraphAreasLayer& Areas() noexcept { return m_areasLayer; }
    /// The high-pass (0) and low-pass (1) cutoff markers.
    YFrequencyMarker& Marker(int32_t k) noexcept { return m_markers[k & 1]; }

    /// Fired with the band's index after every edit the handles report.
    YEvent<EqPointArgs> bandEdited;

private:
    void OnPointChanged(EqPointArgs& args);
    void OnMarkerChanged(YGraphChangedArgs& args);
    void OnDragStart(EqPointArgs& args);
    void OnDragEnded(EqPointArgs& args);
    void EndGestures(int32_t draggedBand);

    YEqGraph& m_model;
    YFrequencyGrid m_frequencyGrid{20, 20000};
    YGraphGrid m_gainGrid;
    EqPointsLayer m_points;
    EqListenReadoutLayer m_listen;
    YGraphAreasLayer m_areasLayer;
    YFrequencyMarker m_markers[2];
    std::unique_ptr<EqShapeCurve> m_curves[2];
    std::vector<std::unique_ptr<EqShapeCurve>> m_bandCurves;
    /// The parameters whose host gesture a drag opened, with the band that drag holds.
    struct Gesture
    {
        int32_t draggedBand;
        YParameter* parameter;
    };
    std::vector<Gesture> m_gestures;
};
