#pragma once

#include "editor/graphs/YGraphEditor.h"
#include "gui/shared/graphs/YGraphLayer.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <cmath>
#include <cstdint>
#include <vector>

/// What one layer of a graph editor paints: the plot painted without the layer and with it (and
/// left painted with it), per plot column the rows that differ.
struct YLayerPixels
{
    /// The rows of one column the layer changed: the first, the last (-1 both: none) and their mean
    /// (NaN: none).
    struct Column
    {
        int32_t first = -1;
        int32_t last = -1;
        double mean = NAN;
        bool Painted() const noexcept { return first >= 0; }
    };

    /// The plot rectangle in window coordinates.
    static YRect Plot(const YGraphEditor& editor)
    {
        const YRect& g = editor.GetGraphRect();
        const int32_t x = editor.GetWindowX(), y = editor.GetWindowY();
        return YRect{g.left + x, g.top + y, g.right + x, g.bottom + y};
    }
    /// The plot's pixels, painted now.
    static std::vector<uint32_t> Capture(YStandardWindow& w, const YGraphEditor& editor)
    {
        w.Paint();
        const YRect p = Plot(editor);
        std::vector<uint32_t> pixels;
        for (int32_t y = p.top; y <= p.bottom; ++y)
            for (int32_t x = p.left; x <= p.right; ++x)
                pixels.push_back(w.Pixel(x, y));
        return pixels;
    }
    /// Per plot column (from the plot's left), the rows the layer paints.
    static std::vector<Column> Columns(YStandardWindow& w, const YGraphEditor& editor, YGraphLayer& layer)
    {
        layer.SetFlag(YGraphLayer::kVisible, false);
        const std::vector<uint32_t> hidden = Capture(w, editor);
        layer.SetFlag(YGraphLayer::kVisible, true);
        const std::vector<uint32_t> shown = Capture(w, editor);
        const YRect p = Plot(editor);
        const int32_t width = p.right - p.left + 1;
        std::vector<Column> columns(static_cast<std::size_t>(width));
        for (int32_t x = 0; x < width; ++x)
        {
            Column& c = columns[static_cast<std::size_t>(x)];
            double sum = 0;
            int32_t count = 0;
            for (int32_t y = 0; y <= p.bottom - p.top; ++y)
            {
                const std::size_t k = static_cast<std::size_t>(y * width + x);
                if (shown[k] == hidden[k])
                    continue;
                c.last = y + p.top;
                c.first = c.first < 0 ? y + p.top : c.first;
                sum += y + p.top;
                ++count;
            }
            if (count > 0)
                c.mean = sum / count;
        }
        return columns;
    }
};
