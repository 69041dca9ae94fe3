/*
 * Checks how a graph layer resolves its drawing colour, what a fresh layer holds, how the owner's
 * list follows layer lifetimes, and how a colour pair scales alpha. The colour checks go through a
 * stub drawer that answers palette lookups and remembers the index asked for, so both the result
 * and the lookup are tested. The list checks need the owner to outlive its layers, since a
 * destroyed layer reaches back into it.
 */
#include "gui/shared/graphs/YGraphLayer.h"

#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/raster/YBitmap.h"
#include "gui/controls/YControl.h"
#include "gui/shared/graphs/YColorPair.h"
#include "gui/shared/graphs/YGraphLayerOwner.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
YColor Rgba(int r, int g, int b, int a)
{
    return YColor::FromRGBA(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a));
}

// A drawer whose style palette is one colour for every index.
class PaletteDrawer : public YDrawerToYBitmap
{
public:
    explicit PaletteDrawer(YColor colour) : YDrawerToYBitmap(nullptr), m_colour(colour) {}
    YColor* GetStyleColor(YColor& out, int32_t index) override
    {
        lastIndex = index;
        out = m_colour;
        return &out;
    }
    // Stays -1 until a lookup happens, which no index used here equals.
    int32_t lastIndex = -1;

private:
    YColor m_colour;
};

// The colour rule: own colour or palette, opacity on the alpha, never below 1.
TEST(YGraphLayer, ColourRule)
{
    // An own colour of 0x00FFFFFF yields the palette colour. Otherwise the own RGB stays and the
    // alphas combine: 100 at opacity 0.9 gives 90, then (91 * 255) >> 8 = 90. Fractions are cut,
    // so 201 at 0.5 gives 100.
    struct Case
    {
        YColor own;
        float opacity;
        YColor palette;
        YColor want;
    } cases[] = {
        {Rgba(255, 255, 255, 0), 1.0f, Rgba(10, 20, 30, 200), Rgba(10, 20, 30, 200)},
        {Rgba(255, 255, 255, 0), 0.0f, Rgba(10, 20, 30, 200), Rgba(10, 20, 30, 1)},
        {Rgba(255, 255, 255, 0), 0.5f, Rgba(10, 20, 30, 201), Rgba(10, 20, 30, 100)},
        {Rgba(1, 2, 3, 255), 1.0f, Rgba(10, 20, 30, 128), Rgba(1, 2, 3, 128)},
        {Rgba(1, 2, 3, 100), 0.9f, Rgba(10, 20, 30, 255), Rgba(1, 2, 3, ((90 + 1) * 255) >> 8)},
        {Rgba(1, 2, 3, 255), 1.0f, Rgba(10, 20, 30, 0), Rgba(1, 2, 3, 1)},
    };
    for (const Case& c : cases)
    {
        YGraphLayer layer;
        layer.SetOwnColor(c.own);
        layer.SetOpacity(c.opacity);
        layer.SetColorIndex(5);
        PaletteDrawer drawer(c.palette);
        YColor got;
        layer.GetColor(got, drawer);
        EXPECT_EQ(got, c.want) << std::hex << c.own.Value() << " " << c.palette.Value() << " " << c.opacity;
        // Holds for the own-colour cases too, because the palette alpha still scales the result.
        EXPECT_EQ(drawer.lastIndex, 5);
    }
}

TEST(YGraphLayer, Defaults)
{
    YGraphLayer layer;
    EXPECT_EQ(layer.GetFlags(), 0x73);
    EXPECT_EQ(layer.GetColorIndex(), 1);
    EXPECT_EQ(layer.GetOwnColor().Value(), 0x00FFFFFFu);
    EXPECT_EQ(layer.GetOpacity(), 1.0f);
    // Starts from 9, which no expected bound equals, so an output left unwritten fails.
    double x0 = 9, x1 = 9, y0 = 9, y1 = 9;
    layer.GetDefaultRange(x0, x1, y0, y1);
    EXPECT_EQ(x0, 0.0);
    EXPECT_EQ(x1, 1.0);
    EXPECT_EQ(y0, 0.0);
    EXPECT_EQ(y1, 1.0);
    layer.SetName(YString("Trace"));
    EXPECT_EQ(layer.GetPresetCaption(), "Trace");
}

// Layers leave their owner's list when destroyed (the proxy control with them, the storage shrunk
// and freed after the last); a layer that is not listed leaves the list and its control alone.
TEST(YGraphLayer, DestroyedLayersLeaveTheirOwner)
{
    YGraphLayerOwner owner;
    auto a = std::make_unique<YGraphLayer>();
    auto b = std::make_unique<YGraphLayer>();
    auto c = std::make_unique<YGraphLayer>();
    owner.AddLayer(*a);
    owner.AddLayer(*b);
    owner.AddLayer(*c);
    EXPECT_EQ(a->GetOwner(), &owner);
    ASSERT_EQ(owner.GetLayerCount(), 3);
    EXPECT_EQ(owner.GetLayerCapacity(), 4);
    b->SetProxyControl(std::make_unique<YControl>());
    // Removing the middle layer shows that the rest close up in order: c moves from index 2 to 1,
    // and the capacity drops from 4 to 2.
    b.reset();
    ASSERT_EQ(owner.GetLayerCount(), 2);
    EXPECT_EQ(owner.GetLayer(0), a.get());
    EXPECT_EQ(owner.GetLayer(1), c.get());
    EXPECT_EQ(owner.GetLayerCapacity(), 2);

    YGraphLayer loose;
    loose.SetProxyControl(std::make_unique<YControl>());
    EXPECT_EQ(loose.GetOwner(), nullptr);

    a.reset();
    c.reset();
    EXPECT_EQ(owner.GetLayerCount(), 0);
    EXPECT_EQ(owner.GetLayerCapacity(), 0);
}

TEST(YColorPair, UniformAndScaledAlpha)
{
    YColorPair pair(Rgba(1, 2, 3, 200), Rgba(4, 5, 6, 255));
    EXPECT_FALSE(pair.IsUniform());
    // Alpha saturates: 200 * 2 = 400 is held at 255. The later halving starts from that stored
    // 255, and 127.5 is cut to 127.
    pair.ScaleAlpha(2.0);
    YColor first, second;
    pair.First(first);
    pair.Second(second);
    EXPECT_EQ(first, Rgba(1, 2, 3, 255));
    EXPECT_EQ(second, Rgba(4, 5, 6, 255));
    pair.ScaleAlpha(0.5);
    pair.First(first);
    EXPECT_EQ(first, Rgba(1, 2, 3, 127));
    EXPECT_TRUE(YColorPair(Rgba(1, 1, 1, 1), Rgba(1, 1, 1, 1)).IsUniform());
}
} // namespace
