#pragma once

#include "foundation/core/YColor.h"

/// The colour provider of filled graphs: the software drawer fills a graph with `GetColor` at
/// position 0, the OpenGL drawer colours its vertices along the graph with `GetColorAt`.
class YColorSource
{
public:
    virtual ~YColorSource() = default;

    /// True when the colours run along the base line rather than along the graph.
    virtual bool ColorsBaseLine() = 0;
    /// Writes the colour at fraction (0 to 1) along the graph.
    virtual void GetColorAt(YColor& out, float fraction) = 0;
    /// Writes the colour at a position of the graph's own axis.
    virtual void GetColor(YColor& out, double position) = 0;
};
