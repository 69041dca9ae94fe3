#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

struct YStoreContext;

/// The zoom of a graph editor that its host keeps across editor openings and in its stored
/// settings: the visible part of both axes in normalised coordinates 0..1 and the two zoom locks.
/// A record at its defaults (the whole graph, unlocked) leaves nothing in the stored settings.
struct YGraphViewRange
{
    double minX = 0.0;
    double maxX = 1.0;
    double minY = 0.0;
    double maxY = 1.0;
    /// "LX" and "LY": the X and Y zoom locks.
    uint8_t lockX = 0;
    uint8_t lockY = 0;

    /// Stores or loads the record in the child element name of the context's node ("MinX",
    /// "MaxX", "MinY", "MaxY", "LX", "LY", each written only when it differs from its default) and
    /// deletes that child when it is left empty. Every load leaves 0 <= min < max <= 1 on both axes
    /// (a value that is not a number counts as absent). Main thread.
    void Store(const YStoreContext& context, const YString& name);

    bool operator==(const YGraphViewRange&) const noexcept = default;
};
