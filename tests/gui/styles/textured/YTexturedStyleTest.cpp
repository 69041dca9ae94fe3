/*
 * Checks how YTexturedStyle finds its XML document, carries it through settings and clones, hands
 * out child styles for other screen scales, chooses colour inversion and rejects a document
 * without the check list icons. The fixture gives each test a fresh temporary folder; style files
 * written there carry a marker attribute, which shows afterwards which file was really loaded.
 * Tests that need no folder lookup take their document from memory instead. In both cases the
 * resources must be in place before Initialize, and scale, child styles and inversion are only
 * asked for after it.
 */
#include "gui/styles/textured/YTexturedStyle.h"

#include "foundation/core/YException.h"
#include "gui/controls/YControl.h"
#include "gui/styles/YStyleInfo.h"
#include "gui/windows/YWindowSystem.h"
#include "gui/windows/YWindows.h"
#include "platform/files/YVirtualDrive.h"
#include "platform/windows/YHeadlessWindows.h"
#include "runtime/resources/YResourceLibrary.h"
#include "runtime/streams/YMemoryStream.h"
#include "tests/graphics/text/FontTestSupport.h"
#include "tests/gui/detail/YStyleDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace
{

/// A window system whose windows lie on screens of the scales the test gives them.
class ScaledScreens : public YWindowSystem
{
public:
    // Looks the control up by address only. A control that is not in the map counts as lying on a
    // screen of scale 1.0.
    double GetWindowScale(const YControl* control) override
    {
        const auto found = scales.find(control);
        return found != scales.end() ? found->second : 1.0;
    }
    std::map<const YControl*, double> scales;
};

// A control that reports a fixed state, so that the state-dependent choice in
// UpdateControlInversion can be tested without mouse or focus.
class StateControl : public YControl
{
public:
    // The parent matters here: a control type without an element of its own takes its inversion
    // from it.
    StateControl(YControl* parent, int32_t type, uint8_t state) : YControl(parent, YString("probe")), m_state(state)
    {
        SetControlType(type);
        SetSize(20, 10);
    }
    uint8_t GetState() override { return m_state; }
    // A set of bits: 1 is enabled, 4 highlighted and 8 pressed. So 5 selects the highlighted
    // state, 9 the pressed one, and 0 means disabled.
    uint8_t m_state;
};

std::string Utf8Of(const YString& text)
{
    return Utf8(text);
}

class TexturedStyleTest : public FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string; afterwards it holds the path of the folder created.
        std::string pattern = (std::filesystem::temp_directory_path() / "brv-styles-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        // The overload with an error code does not throw when something cannot be removed, so
        // FontTest::TearDown still runs.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        FontTest::TearDown();
    }

    /// A style file in the folder whose root carries marker="name".
    void Write(const std::string& file, const std::string& marker)
    {
        // The marker goes into the XML as it is, so it must not contain quotes or other markup
        // characters.
        const YStyleDocument document(StyleXML("marker=\"" + marker + "\"", kTestCheckIcons));
        const std::vector<uint8_t> bytes = document.Bytes();
        // The stream is a temporary: it is flushed and closed at the end of this statement, so a
        // load that follows sees the complete file.
        std::ofstream(folder / file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                              static_cast<std::streamsize>(bytes.size()));
    }
    YString Folder() const { return YString(std::u16string_view(YVirtualDrive::FromNative(folder.string()))); }
    /// A style loaded from the folder by the settings' "Style" (none when empty).
    std::unique_ptr<YTexturedStyle> LoadFromFolder(const std::string& name)
    {
        auto style = std::make_unique<YTexturedStyle>();
        // The folder has to be known before LoadSettings, which does the search and throws if it
        // finds nothing to load.
        style->SetStyleFolderSetting(Folder());
        YXMLNode settings;
        if (!name.empty())
            settings.SetAttribute(YHashedName::FromLiteral("Style"), YVariant(YString(name.c_str())));
        style->LoadSettings(settings);
        return style;
    }
    // Reads the marker from the root of the loaded document; a root without one gives an empty
    // string. GetResources throws if the style has no document.
    static std::string Marker(YTexturedStyle& style)
    {
        return Utf8(style.GetResources().GetAttributeString(YHashedName::FromLiteral("marker"), YString()));
    }

    std::filesystem::path folder;
};

} // namespace

TEST_F(TexturedStyleTest, TheStyleTellsWhatItIs)
{
    YTexturedStyle style;
    YStyleInfo info;
    style.GetStyleInfo(info);
    EXPECT_EQ(info.first, 0);
    EXPECT_EQ(info.second, 1);
    EXPECT_EQ(Utf8(info.name), "YTexturedStyle");
    EXPECT_EQ(Utf8(info.description), "Universal textured style using XML definition");
    EXPECT_DOUBLE_EQ(style.GetInstanceScale(), 1.0);
    // Clone returns a new object that the caller owns. It works here on a style that has loaded
    // nothing.
    std::unique_ptr<YStyle> clone(style.Clone());
    EXPECT_NE(dynamic_cast<YTexturedStyle*>(clone.get()), nullptr);
}

// The stages build on each other: each one deletes the files that would win by the earlier rules,
// so that the next fallback is reached.
TEST_F(TexturedStyleTest, TheNamedStyleFileLoadsAndTheFallbacksHold)
{
    Write("Amber.ystyle", "amber");
    Write("Neon.ystyle", "neon");
    Write("Broken.ystyle", "x");
    // Opening the file again truncates it, so "Broken" exists under a valid name but its content
    // cannot be loaded.
    std::ofstream(folder / "Broken.ystyle", std::ios::binary) << "not a style";
    // The named file.
    auto style = LoadFromFolder("Amber");
    EXPECT_EQ(Utf8Of(style->GetStyleName()), "Amber");
    EXPECT_EQ(Marker(*style), "amber");
    // No name, a missing file or a damaged one: "Neon".
    for (const char* name : {"", "Missing", "Broken"})
    {
        style = LoadFromFolder(name);
        EXPECT_EQ(Utf8Of(style->GetStyleName()), "Neon") << name;
        EXPECT_EQ(Marker(*style), "neon") << name;
    }
    // Without "Neon": the first style file of the folder by name, whatever the case.
    std::filesystem::remove(folder / "Neon.ystyle");
    std::filesystem::remove(folder / "Broken.ystyle");
    Write("beta.YSTYLE", "beta");
    style = LoadFromFolder("Missing");
    // The style reports the name of the file it really loaded, without the extension, and not the
    // name that was asked for.
    EXPECT_EQ(Utf8Of(style->GetStyleName()), "Amber");
    EXPECT_EQ(Marker(*style), "amber");
    // Only ".yrf" files: the first of them as the last resort.
    std::filesystem::remove(folder / "Amber.ystyle");
    std::filesystem::remove(folder / "beta.YSTYLE");
    Write("Product.yrf", "resources");
    // A file with a foreign extension must not be taken, not even as the last resort.
    Write("notes.txt", "text");
    style = LoadFromFolder("");
    EXPECT_EQ(Utf8Of(style->GetStyleName()), "Product");
    EXPECT_EQ(Marker(*style), "resources");
    // Nothing at all.
    std::filesystem::remove(folder / "Product.yrf");
    try
    {
        LoadFromFolder("");
        // Reached only if the load did not throw. The try block is used instead of EXPECT_THROW
        // because the message is checked too.
        ADD_FAILURE() << "an empty styles folder loads";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(Utf8(e.Message()), "No styles are available. Please reinstall the software.");
    }
}

TEST_F(TexturedStyleTest, SettingsCarryTheStyleNameAndAStyleGivenFromOutsideIgnoresThem)
{
    Write("Amber.ystyle", "amber");
    auto style = LoadFromFolder("Amber");
    YXMLNode stored;
    style->SaveSettings(stored);
    EXPECT_EQ(Utf8(stored.GetAttributeString(YHashedName::FromLiteral("Style"), YString())), "Amber");
    EXPECT_TRUE(style->SettingsEqual(stored));
    // Names are compared without regard to case, so "AMBER" still equals the loaded "Amber".
    stored.SetAttribute(YHashedName::FromLiteral("Style"), YVariant(YString("AMBER")));
    EXPECT_TRUE(style->SettingsEqual(stored));
    stored.SetAttribute(YHashedName::FromLiteral("Style"), YVariant(YString("Neon")));
    EXPECT_FALSE(style->SettingsEqual(stored));
    // Settings without a name do not count as equal, although loading them could end at the same
    // file.
    stored.RemoveAttribute(YHashedName::FromLiteral("Style"));
    EXPECT_FALSE(style->SettingsEqual(stored));

    // Resources handed in: LoadSettings keeps them.
    YTexturedStyle given;
    const YStyleDocument document(StyleXML("marker=\"given\"", kTestCheckIcons));
    const std::vector<uint8_t> bytes = document.Bytes();
    YMemoryStream stream;
    stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
    auto* library = new YResourceLibrary();
    library->Load(stream);
    given.SetResources(library);
    // The folder holds Amber.ystyle and the settings below name it, so a lookup would succeed and
    // show "amber". The marker "given" therefore proves that none replaced the resources.
    given.SetStyleFolderSetting(Folder());
    YXMLNode settings;
    settings.SetAttribute(YHashedName::FromLiteral("Style"), YVariant(YString("Amber")));
    settings.SetAttribute(YHashedName::FromLiteral("Resize"), YVariant(YString("1.5")));
    given.LoadSettings(settings);
    EXPECT_EQ(Marker(given), "given");
    // ... and the user's settings still reach its document, so a zoom or colour change applies.
    given.Initialize(nullptr);
    EXPECT_DOUBLE_EQ(given.GetScale(), 1.5);
    // Its clone (a module unsharing it) gets a copy of those resources, as no folder holds them.
    std::unique_ptr<YStyle> clone(given.Clone());
    auto* textured = dynamic_cast<YTexturedStyle*>(clone.get());
    ASSERT_NE(textured, nullptr);
    EXPECT_TRUE(textured->AreResourcesFixed());
    // Different addresses with the same marker: the clone has a copy, not a shared document.
    EXPECT_NE(&textured->GetResources(), &given.GetResources());
    EXPECT_EQ(Marker(*textured), "given");
    // The clone goes through LoadSettings and Initialize itself before its scale is read.
    textured->LoadSettings(settings);
    textured->Initialize(nullptr);
    EXPECT_DOUBLE_EQ(textured->GetScale(), 1.5);
    // A style loaded from a file clones empty: the caller loads it.
    std::unique_ptr<YStyle> empty(style->Clone());
    EXPECT_FALSE(dynamic_cast<YTexturedStyle*>(empty.get())->AreResourcesFixed());
    EXPECT_THROW(dynamic_cast<YTexturedStyle*>(empty.get())->GetResources(), YException);
}

TEST_F(TexturedStyleTest, OneChildStylePerScreenScaleUntilTheNextLoad)
{
    YHeadlessWindows::Reset();
    auto windows = std::make_unique<YWindows>();
    auto* screens = new ScaledScreens;
    windows->SetWindowSystem(screens);
    // The style reaches the screens through this global instance, so it has to be set before the
    // first GetStyleForWindow.
    YWindows::SetInstance(windows.get());
    {
        const YStyleDocument document(StyleXML("Resize=\"1.25\"", kTestCheckIcons));
        const std::vector<uint8_t> bytes = document.Bytes();
        YMemoryStream stream;
        stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
        auto* library = new YResourceLibrary();
        library->Load(stream);
        YTexturedStyle style;
        style.SetResources(library);
        style.Initialize(nullptr);
        EXPECT_DOUBLE_EQ(style.GetScale(), 1.25);
        YControl first, second, third, fourth;
        // One window at the system's scale, two sharing 2.0 and one at 1.5: this separates "one
        // child per scale" from "one child per window".
        screens->scales = {{&first, 1.0}, {&second, 2.0}, {&third, 2.0}, {&fourth, 1.5}};
        // At scale 1.0 the style serves the window itself and no child is made.
        EXPECT_EQ(style.GetStyleForWindow(&first), &style);
        YStyle* doubled = style.GetStyleForWindow(&second);
        ASSERT_NE(doubled, &style);
        // Resize x the screen's scale over the system's: 1.25 x 2.0.
        EXPECT_DOUBLE_EQ(doubled->GetScale(), 2.5);
        EXPECT_EQ(style.GetStyleForWindow(&third), doubled);
        EXPECT_EQ(style.GetChildStyleCount(), 1);
        YStyle* other = style.GetStyleForWindow(&fourth);
        EXPECT_NE(other, doubled);
        // 1.25 x 1.5 = 1.875.
        EXPECT_DOUBLE_EQ(other->GetScale(), 1.875);
        EXPECT_EQ(style.GetChildStyleCount(), 2);
        // The shared document keeps its own "Resize".
        YXMLNode& root = style.GetResources();
        // GetAttribute below takes no name: it reads the attribute that this call has just found,
        // so the two belong together in this order.
        ASSERT_TRUE(root.HasAttribute(YHashedName::FromLiteral("Resize")));
        EXPECT_DOUBLE_EQ(root.GetAttribute().GetDouble(), 1.25);
        // Initialize drops the children, so the pointers "doubled" and "other" must not be used
        // from here on.
        style.Initialize(nullptr);
        EXPECT_EQ(style.GetChildStyleCount(), 0);
        EXPECT_NE(style.GetStyleForWindow(&second), &style);
        // A child that cannot load (settings of its own naming no file) leaves the style itself.
        YTexturedStyle unloaded;
        const YStyleDocument plain(StyleXML("", kTestCheckIcons));
        plain.LoadInto(unloaded);
        // This test writes no file to the folder, so a child that searches it finds nothing to
        // load.
        unloaded.SetStyleFolderSetting(Folder());
        unloaded.Initialize(nullptr);
        EXPECT_EQ(unloaded.GetStyleForWindow(&second), &unloaded);
        EXPECT_EQ(unloaded.GetChildStyleCount(), 0);
    }
    // The styles and controls ended with the block above. The instance is cleared before its
    // object is destroyed, so that the global pointer never dangles.
    YWindows::SetInstance(nullptr);
    windows.reset();
    YHeadlessWindows::Reset();
}

TEST_F(TexturedStyleTest, InversionFollowsTheChosenStateAndThePressedInversion)
{
    const YStyleDocument document(StyleXML("", std::string(R"(
        <button><image invertclicked="1" inversion="Not inverted"><hl inversion="Inverted"/></image></button>
        <panel><image inversion="Inverted"/></panel>
        <knob enablevaluebutton="1"><valuebutton inversion="Inverted"/></knob>
        <knobindisplay enabled="1" enablevaluebutton="1"><valuebutton inversion="Not inverted"/></knobindisplay>)") +
                                                   kTestCheckIcons));
    YTexturedStyle style;
    document.LoadInto(style);
    style.Initialize(nullptr);
    YControl window;
    window.SetControlType(YTexturedStyle::kWindow);
    // The window is inverted so that the FALSE expected for the normal button can only come from
    // the button's own "Not inverted", not from its parent.
    window.SetInvertedColors(true);
    StateControl normal(&window, YTexturedStyle::kButton, 1);
    style.UpdateControlInversion(&normal);
    EXPECT_FALSE(normal.HasInvertedColors());
    StateControl highlighted(&window, YTexturedStyle::kButton, 5);
    // State 5 selects the "hl" child, whose "Inverted" overrides the value on the image.
    style.UpdateControlInversion(&highlighted);
    EXPECT_TRUE(highlighted.HasInvertedColors());
    // Disabled without a "disabled" state: the normal state.
    StateControl panel(&window, YTexturedStyle::kPanel, 0);
    style.UpdateControlInversion(&panel);
    EXPECT_TRUE(panel.HasInvertedColors());
    // A static control has no element: its parent's flag.
    StateControl label(&panel, YTexturedStyle::kStatic, 1);
    style.UpdateControlInversion(&label);
    EXPECT_TRUE(label.HasInvertedColors());
    // The label does not follow its parent by itself; its flag changes only with the next
    // UpdateControlInversion.
    panel.SetInvertedColors(false);
    style.UpdateControlInversion(&label);
    EXPECT_FALSE(label.HasInvertedColors());
    // An inner part keeps its flag.
    label.SetFlag(YControlFlag::InnerPart, true);
    // The parent is set to the opposite of the label's flag, so that a recalculation would show.
    panel.SetInvertedColors(true);
    style.UpdateControlInversion(&label);
    EXPECT_FALSE(label.HasInvertedColors());
    // Knobs take the value button of the record of their container.
    StateControl knob(&window, YTexturedStyle::kKnob, 1);
    style.UpdateControlInversion(&knob);
    EXPECT_TRUE(knob.HasInvertedColors());
    YControl display(&window, YString("display"));
    display.SetControlType(YTexturedStyle::kDisplay);
    StateControl displayed(&display, YTexturedStyle::kKnob, 1);
    // The addresses are compared because KnobFor returns a reference to a record inside the style,
    // not a copy.
    EXPECT_EQ(&style.KnobFor(displayed), &style.knobVariants[YTexturedStyle::kKnobInDisplay]);
    style.UpdateControlInversion(&displayed);
    EXPECT_FALSE(displayed.HasInvertedColors());
    // The editor counts as a container: its variant is the plain record here (not enabled).
    YControl editor(&window, YString("editor"));
    editor.SetControlType(YTexturedStyle::kEditor);
    StateControl edited(&editor, YTexturedStyle::kKnob, 1);
    EXPECT_EQ(&style.KnobFor(edited), &style.knob);
    // A pressed button with "invertclicked" inverts its text.
    EXPECT_FALSE(style.IsInverted(&normal, 1));
    // State 9 is enabled plus pressed. Pressing flips the control's flag instead of forcing it:
    // FALSE becomes true here, and true becomes FALSE for the highlighted button below.
    EXPECT_TRUE(style.IsInverted(&normal, 9));
    highlighted.SetInvertedColors(true);
    EXPECT_FALSE(style.IsInverted(&highlighted, 9));
    // Without "invertclicked" pressing changes nothing.
    EXPECT_EQ(style.IsInverted(&panel, 9), panel.HasInvertedColors());
}

TEST_F(TexturedStyleTest, AStyleWithoutTheCheckListIconsFailsToLoad)
{
    const YStyleDocument document(StyleXML("", "<button/>"));
    YTexturedStyle style;
    document.LoadInto(style);
    // Loading the document succeeds; the icons are only demanded by Initialize.
    EXPECT_THROW(style.Initialize(nullptr), YException);
    // Naming just these two icons is not enough either: the set has to be complete.
    const YStyleDocument partial(StyleXML("", R"(<controlcheckbox iconon="a" iconoff="b"/>)"));
    YTexturedStyle other;
    partial.LoadInto(other);
    EXPECT_THROW(other.Initialize(nullptr), YException);
}
