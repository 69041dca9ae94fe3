#pragma once

#include "gui/shared/graphs/YGraphLayer.h"

class YGraphAreaList;

/// The named frequency areas of an equalizer's graph as coloured bars over the frequency axis, in
/// rows counted from the bottom (or the top), the used rows filling the plot when the list says
/// so, each bar outlined and labelled with its name (one word per line when the first word does
/// not fit). The list's lock is held for the whole paint. GUI thread.
class YGraphAreasLayer : public YGraphLayer
{
public:
    explicit YGraphAreasLayer(YGraphAreaList& areas) : m_areas(areas) {}

    void Paint(YGraphLayerOwner& owner, YDrawer& drawer) override;

private:
    YGraphAreaList& m_areas;
};
