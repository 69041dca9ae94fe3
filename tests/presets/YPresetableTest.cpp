/*
 * Checks that the SavePreset a YPresetable subclass inherits reports success and stores the given
 * name and info as the element's "name" and "info" attributes; Section supplies just the kind, the
 * caption and a LoadPreset that accepts everything.
 */
#include "presets/YPresetable.h"

#include "foundation/text/YHashedName.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

namespace
{
class Section : public YPresetable
{
public:
    int32_t GetPresetKind() const override { return 3; }
    YString GetPresetCaption() const override { return YString("Links"); }
    bool LoadPreset(YXMLNode&) override { return true; }
};
} // namespace

TEST(YPresetableTest, SavePresetWritesNameAndInfo)
{
    Section section;
    YXMLNode element;
    EXPECT_TRUE(section.SavePreset(element, YString("Warm"), YString("Slow attack")));
    EXPECT_EQ(element.GetAttributeString(YHashedName::FromLiteral("name"), YString()), "Warm");
    EXPECT_EQ(element.GetAttributeString(YHashedName::FromLiteral("info"), YString()), "Slow attack");
    EXPECT_EQ(section.GetPresetKind(), 3);
}
