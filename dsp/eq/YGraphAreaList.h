#pragma once

#include "dsp/eq/YGraphArea.h"
#include "foundation/core/YCriticalSection.h"

#include <cstdint>
#include <memory>
#include <vector>

struct YStoreContext;

/// The named frequency areas of an equalizer graph and the way their rows are laid out. Stored
/// with the equalizer under "Areas"; the lock guards the areas and settings while they are stored
/// or loaded, on the host thread.
class YGraphAreaList
{
public:
    /// No areas; rows 20 high, counted from the bottom, in order, filling the graph; fill opacity
    /// 0.5 and border opacity 1.
    YGraphAreaList() = default;

    YGraphAreaList(const YGraphAreaList&) = delete;
    YGraphAreaList& operator=(const YGraphAreaList&) = delete;

    /// Stores or loads the list under its lock: the areas as "Item" children (a load replaces them),
    /// then "RowHeight" (written when not 20), "FromTop", "InvertRows", "MaximizeRows" (written only
    /// when on; absent is off), "Alpha" and "BorderAlpha" (written when they differ from 0.5 and 1).
    void Serialize(const YStoreContext& context);

    /// Stores every area as a child element called name, or loads one new area per such child in
    /// document order (after removing every area when clearFirst).
    void SerializeItems(const YStoreContext& context, const YString& name, bool clearFirst);

    std::vector<std::unique_ptr<YGraphArea>> m_items;
    YCriticalSection m_lock;
    /// "RowHeight".
    int32_t m_rowHeight = 20;
    /// "FromTop": rows are counted from the top of the graph.
    uint8_t m_fromTop = 0;
    /// "InvertRows": the row order is reversed.
    uint8_t m_invertRows = 0;
    /// "MaximizeRows": the rows fill the graph's height.
    uint8_t m_maximizeRows = 1;
    /// "Alpha": opacity of the fill; "BorderAlpha": of the border.
    double m_alpha = 0.5;
    double m_borderAlpha = 1.0;
};
