#pragma once

#include "editor/generators/YBarGraph.h"
#include "graphics/raster/YAlphaMask.h"
#include "foundation/text/YString.h"

#include <cstdint>
#include <memory>
#include <vector>

/// The bars of a signal generator's harmonics, one per harmonic over the generator's float array,
/// drawn with the mouse as a `YBarGraph` is. The octaves (harmonics 1, 2, 4, 8, ...) stand on a band
/// of the highlight colour, their bars shifted towards it, and carry the labels "Fundamental",
/// "+1 oct", "+2 oct", ... reading upwards; each label is rendered once and kept. Range 0..1,
/// default 0. GUI thread.
class YHarmonicGraph : public YBarGraph
{
public:
    /// Style colour of the octave band and the bar shift.
    static constexpr int32_t kHighlightColorIndex = 4;

    YHarmonicGraph();

    /// The harmonics (not owned; at least 256) and their count (null: no bars).
    void SetHarmonics(float* values, int32_t* count) noexcept { m_harmonics = values, m_harmonicCount = count; }
    int32_t GetCount() const noexcept override;
    double ReadValue(int32_t i) const noexcept override { return m_harmonics[i]; }
    void WriteValue(int32_t i, double value) noexcept override { m_harmonics[i] = static_cast<float>(value); }
    void Paint(YGraphLayerOwner& owner, YDrawer& drawer) override;

    /// The label of bar i: "Fundamental", "+n oct" for harmonic 2^n, else empty.
    static YString LabelOf(int32_t i);
    /// How many label pictures were rendered so far.
    int32_t GetLabelRenders() const noexcept { return m_labelRenders; }

private:
    /// A label's picture with the text it shows.
    struct Label
    {
        int32_t index = 0;
        YString text;
        YAlphaMask mask;
    };
    const YAlphaMask* LabelMask(YDrawer& drawer, int32_t i, const YString& text);

    float* m_harmonics = nullptr;
    int32_t* m_harmonicCount = nullptr;
    /// Sorted by index.
    std::vector<std::unique_ptr<Label>> m_labels;
    int32_t m_labelRenders = 0;
};
