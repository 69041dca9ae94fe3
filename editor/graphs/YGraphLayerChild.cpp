#include "editor/graphs/YGraphLayerChild.h"

#include "editor/graphs/YGraphEditor.h"
#include "graphics/drawer/YOffsetDrawer.h"
#include "gui/shared/graphs/YGraphLayer.h"

YGraphLayerChild::YGraphLayerChild(YGraphEditor& editor, YGraphLayer& graph)
    : YControl(&editor, YString()), m_editor(editor), m_graph(graph)
{
    SetControlType(kTypeNoBackground);
}

void YGraphLayerChild::Paint(YDrawer& drawer)
{
    if (!m_graph.HasFlag(YGraphLayer::kVisible))
        return;
    // The child sits at the layer rectangle's corner; the graph paints in the editor's coordinates.
    const YRect& layer = m_editor.GetLayerRect();
    YOffsetDrawer moved(drawer, YPoint{-layer.left, -layer.top});
    m_graph.Paint(m_editor, moved);
}
