/*
 * Ties one distortion module to a graph editor: the constructor points the curve and level layers
 * at the module and turns its display mode on, Attach hands over layers and grids, and the
 * destructor turns the mode off.
 */
#include "editor/displays/YDistortionDisplay.h"

#include "editor/graphs/YGraphEditor.h"
#include "modules/distortion/YDistortionModule.h"

YDistortionDisplay::YDistortionDisplay(YDistortionModule& module) : m_module(module)
{
    m_curve.SetName(YString::FromLiteral("Curve"));
    m_curve.SetSource(&module);
    m_level.SetName(YString::FromLiteral("Level"));
    m_level.SetOpacity(0.5f);
    m_level.AddMarker(&module.SmoothedLevel());
    module.AttachDisplay(true);
}

YDistortionDisplay::~YDistortionDisplay()
{
    m_module.AttachDisplay(false);
}

void YDistortionDisplay::Attach(YGraphEditor& editor)
{
    editor.SetXRange(0, 1);
    editor.SetLeftYRange(0, 1);
    editor.SetXGrid(&m_xGrid);
    editor.SetYGrid(&m_yGrid);
    editor.AddGraph(m_curve, false);
    editor.AddGraph(m_level, false);
}
