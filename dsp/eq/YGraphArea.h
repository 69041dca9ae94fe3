#pragma once

#include "foundation/core/YColor.h"
#include "foundation/text/YString.h"
#include "parameters/values/YValueDouble.h"

#include <cstdint>

struct YStoreContext;

/// A named frequency area of an equalizer graph: a coloured row drawn over the frequency axis from
/// its minimum to its maximum (decimal logarithms of Hz, log10(20)..log10(20000)). Display data:
/// no signal path reads it.
class YGraphArea
{
public:
    /// Default lower and upper edge: 440 Hz.
    static constexpr double kDefaultEdge = 2.6434526764861874;

    /// Enabled, named "Undefined", both edges at 440 Hz, red with alpha 100, row 0, one row high.
    YGraphArea();
    virtual ~YGraphArea() = default;

    YGraphArea(const YGraphArea&) = delete;
    YGraphArea& operator=(const YGraphArea&) = delete;

    /// "Enabled".
    virtual int32_t GetEnabled() const noexcept { return m_enabled; }
    virtual void SetEnabled(int32_t enabled) noexcept { m_enabled = enabled; }
    /// Stores or loads the area: "Min" and "Max" as child elements holding the edge values, then
    /// "Color" (eight hexadecimal digits red, green, blue, alpha), "Enabled", "Row", "Height" and
    /// "Name". On load an absent colour is opaque black, an absent "Enabled" is 1, and absent rows,
    /// height and name keep their values.
    void Serialize(const YStoreContext& context);

    /// "Name".
    YString m_name;
    /// The edge values the two value objects are bound to.
    double m_minimumValue = kDefaultEdge;
    double m_maximumValue = kDefaultEdge;
    /// "Min" and "Max": the edges, decimal logarithms of Hz over log10(20)..log10(20000).
    YValueDouble m_minimum;
    YValueDouble m_maximum;
    /// "Color".
    YColor m_color = YColor::FromRGBA(255, 0, 0, 100);
    /// "Row": the row the area is drawn in; "Height": the rows it covers.
    int32_t m_row = 0;
    int32_t m_height = 1;

private:
    int32_t m_enabled = 1;
};
