// Loads arbitrary bytes as a GUI description in any document form and builds it as a window is
// built: the root's children through the shared element registry onto a control (layouts,
// controls with their common attributes and their own children, and the layout tree they make),
// then measures and arranges the tree, and builds every element with a "type" through the
// value-type table, each value then shown, typed, stepped and moved over its normalised range.
// Every input must end in controls and values or in a YException, never in a crash, unbounded
// recursion or an overflow.
#include "fuzz/FuzzSupport.h"
#include "gui/controls/YControl.h"
#include "gui/description/YGuiTypeRegistry.h"
#include "runtime/xml/YXMLNode.h"

#include <cmath>
#include <limits>

namespace
{

const YGuiTypeRegistry& Registry()
{
    return YGuiTypeRegistry::EnsureShared();
}

void Exercise(YValue& value)
{
    const YString text = value.GetText();
    value.SetText(text);
    value.GetDisplayText();
    value.ParseDisplayText(text);
    value.Step(3, 40);
    value.Step(-7, 2);
    value.StepFine(std::numeric_limits<int32_t>::min());
    for (double x : {0.0, 0.5, 1.0, -3.0, std::numeric_limits<double>::quiet_NaN()})
    {
        value.SetNormalized(x);
        value.FormatNormalized(x);
    }
    BRV_FUZZ_CHECK(!std::isnan(value.GetNormalized()));
    value.ParseNormalized(text);
    value.GetStepCount();
    value.Reset();
}

// Depth-first over the tree without recursion, so that a deep document costs no stack.
void CreateValues(YXMLNode& root)
{
    static const YXMLAttributeKey kType = YXMLAttributeKey::FromLiteral("type");
    for (YXMLNode* node = &root; node != nullptr;)
    {
        if (node->HasAttribute(kType))
        {
            try
            {
                if (std::unique_ptr<YValue> value = Registry().CreateValue(*node))
                    Exercise(*value);
            }
            catch (const YException&)
            {
            }
        }
        if (node->GetFirstChild() != nullptr)
        {
            node = node->GetFirstChild();
            continue;
        }
        while (node != nullptr && node != &root && node->GetNextSibling() == nullptr)
            node = node->GetParent();
        node = node == nullptr || node == &root ? nullptr : node->GetNextSibling();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    YXMLNode root;
    try
    {
        YMemoryStream input;
        AttachInput(input, data, size);
        root.Load(input);
    }
    catch (const YException&)
    {
        return 0;
    }
    {
        YControl parent;
        try
        {
            Registry().CreateChildren(parent, root, false);
            parent.ComputeMinimalSize();
            parent.SetSize(parent.GetMinimalWidth(), parent.GetMinimalHeight());
            parent.Arrange();
        }
        catch (const YException&)
        {
        }
    }
    CreateValues(root);
    return 0;
}
