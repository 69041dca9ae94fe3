/*
 * Builds controls from an XML description through a type registry and checks the class, defaults
 * and ownership of what comes out. The same checks run on two registries: the process-wide one,
 * extended after it exists, and a local one filled directly. Each pass parses one description,
 * lets the registry create the window's children in element order, then finds them by child index.
 * The checks therefore depend on order, and deleting a child midway changes the later indices.
 */
#include "editor/description/YEditorElements.h"

#include "editor/files/YDirectoryTree.h"
#include "editor/files/YFileListBox.h"
#include "editor/files/YFileSelector.h"
#include "editor/generators/YSignalGeneratorEditor.h"
#include "editor/graphs/YEnvelopeEditor.h"
#include "generators/envelopes/YEnvelope.h"
#include "generators/generator/YSignalGenerator.h"
#include "gui/description/YGuiTypeRegistry.h"
#include "gui/description/YValueShapePosition.h"
#include "gui/standard/YKnob.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace
{

using W = YStandardWindow;

/// The first knob of the tree named name, depth first.
YKnob* FindKnob(YControl& root, const char* name)
{
    // The root itself is tested before its children, so a matching root wins over any descendant.
    // A control with the right name that is no knob does not match, but its children are still
    // searched.
    if (auto* knob = dynamic_cast<YKnob*>(&root); knob != nullptr && root.GetName() == YString(name))
        return knob;
    for (int32_t i = 0; i < root.GetChildCount(); ++i)
        if (YKnob* found = FindKnob(*root.GetChild(i), name))
            return found;
    return nullptr;
}

} // namespace

TEST(YEditorElementsTest, TheSharedRegistryBuildsTheEditorsAndTheFileControlsOfADescription)
{
    // Installed after the process's registry was made, and into a registry built afresh.
    YGuiTypeRegistry::EnsureShared();
    InstallEditorElements();
    YGuiTypeRegistry fresh;
    fresh.Build();
    RegisterEditorElements(fresh);
    for (const bool rebuilt : {false, true})
    {
        YGuiTypeRegistry* registry = rebuilt ? &fresh : YGuiTypeRegistry::GetShared();
        ASSERT_NE(registry, nullptr) << rebuilt;
        const int32_t elements = registry->GetElementCount();
        // Both registries already hold the elements here, so this repeated registration must leave
        // the count as it was.
        RegisterEditorElements(*registry);
        EXPECT_EQ(registry->GetElementCount(), elements) << "each element is registered once";

        // A new window for each pass keeps the child indices starting at 0.
        W w;
        YXMLNode root;
        W::Parse(root, "<gui><grapheditor/><grapheditor caption=\"Curve\"/><signalgeneratoreditor/>"
                       "<signalgeneratoreditor/><directorytree/><filelistbox/><fileselector/></gui>");
        registry->CreateChildren(w.window, root, false);
        ASSERT_EQ(w.window.GetChildCount(), 7) << rebuilt;

        // The envelope editor: enabled, captioned "0" in the small type, rising from 0 to 1.
        auto* const plain = dynamic_cast<YEnvelopeEditor*>(w.window.GetChild(0));
        ASSERT_NE(plain, nullptr);
        EXPECT_TRUE(plain->IsEnabled());
        EXPECT_EQ(plain->GetCaptionText(), YString("0"));
        EXPECT_EQ(plain->GetCaptionType(), 1);
        YEnvelope* const envelope = plain->GetGraph().GetEnvelope();
        ASSERT_NE(envelope, nullptr);
        // Stops the test here on a wrong count, before Point(0) and Point(1) are read.
        ASSERT_EQ(envelope->PointCount(), 2);
        EXPECT_DOUBLE_EQ(envelope->Point(0).x, envelope->MinX());
        EXPECT_DOUBLE_EQ(envelope->Point(0).y, 0.0);
        EXPECT_DOUBLE_EQ(envelope->Point(1).x, envelope->MaxX());
        EXPECT_DOUBLE_EQ(envelope->Point(1).y, 1.0);
        auto* const captioned = dynamic_cast<YEnvelopeEditor*>(w.window.GetChild(1));
        ASSERT_NE(captioned, nullptr);
        EXPECT_EQ(captioned->GetCaptionText(), YString("Curve"));

        // Two generator editors, each with a generator of its own at shape 5 of 0..15.
        auto* const first = dynamic_cast<YSignalGeneratorEditor*>(w.window.GetChild(2));
        auto* const second = dynamic_cast<YSignalGeneratorEditor*>(w.window.GetChild(3));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // Compares addresses, not settings: two editors sharing one generator would fail here even
        // with equal values.
        EXPECT_NE(&first->Generator(), &second->Generator());
        EXPECT_EQ(first->GetControlType(), YSignalGeneratorEditor::kTypeDisplay);
        YKnob* const shape = FindKnob(*first, "Shape");
        ASSERT_NE(shape, nullptr);
        auto* const position = dynamic_cast<YValueShapePosition*>(shape->GetValue());
        ASSERT_NE(position, nullptr);
        EXPECT_DOUBLE_EQ(position->Get(), 5.0);
        EXPECT_DOUBLE_EQ(position->GetMin(), 0.0);
        EXPECT_DOUBLE_EQ(position->GetMax(), 15.0);
        // Destroying one editor deletes its generator alone (the sanitizer sees a second delete).
        delete first;
        // Reads the second generator after the first editor is gone, which a shared generator
        // would not survive.
        EXPECT_DOUBLE_EQ(second->Generator().Fundamental, 1.0);

        // The deleted editor was child 2 and has left the window, so later children moved down by
        // one: the directory tree from 4 to 3, the list box from 5 to 4, the selector from 6 to 5.
        EXPECT_NE(dynamic_cast<YDirectoryTree*>(w.window.GetChild(3)), nullptr);
        EXPECT_NE(dynamic_cast<YFileListBox*>(w.window.GetChild(4)), nullptr);
        EXPECT_NE(dynamic_cast<YFileSelector*>(w.window.GetChild(5)), nullptr);
    }
}
