#include "gui/windows/YWindowsModule.h"

#include "foundation/core/YException.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "gui/controls/YControl.h"
#include "gui/styles/YBuiltInResources.h"
#include "gui/styles/textured/YTexturedStyle.h"
#include "gui/windows/YWindows.h"
#include "runtime/files/YFile.h"
#include "runtime/module/YGUIResources.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/graphics/text/FontTestSupport.h"
#include "tests/gui/detail/YStyleDocument.h"
#include "tests/gui/detail/YTestWindowSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

/// A window system with one screen of a given work area and display scale.
class OneScreen : public YTestWindowSystem
{
public:
    void GetWorkArea(YRect& out, const YPoint*) override { out = area; }
    double GetSystemScale() const noexcept override { return scale; }
    YRect area{0, 0, 1919, 1039};
    double scale = 1.0;
};

/// A window whose content needs 500 x 100 design units at the style's scale.
class ScaledWindow : public YControl
{
public:
    explicit ScaledWindow(YControl* host) : YControl(host, YString("fit")) {}
    void GetMinimalSize(int32_t& width, int32_t& height) override
    {
        YStyle* style = GetStyle();
        width = style != nullptr ? style->ScaleX(500) : 500;
        height = style != nullptr ? style->ScaleY(100) : 100;
    }
};

YHashedName Key(const char* name)
{
    return YHashedName::FromLiteral(name);
}

class WindowsModuleStyleTest : public FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        YWindowsModule::Install();
        module = dynamic_cast<YWindowsModule*>(YModuleGet(YString("Product")));
        ASSERT_NE(module, nullptr);
    }
    void TearDown() override
    {
        for (YWindowsModule* m : {module, other})
            if (m != nullptr)
            {
                m->AddRef();
                YModuleDecRef(m);
            }
        YModule::SetFactory(nullptr);
        YModule::SetFontLibraryHooks(nullptr, nullptr);
        FontTest::TearDown();
    }
    static void WriteSettings(const YString& path, const std::string& attributes)
    {
        YXMLNode node(nullptr, YString("StyleConfiguration"));
        const std::string xml = "<StyleConfiguration " + attributes + "/>";
        YMemoryStream text;
        text.Write(xml.data(), static_cast<int64_t>(xml.size()));
        text.Seek(0, 0);
        node.Load(text);
        node.SaveXMLToFile(path, false);
    }
    static std::string Attribute(YXMLNode& node, const char* name)
    {
        return Utf8(node.GetAttributeString(Key(name), YString()));
    }

    YWindowsModule* module = nullptr;
    YWindowsModule* other = nullptr;
};

} // namespace

TEST_F(WindowsModuleStyleTest, TheBuiltInStyleTakesTheDefaultsAndTheUsersSavedSettings)
{
    const YBuiltInStyle builtIn(YStyleDocument(StyleXML("marker=\"builtin\"", kTestCheckIcons)));
    YXMLNode defaults(nullptr, YString("Defaults"));
    defaults.SetAttribute(Key("MainColor0"), YVariant(YString("102030FF")));
    new YXMLNode(&defaults, YString("extra"));
    struct Case
    {
        const char* name;
        std::string shared, own; // "" no file, "damaged" a file that is no document
        int32_t source;
        YColor main0, main1;
        double scale;
    };
    const YColor grey = YColor::FromRGBA(127, 127, 127, 255), product = YColor::FromRGBA(0x10, 0x20, 0x30, 0xFF);
    const Case cases[] = {
        // The shared file: its values, the product's defaults winning where both give one.
        {"shared", "Resize=\"2\" MainColor0=\"FFFFFFFF\" MainColor1=\"405060FF\"", "", 0, product,
         YColor::FromRGBA(0x40, 0x50, 0x60, 0xFF), 2.0},
        // The module's own file wins over the shared one and over the defaults.
        {"own", "Resize=\"2\"", "Resize=\"1.5\" MainColor0=\"A0A0A0FF\"", 1, YColor::FromRGBA(0xA0, 0xA0, 0xA0, 0xFF),
         grey, 1.5},
        // No file, or a damaged one: the built-in style with the defaults.
        {"none", "", "", -1, product, grey, 1.0},
        {"damaged", "", "damaged", -1, product, grey, 1.0},
        // A zoom no picture can be drawn at: the saved settings are left out.
        {"too large", "", "Resize=\"100000\" MainColor1=\"405060FF\"", -1, product, grey, 1.0},
    };
    for (const Case& k : cases)
    {
        for (bool own : {false, true})
        {
            const YString path = module->GetStyleSettingsPath(own);
            const std::string& text = own ? k.own : k.shared;
            if (text.empty())
            {
                if (YFile::Exists(path))
                    YFile::Delete(path);
            }
            else if (text == "damaged")
            {
                WriteSettings(path, "");
                std::ofstream(std::filesystem::path(Utf8(path).substr(2)), std::ios::trunc) << "\x01\x02 not a document";
            }
            else
                WriteSettings(path, text);
        }
        module->InitializeGUI(&defaults, nullptr, new OneScreen);
        auto* style = dynamic_cast<YTexturedStyle*>(module->GetStyle());
        ASSERT_NE(style, nullptr) << k.name;
        EXPECT_TRUE(style->AreResourcesFixed()) << k.name;
        YXMLNode& root = style->GetResources();
        EXPECT_EQ(Attribute(root, "marker"), "builtin") << k.name;
        EXPECT_NE(root.FindSubItem(YString("extra").Ref()), nullptr) << k.name;
        EXPECT_EQ(module->settingsSource, k.source) << k.name;
        EXPECT_EQ(style->GetMainColor(0), k.main0) << k.name;
        EXPECT_EQ(style->GetMainColor(1), k.main1) << k.name;
        EXPECT_DOUBLE_EQ(style->GetScale(), k.scale) << k.name;
        EXPECT_EQ(YWindows::Get()->GetStyleCount(), 1) << k.name;
        module->CloseYWindows();
    }
}

TEST_F(WindowsModuleStyleTest, TheUsersSavedColoursPaintTheBuiltInNeonStyle)
{
    // The library's own Neon style with a saved background colour: a window paints in it, and a
    // colour saved from the running style comes back at the next start.
    const auto paintedCentre = [&] {
        YStyle* style = module->GetStyle();
        YControl window(nullptr, YString("painted"));
        window.SetControlType(YTexturedStyle::kWindow);
        window.SetSize(60, 40);
        YBitmap picture(YSize{60, 40});
        picture.Fill(YColor::FromRGBA(0, 0, 0, 255));
        YDrawerToYBitmap drawer(&picture);
        style->PaintControl(&window, drawer, 1);
        return picture.GetPixels()[20 * 60 + 30];
    };
    struct NeonImage
    {
        NeonImage()
        {
            const std::span<const uint8_t> image = YBuiltInResources::Image();
            YMemoryStream stream;
            stream.Attach(image.data(), static_cast<int64_t>(image.size()));
            YGUIResources::Get().GetResourceLibrary().Load(stream);
        }
        ~NeonImage() { YGUIResources::Get().GetResourceLibrary().ClearAll(); }
    } const neon;
    WriteSettings(module->GetStyleSettingsPath(true), "MainColor0=\"C02020FF\"");
    module->InitializeGUI(nullptr, nullptr, new OneScreen);
    ASSERT_NE(module->GetStyle(), nullptr);
    EXPECT_EQ(module->settingsSource, 1);
    const YColor red = paintedCentre();
    EXPECT_GT(red.Red(), 150);
    EXPECT_LT(red.Blue(), 80);
    // Saved blue from the running style, read back at the next start.
    YXMLNode settings;
    module->GetStyle()->SaveSettings(settings);
    settings.SetAttribute(Key("MainColor0"), YVariant(YString("2020C0FF")));
    module->GetStyle()->LoadSettings(settings);
    module->GetStyle()->Initialize(module);
    module->SaveStyleSettings(-1);
    module->CloseYWindows();
    module->InitializeGUI(nullptr, nullptr, new OneScreen);
    const YColor blue = paintedCentre();
    EXPECT_GT(blue.Blue(), 150);
    EXPECT_LT(blue.Red(), 80);
    if (const char* folder = std::getenv("BRV_TEST_ARTEFACTS"))
    {
        YBitmap sheet(YSize{40, 20});
        YRect left{0, 0, 19, 19}, right{20, 0, 39, 19};
        sheet.FillRect(left, red);
        sheet.FillRect(right, blue);
        YFile::CreatePath(YString(folder));
        sheet.SavePNG(YFile::JoinPath(YString(folder), YString("neon-saved-background.png")));
    }
}

TEST_F(WindowsModuleStyleTest, TheSettingsRoadSharesAStyleWithTheSameSettings)
{
    {
        const YBuiltInStyle builtIn(YStyleDocument(StyleXML("", kTestCheckIcons)));
        module->InitializeGUI(nullptr, nullptr, new OneScreen);
    }
    YStyle* const first = module->GetStyle();
    ASSERT_NE(first, nullptr);
    other = dynamic_cast<YWindowsModule*>(YModuleGet(YString("Other")));
    ASSERT_NE(other, nullptr);
    YXMLNode defaults(nullptr, YString("Defaults"));
    defaults.SetAttribute(Key("Resize"), YVariant(YString("1")));

    // Only the shared file: read (source 0), the defaults merged over it, and the first style
    // shares these settings.
    WriteSettings(other->GetStyleSettingsPath(false), "Resize=\"1.4\"");
    other->InitializeGUI(&defaults, nullptr, nullptr);
    EXPECT_EQ(other->settingsSource, 0);
    EXPECT_EQ(other->GetStyle(), first);
    EXPECT_EQ(first->userCount.load(), 2);
    other->CloseYWindows();

    // The module's own file wins and the defaults are not merged: Resize 1.4 matches no style and
    // no style file exists, so the defaults make it (source -1).
    WriteSettings(other->GetStyleSettingsPath(true), "Resize=\"1.4\"");
    YXMLNode node;
    EXPECT_FALSE(other->ReadStyleSettings(node));
    EXPECT_EQ(other->settingsSource, 1);
    EXPECT_EQ(Attribute(node, "Resize"), "1.4");
    other->InitializeGUI(&defaults, nullptr, nullptr);
    EXPECT_EQ(other->settingsSource, -1);
    EXPECT_EQ(other->GetStyle(), first);
    other->CloseYWindows();

    // Neither file: the read throws; the defaults make the style.
    YFile::Delete(other->GetStyleSettingsPath(true));
    YFile::Delete(other->GetStyleSettingsPath(false));
    EXPECT_THROW(other->ReadStyleSettings(node), YException);
    other->InitializeGUI(&defaults, nullptr, nullptr);
    EXPECT_EQ(other->settingsSource, -1);
    EXPECT_EQ(other->GetStyle(), first);
    other->CloseYWindows();

    // Per-product settings off: the shared file alone, no fall-back reported.
    other->perProductSettings = false;
    WriteSettings(other->GetStyleSettingsPath(false), "Resize=\"1\"");
    EXPECT_FALSE(other->ReadStyleSettings(node));
    EXPECT_EQ(other->settingsSource, 0);

    // Nothing matches and no style file exists anywhere: the GUI start fails and says so.
    YXMLNode odd(nullptr, YString("Defaults"));
    odd.SetAttribute(Key("Resize"), YVariant(YString("3")));
    WriteSettings(other->GetStyleSettingsPath(false), "Resize=\"2\"");
    try
    {
        other->InitializeGUI(&odd, nullptr, nullptr);
        ADD_FAILURE() << "a style was made from nothing";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(Utf8(e.Message()), "No styles are available. Please reinstall the software.");
    }
    EXPECT_EQ(other->GetStyle(), nullptr);
    EXPECT_EQ(other->GetWindowHost(), nullptr);
    EXPECT_EQ(first->userCount.load(), 1);
}

TEST_F(WindowsModuleStyleTest, StyleSettingsRoundTripThroughTheSettingsFile)
{
    const YBuiltInStyle builtIn(YStyleDocument(StyleXML("", kTestCheckIcons)));
    module->InitializeGUI(nullptr, nullptr, new OneScreen);
    YStyle& style = *module->GetStyle();
    YXMLNode settings;
    settings.SetAttribute(Key("MainColor2"), YVariant(YString("A0B0C0FF")));
    settings.SetAttribute(Key("Resize"), YVariant(1.2));
    settings.SetAttribute(Key("InvertColors"), YVariant(int32_t{1}));
    settings.SetAttribute(Key("EnableUpperCase"), YVariant(int32_t{1}));
    settings.SetAttribute(Key("ColorScheme"), YVariant(int32_t{3}));
    style.LoadSettings(settings);
    style.Initialize(module);
    module->SaveStyleSettings(1);
    const YString path = module->GetStyleSettingsPath(true);
    ASSERT_TRUE(YFile::Exists(path));
    // Text XML with the fixed root name.
    std::ifstream file(std::filesystem::path(Utf8(path).substr(2)));
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<StyleConfiguration"), std::string::npos);
    YXMLNode read;
    EXPECT_FALSE(module->ReadStyleSettings(read));
    EXPECT_EQ(module->settingsSource, 1);
    EXPECT_EQ(read.GetAttributeString(Key("MainColor2"), YString()).ToHexValue(), YColor::FromRGBA(0xA0, 0xB0, 0xC0, 0xFF));
    ASSERT_TRUE(read.HasAttribute(Key("Resize")));
    EXPECT_NEAR(read.GetAttribute().GetDouble(), 1.2, 1e-12);
    EXPECT_EQ(Attribute(read, "InvertColors"), "1");
    EXPECT_EQ(Attribute(read, "EnableUpperCase"), "1");
    EXPECT_EQ(Attribute(read, "ColorScheme"), "3");
    EXPECT_TRUE(read.HasAttribute(Key("Style")));
    EXPECT_TRUE(style.SettingsEqual(read));
    // The shared file by the per-product setting.
    module->perProductSettings = false;
    module->SaveStyleSettings(-1);
    EXPECT_TRUE(YFile::Exists(module->GetStyleSettingsPath(false)));
}

TEST_F(WindowsModuleStyleTest, AWindowTooLargeShrinksTheScaleInStepsThenFallsBackToNeon)
{
    const YBuiltInStyle builtIn(YStyleDocument(StyleXML("Resize=\"1.4\"", kTestCheckIcons)));
    auto* screen = new OneScreen;
    module->InitializeGUI(nullptr, nullptr, screen);
    YStyle* style = module->GetStyle();
    ASSERT_NE(style, nullptr);
    EXPECT_DOUBLE_EQ(style->GetScale(), 1.4);
    ScaledWindow window(module->GetWindowHost());

    // Fits from the start: nothing changes and nothing is saved.
    EXPECT_TRUE(module->EnsureWindowFitsTheScreen(window, true, YSize{0, 50}));
    EXPECT_EQ(module->GetStyle(), style);
    EXPECT_DOUBLE_EQ(style->GetScale(), 1.4);
    EXPECT_FALSE(YFile::Exists(module->GetStyleSettingsPath(true)));

    // 700 wide at 1.4 in a work area 650 wide: 1.2 (600) fits; saved.
    screen->area = YRect{0, 0, 649, 1039};
    window.ComputeMinimalSize();
    const int32_t frame = window.GetMinimalWidth() - 700;
    screen->area = YRect{0, 0, 600 + frame + 40 - 1, 1039};
    EXPECT_TRUE(module->EnsureWindowFitsTheScreen(window, true, YSize{40, 50}));
    EXPECT_NEAR(module->GetStyle()->GetScale(), 1.2, 1e-9);
    YXMLNode saved;
    saved.LoadFromFile(module->GetStyleSettingsPath(true));
    ASSERT_TRUE(saved.HasAttribute(Key("Resize")));
    EXPECT_NEAR(saved.GetAttribute().GetDouble(), 1.2, 1e-9);

    // Too large even at 1.0 on an ordinary display: 1.0 is tried, then "Neon" with its default
    // colours; the window still does not fit and nothing more is saved.
    screen->area = YRect{0, 0, 399, 1039};
    YFile::Delete(module->GetStyleSettingsPath(true));
    EXPECT_FALSE(module->EnsureWindowFitsTheScreen(window, true, YSize{0, 0}));
    EXPECT_DOUBLE_EQ(module->GetStyle()->GetScale(), 1.0);
    EXPECT_FALSE(YFile::Exists(module->GetStyleSettingsPath(true)));

    // On a high-density display (scale 2) the resize goes down to 0.6: 500 x 0.6 x 2 = 600 fits
    // 700, where 0.8 (800) does not.
    screen->scale = 2.0;
    module->GetStyle()->Initialize(module);
    EXPECT_DOUBLE_EQ(module->GetStyle()->GetScale(), 2.0);
    screen->area = YRect{0, 0, 699, 1039};
    EXPECT_TRUE(module->EnsureWindowFitsTheScreen(window, false, YSize{0, 0}));
    EXPECT_NEAR(module->GetStyle()->GetScale() / 2.0, 0.6, 1e-9);
}
