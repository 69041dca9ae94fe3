#include "parameters/base/YParameterOwner.h"
#include "parameters/classes/YParameterBool.h"
#include "parameters/classes/YParameterSwitch.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <functional>

// A switch's or a bool's state is read by processing as it stands: every write that changes it
// moves the owner's count of value writes, so that an answer kept at that count (a module passing
// its input unchanged) is asked again; a write of the same state, and a save, do not.

namespace
{

const YXMLAttributeKey kKey = YXMLAttributeKey::FromLiteral("Key");

} // namespace

TEST(YOnOffWritesTest, EveryWriteThatChangesAnOnOffStateIsCountedAtTheOwner)
{
    struct Write
    {
        const char* name;
        std::function<void(YParameterSwitch&, YParameterBool&)> write;
        bool counts;
    };
    const Write writes[] = {
        {"switch on", [](YParameterSwitch& s, YParameterBool&) { s.SetNormalized(1.0); }, true},
        {"switch off again", [](YParameterSwitch& s, YParameterBool&) { s.SetNormalized(0.0); }, false},
        {"switch loaded",
         [](YParameterSwitch& s, YParameterBool&) {
             YXMLNode node;
             node.SetAttribute(kKey, YVariant(static_cast<int8_t>(1)));
             s.StoreValue(YStoreContext{0, &node}, kKey, false);
         },
         true},
        {"switch saved",
         [](YParameterSwitch& s, YParameterBool&) {
             YXMLNode node;
             s.StoreValue(YStoreContext{YStoreContext::kSave, &node}, kKey, false);
         },
         false},
        {"bool on", [](YParameterSwitch&, YParameterBool& b) { b.SetNormalized(1.0); }, true},
        {"bool off again", [](YParameterSwitch&, YParameterBool& b) { b.SetNormalized(0.0); }, false},
    };
    for (const Write& w : writes)
    {
        YParameterOwner owner;
        YParameterSwitch onOff;
        onOff.Init(&owner, YString("Switch"), YString(), YString(), false, false);
        YParameterBool bypass;
        bypass.Init(&owner, YString("Bypass"), YString(), YString(), false, 0, 0);
        const uint32_t before = owner.GetValueWrites();
        w.write(onOff, bypass);
        EXPECT_EQ(owner.GetValueWrites() != before, w.counts) << w.name;
    }
}
