/*
 * Checks how a list of coloured frequency areas, together with its display settings, is saved to
 * and loaded from XML through one Serialize method. Loading replaces the areas, fills in missing
 * attributes and limits the edges to the frequency axis. Some of the values used for a missing
 * attribute differ from those of a newly built object, and several cases rest on that difference.
 */
#include "dsp/eq/YGraphAreaList.h"

#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

YStoreContext Saving(YXMLNode& node)
{
    return YStoreContext{YStoreContext::kSave, &node};
}

YStoreContext Loading(YXMLNode& node)
{
    return YStoreContext{0, &node};
}

// Adds an empty element of the name under which areas are stored. Passing the parent to the
// constructor links it there, and the returned pointer lets a test set attributes.
YXMLNode* AddItem(YXMLNode& parent)
{
    return new YXMLNode(&parent, YString("Item"));
}

} // namespace

TEST(YGraphAreaListTest, ANewListStoresOnlyMaximizeRows)
{
    YGraphAreaList list;
    YXMLNode node;
    list.Serialize(Saving(node));
    EXPECT_EQ(node.GetChildCount(), 0);
    ASSERT_EQ(node.GetAttributeCount(), 1);
    // A new list has its rows maximised, while a missing attribute loads as off. The attribute
    // therefore has to be written even for an untouched list, or the setting would be lost on
    // reload.
    EXPECT_TRUE(node.HasAttribute(YXMLAttributeKey::FromLiteral("MaximizeRows")));

    // A document that omits it loads with the rows not maximised.
    YXMLNode empty;
    list.Serialize(Loading(empty));
    EXPECT_EQ(list.m_maximizeRows, 0);
    EXPECT_EQ(list.m_rowHeight, 20);
    EXPECT_EQ(list.m_alpha, 0.5);
    EXPECT_EQ(list.m_borderAlpha, 1.0);
}

TEST(YGraphAreaListTest, SettingsAndAreasRoundTrip)
{
    YGraphAreaList list;
    // The settings are moved away from the values a new list has, such as a row height of 20 and
    // an alpha of 0.5, so that they are written.
    list.m_rowHeight = 14;
    list.m_fromTop = 1;
    list.m_invertRows = 1;
    list.m_alpha = 0.25;
    list.m_borderAlpha = 0.75;
    for (int i = 0; i < 2; ++i)
    {
        auto area = std::make_unique<YGraphArea>();
        area->m_name = i == 0 ? YString("Kick") : YString("Voice");
        // The edges run from 1.5 to 3.0 and lie inside the axis, so the limits leave them
        // unchanged.
        area->m_minimumValue = 1.5 + i;
        area->m_maximumValue = 2.0 + i;
        area->m_color = YColor::FromRGBA(10, 20, 30, 40);
        area->m_row = i;
        area->m_height = 2;
        // The first area is saved switched off and the second on, which covers both states of the
        // flag.
        area->SetEnabled(i);
        list.m_items.push_back(std::move(area));
    }
    YXMLNode node;
    list.Serialize(Saving(node));
    EXPECT_EQ(node.GetChildCount(), 2);
    // The colour is text in the order red, green, blue, alpha with two hexadecimal digits each:
    // 10, 20, 30, 40 become 0A, 14, 1E, 28.
    EXPECT_EQ(node.GetFirstChild()->GetAttributeString(YXMLAttributeKey::FromLiteral("Color"), YString()),
              YString("0A141E28"));

    YGraphAreaList loaded;
    // The area placed here beforehand would make the count 3 if loading appended.
    loaded.m_items.push_back(std::make_unique<YGraphArea>());
    loaded.Serialize(Loading(node));
    EXPECT_EQ(loaded.m_rowHeight, 14);
    EXPECT_EQ(loaded.m_fromTop, 1);
    EXPECT_EQ(loaded.m_invertRows, 1);
    EXPECT_EQ(loaded.m_maximizeRows, 1);
    EXPECT_EQ(loaded.m_alpha, 0.25);
    EXPECT_EQ(loaded.m_borderAlpha, 0.75);
    ASSERT_EQ(loaded.m_items.size(), 2u) << "loading replaces the areas";
    for (int i = 0; i < 2; ++i)
    {
        const YGraphArea& a = *loaded.m_items[static_cast<std::size_t>(i)];
        EXPECT_EQ(a.m_name, i == 0 ? YString("Kick") : YString("Voice"));
        EXPECT_EQ(a.m_minimumValue, 1.5 + i);
        EXPECT_EQ(a.m_maximumValue, 2.0 + i);
        EXPECT_EQ(a.m_color, YColor::FromRGBA(10, 20, 30, 40));
        EXPECT_EQ(a.m_row, i);
        EXPECT_EQ(a.m_height, 2);
        EXPECT_EQ(a.GetEnabled(), i);
    }
}

TEST(YGraphAreaListTest, LoadedAreasTakeTheirDefaultsAndColoursByDigitCount)
{
    YXMLNode node;
    // Eight digits include the alpha, here 80 or 128. The six digits of the next element leave it
    // out and load as opaque.
    AddItem(node)->SetAttribute(YXMLAttributeKey::FromLiteral("Color"), YVariant(YString("00FF0080")));
    AddItem(node)->SetAttribute(YXMLAttributeKey::FromLiteral("Color"), YVariant(YString("00FF00")));
    AddItem(node);
    YGraphAreaList list;
    list.Serialize(Loading(node));
    ASSERT_EQ(list.m_items.size(), 3u);
    EXPECT_EQ(list.m_items[0]->m_color, YColor::FromRGBA(0, 255, 0, 128));
    EXPECT_EQ(list.m_items[1]->m_color, YColor::FromRGBA(0, 255, 0, 255));
    EXPECT_EQ(list.m_items[2]->m_color, YColor::FromRGBA(0, 0, 0, 255)) << "an absent colour is opaque black";
    for (const auto& area : list.m_items)
    {
        EXPECT_EQ(area->m_name, YString("Undefined"));
        EXPECT_EQ(area->GetEnabled(), 1);
        EXPECT_EQ(area->m_row, 0);
        EXPECT_EQ(area->m_height, 1);
        // Without stored edges both take the position of 440 Hz, about 2.643, so the area starts
        // with no width.
        EXPECT_NEAR(area->m_minimumValue, std::log10(440.0), 1e-12);
        EXPECT_NEAR(area->m_maximumValue, std::log10(440.0), 1e-12);
    }
}

TEST(YGraphAreaListTest, AreaEdgesAreBoundedValues)
{
    YGraphArea area;
    // The axis runs from log10(20) to log10(20000), a span of 3. The small step is 3 / 4000 =
    // 0.00075 and the large one ten times that.
    EXPECT_EQ(area.m_minimum.GetMin(), 1.3010299956639813);
    EXPECT_EQ(area.m_minimum.GetMax(), 4.301029995663981);
    EXPECT_NEAR(area.m_minimum.GetInc(), 0.00075, 1e-15);
    EXPECT_NEAR(area.m_minimum.GetMaxInc(), 0.0075, 1e-15);
    // A newly built area is a translucent red, unlike the opaque black that a loaded area without
    // a colour gets.
    EXPECT_EQ(area.m_color, YColor::FromRGBA(255, 0, 0, 100));
    // A stored edge outside the axis is brought back into it.
    YXMLNode node;
    // An edge is stored as a child element with a value attribute, not as an attribute of the area
    // itself.
    YXMLNode* min = new YXMLNode(&node, YString("Min"));
    min->SetAttribute(YXMLAttributeKey::FromLiteral("value"), YVariant(9.0));
    area.Serialize(Loading(node));
    EXPECT_EQ(area.m_minimumValue, 4.301029995663981);
}
