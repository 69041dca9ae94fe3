#include "gui/controls/YControl.h"
#include "gui/description/YGuiTypeRegistry.h"
#include "gui/layouts/YCornerLayout.h"
#include "gui/layouts/YGridLayout.h"
#include "gui/layouts/YOccupyBorderLayout.h"
#include "gui/layouts/YOverlayLayout.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/layouts/YStackLayout.h"
#include "foundation/core/YException.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

namespace
{

/// A plain control element for these tests: a control named by "id" under the parent that joins
/// the parent's last layout when asked, as control elements do, then creates its own children.
class YTestControlFactory : public YGuiElementFactory
{
public:
    explicit YTestControlFactory(const YGuiTypeRegistry& registry) : YGuiElementFactory(YString("testcontrol")), m_registry(registry) {}
    void Create(YControl& parent, YXMLNode& element, bool addToLayout) const override
    {
        const YXMLAttributeKey id = YXMLAttributeKey::FromLiteral("id");
        auto* control = new YControl(&parent, element.HasAttribute(id) ? element.GetAttribute().GetString() : YString());
        if (addToLayout && parent.GetLayoutCount() > 0)
        {
            YLayout* const layout = parent.GetLayout(parent.GetLayoutCount() - 1);
            layout->AddControl(*control);
            layout->ReadControlAttributes(*control, element);
        }
        m_registry.CreateChildren(*control, element, false);
    }

private:
    const YGuiTypeRegistry& m_registry;
};

/// A built registry with the test control element.
struct Registry
{
    YGuiTypeRegistry registry;
    Registry()
    {
        registry.Build();
        registry.RegisterElement(new YTestControlFactory(registry));
    }
};

/// The description from its text, read as a description file is.
void Parse(YXMLNode& root, const std::string& text)
{
    YMemoryStream stream;
    stream.Attach(text.data(), static_cast<int64_t>(text.size()));
    root.LoadXML(stream);
}

/// Builds the children of the description's root on a fresh parent control.
void Build(YControl& parent, const std::string& text)
{
    static Registry s_registry;
    YXMLNode root;
    Parse(root, text);
    s_registry.registry.CreateChildren(parent, root, false);
}

std::string Ids(const YLayout& layout)
{
    std::string ids;
    for (int32_t i = 0; i < layout.GetControlCount(); ++i)
    {
        if (!ids.empty())
            ids += ',';
        for (char16_t c : YString(layout.GetControl(i)->GetName()).ToStdU16())
            ids.push_back(static_cast<char>(c));
    }
    return ids;
}

} // namespace

TEST(YGuiLayoutElementsTest, EveryLayoutTagBuildsItsLayoutOnTheParent)
{
    struct Row
    {
        const char* tag;
        const std::type_info& cls;
        int32_t direction; // -1: not a line layout
    };
    const Row rows[] = {
        {"grid", typeid(YGridLayout), -1},       {"top", typeid(YSideLayout), 2},
        {"left", typeid(YSideLayout), 0},        {"right", typeid(YSideLayout), 1},
        {"bottom", typeid(YSideLayout), 3},      {"corner", typeid(YCornerLayout), -1},
        {"vertical", typeid(YStackLayout), 1},   {"horizontal", typeid(YStackLayout), 0},
        {"overlay", typeid(YOverlayLayout), -1}, {"occupyborder", typeid(YOccupyBorderLayout), -1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.tag);
        YControl parent;
        // An empty layout element still adds its layout; the layout reads its own attributes.
        Build(parent, std::string("<d><") + row.tag + " layoutspace=\"7\"/></d>");
        ASSERT_EQ(parent.GetLayoutCount(), 1);
        YLayout* const layout = parent.GetLayout(0);
        EXPECT_EQ(typeid(*layout), row.cls);
        EXPECT_EQ(layout->GetLayoutSpace(), 7);
        if (row.direction >= 0)
        {
            EXPECT_EQ(dynamic_cast<const YLineLayout&>(*layout).GetDirection(), row.direction);
        }
        EXPECT_EQ(parent.GetChildCount(), 0);
    }
}

TEST(YGuiLayoutElementsTest, ControlsJoinTheParentsLastLayoutInDocumentOrder)
{
    {
        // Unknown tags are skipped with their subtrees; their siblings still join.
        YControl parent;
        Build(parent, "<d><top><testcontrol id=\"a\"/><sparkle><testcontrol id=\"x\"/></sparkle>"
                      "<testcontrol id=\"b\" space=\"4\"/><testcontrol id=\"c\"/></top></d>");
        ASSERT_EQ(parent.GetLayoutCount(), 1);
        EXPECT_EQ(Ids(*parent.GetLayout(0)), "a,b,c");
        EXPECT_EQ(parent.GetChildCount(), 3);
        EXPECT_EQ(parent.GetChild(1)->GetLayoutSpace(), 4);
    }
    {
        // Two layouts in a row, each with its own children.
        YControl parent;
        Build(parent, "<d><top><testcontrol id=\"a\"/></top><bottom><testcontrol id=\"b\"/><testcontrol id=\"c\"/></bottom></d>");
        ASSERT_EQ(parent.GetLayoutCount(), 2);
        EXPECT_EQ(Ids(*parent.GetLayout(0)), "a");
        EXPECT_EQ(Ids(*parent.GetLayout(1)), "b,c");
        EXPECT_EQ(dynamic_cast<const YSideLayout&>(*parent.GetLayout(1)).GetDirection(), 3);
    }
    {
        // A nested layout element adds a later layout to the same parent, which the controls
        // after it join.
        YControl parent;
        Build(parent, "<d><grid columns=\"2\"><testcontrol id=\"a\"/><top/><testcontrol id=\"b\"/></grid></d>");
        ASSERT_EQ(parent.GetLayoutCount(), 2);
        EXPECT_EQ(typeid(*parent.GetLayout(0)), typeid(YGridLayout));
        EXPECT_EQ(Ids(*parent.GetLayout(0)), "a");
        EXPECT_EQ(Ids(*parent.GetLayout(1)), "b");
    }
    {
        // Controls of an occupy-border element are children that no layout places; those of a
        // corner element join what their target names.
        YControl parent;
        Build(parent, "<d><occupyborder><testcontrol id=\"a\"/></occupyborder>"
                      "<corner><testcontrol id=\"b\" target=\"left\"/></corner></d>");
        ASSERT_EQ(parent.GetLayoutCount(), 2);
        EXPECT_EQ(parent.GetChildCount(), 2);
        EXPECT_EQ(parent.GetLayout(0)->GetControlCount(), 0);
        EXPECT_EQ(parent.GetChild(0)->GetPlacingLayout(), nullptr);
        auto& corner = dynamic_cast<YCornerLayout&>(*parent.GetLayout(1));
        EXPECT_EQ(Ids(corner.GetEdge(0)), "b");
    }
    {
        // A layout element among a control's children builds its layout on that control.
        YControl parent;
        Build(parent, "<d><testcontrol id=\"box\"><vertical><testcontrol id=\"a\"/></vertical></testcontrol></d>");
        ASSERT_EQ(parent.GetChildCount(), 1);
        YControl* const box = parent.GetChild(0);
        EXPECT_EQ(parent.GetLayoutCount(), 0);
        ASSERT_EQ(box->GetLayoutCount(), 1);
        EXPECT_EQ(Ids(*box->GetLayout(0)), "a");
    }
}

TEST(YGuiLayoutElementsTest, BadDescriptionsFailClearlyAndKeepWhatWasMade)
{
    {
        // A corner child without a valid target: the corner's message; the layout and the
        // controls made so far stay in the parent.
        YControl parent;
        try
        {
            Build(parent, "<d><corner><testcontrol id=\"a\" target=\"corner1\"/><testcontrol id=\"b\" target=\"middle\"/></corner></d>");
            ADD_FAILURE();
        }
        catch (const YException& e)
        {
            EXPECT_EQ(e.Message(), YString("Invalid target for corner layout."));
        }
        EXPECT_EQ(parent.GetLayoutCount(), 1);
        EXPECT_EQ(parent.GetChildCount(), 2);
    }
    for (int32_t depth : {YGuiTypeRegistry::kMaxNesting - 1, YGuiTypeRegistry::kMaxNesting, 5000})
    {
        SCOPED_TRACE(depth);
        std::string text = "<d>";
        for (int32_t i = 0; i < depth; ++i)
            text += "<top>";
        for (int32_t i = 0; i < depth; ++i)
            text += "</top>";
        text += "</d>";
        YControl parent;
        if (depth < YGuiTypeRegistry::kMaxNesting)
        {
            Build(parent, text);
            EXPECT_EQ(parent.GetLayoutCount(), depth);
            continue;
        }
        try
        {
            Build(parent, text);
            ADD_FAILURE();
        }
        catch (const YException& e)
        {
            // The text reader refuses documents beyond its own depth limit first.
            if (depth <= YXMLNode::kMaxTextXMLDepth)
            {
                EXPECT_EQ(e.Message(), YString("GUI description nested deeper than 100 elements."));
            }
        }
        // Everything made is owned by the parent and freed with it.
    }
    // A control tag the build cannot create is refused by name.
    YControl parent;
    try
    {
        Build(parent, "<d><top><grapheditor/></top></d>");
        ADD_FAILURE();
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), YString("GUI element type (grapheditor) is not available."));
    }
}
