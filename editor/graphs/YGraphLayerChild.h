#pragma once

#include "gui/controls/YControl.h"

class YGraphEditor;
class YGraphLayer;

/// The child control through which a graph that paints on its own layer reaches the screen while
/// drawing is in software: it covers the editor's layer rectangle, paints nothing of its own and
/// hands its drawer, moved back to the editor's coordinates, to the graph. Repainting the child
/// leaves the axes, the grids and the other graphs alone. Created and placed by the editor, owned
/// by the graph; input passes through it to the editor.
class YGraphLayerChild : public YControl
{
public:
    YGraphLayerChild(YGraphEditor& editor, YGraphLayer& graph);

    void Paint(YDrawer& drawer) override;

private:
    YGraphEditor& m_editor;
    YGraphLayer& m_graph;
};
