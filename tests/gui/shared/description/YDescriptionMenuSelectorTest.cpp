#include "gui/shared/description/YDescriptionMenuSelector.h"

#include "foundation/core/YClampedCast.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/menus/YMenu.h"
#include "gui/standard/YButton.h"
#include "parameters/values/YValueChoice.h"
#include "tests/gui/shared/description/detail/YDescriptionBench.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The description menu selector on a list value: its reading, the item text with or without its
// category inside the content inset, background and disabled images, the arrow triangles, and
// the input: arrow zones, the middle press that opens the items' menu, click cycling, wheel, keys
// and the cursor.

namespace
{
using B = YDescriptionBench;
using W = YStandardWindow;

constexpr uint32_t kWhite = 0xFFFFFFu;

// A list value over names that the test keeps alive, its default the first item.
struct Items
{
    static std::vector<const char*> PointersTo(const std::vector<std::string>& texts)
    {
        std::vector<const char*> out;
        for (const std::string& text : texts)
            out.push_back(text.c_str());
        return out;
    }
    explicit Items(std::vector<std::string> texts, int32_t start = 0)
        : names(std::move(texts)), pointers(PointersTo(names)), index(start)
    {
        value.SetDefault(0);
    }
    std::vector<std::string> names;
    std::vector<const char*> pointers;
    int32_t index;
    YValueChoice value{YValueReference<int32_t>(&index), pointers.data(), static_cast<int32_t>(pointers.size())};
};

YDescriptionMenuSelector& Make(B& b, YValue* value, const std::string& attributes)
{
    auto* selector = new YDescriptionMenuSelector(&b.w.window, YString("Menu"), value, false);
    selector->ReadDescription(b.Element("<control " + attributes + "/>"), &b.images);
    return *selector;
}

/// Clicks the middle of a row of an open menu.
void ClickRow(W& w, YMenu& menu, int32_t row)
{
    const YRect r = menu.GetItemRect(row);
    const W::W::HWND handle = w.desktop.Handle(menu);
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    W::W::InjectMouse(handle, W::W::WM_MOUSEMOVE, x, y);
    W::W::InjectMouse(handle, W::W::WM_LBUTTONDOWN, x, y);
    W::W::InjectMouse(handle, W::W::WM_LBUTTONUP, x, y);
    YHeadlessDesktop::Pump(); // the menu's close event
}

// The pixels of a rectangle of the last paint, row by row.
std::vector<uint32_t> Pixels(W& w, const YRect& r)
{
    std::vector<uint32_t> out;
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x)
            out.push_back(w.Pixel(x, y));
    return out;
}
} // namespace

TEST(YDescriptionMenuSelector, TakesItsSizeFromTheImageOrRequiresIt)
{
    struct Case
    {
        const char* attributes;
        int32_t width, height;
        const char* message;
    };
    const Case cases[] = {
        {R"(image="back")", 60, 20, ""},
        {R"(image="back" size="120,24")", 60, 20, ""},
        {R"(size="120,24")", 120, 24, ""},
        {R"(size="120;24")", 120, 24, ""},
        {"", 0, 0, "Could not find required attribute (size)."},
        {R"(image="missing")", 0, 0, "Could not find required attribute (size)."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        Items items({"One"});
        B b;
        b.AddSolid("back", 60, 20, 0xFF808080u);
        auto* selector = new YDescriptionMenuSelector(&b.w.window, YString("Menu"), &items.value, false);
        EXPECT_EQ(MessageOf([&] { selector->ReadDescription(b.Element(std::string("<control ") + c.attributes + "/>"), &b.images); }),
                  c.message);
        if (*c.message == 0)
        {
            EXPECT_EQ(selector->GetWidth(), c.width);
            EXPECT_EQ(selector->GetHeight(), c.height);
        }
    }
}

// The same pictures as independent selectors showing the texts the rules give: with
// "hidecategory" the part after " # ", without it the whole text with " # " made one blank; the
// content inset round(corner x scale x resize) moves a left-aligned text right by that many pixels.
TEST(YDescriptionMenuSelector, ShowsTheItemTextAsItsSettingsAsk)
{
    struct Case
    {
        const char* what;
        const char* item;
        const char* attributes;
        const char* sameAsItem;
        const char* sameAsAttributes;
        double scale;
        int32_t shift; // of the picture against the reference
    };
    const char* const kPlain = R"(size="120,24" colorbg="FFFFFF" fontheight="14")";
    const char* const kLeft = R"(size="120,24" colorbg="FFFFFF" fontheight="14" fontlayout="left")";
    const Case cases[] = {
        {"category hidden", "Dynamics # Soft", R"(size="120,24" colorbg="FFFFFF" fontheight="14" hidecategory="1")",
         "Soft", kPlain, 1.0, 0},
        {"category shown", "Dynamics # Soft", kPlain, "Dynamics Soft", kPlain, 1.0, 0},
        {"content inset", "Soft", R"(size="120,24" colorbg="FFFFFF" fontheight="14" fontlayout="left" contentcorner="12,0")",
         "Soft", kLeft, 1.0, 12},
        {"content inset with resize", "Soft",
         R"(size="120,24" colorbg="FFFFFF" fontheight="14" fontlayout="left" contentcorner="6,0" resize="1.5")", "Soft",
         kLeft, 1.0, 9},
        {"content inset at scale 2", "Soft",
         R"(size="60,12" colorbg="FFFFFF" fontheight="7" fontlayout="left" contentcorner="5,0")", "Soft",
         R"(size="60,12" colorbg="FFFFFF" fontheight="7" fontlayout="left")", 2.0, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Items shown({c.item}), reference({c.sameAsItem});
        B b;
        YDescriptionMenuSelector& selector = Make(b, &shown.value, c.attributes);
        YDescriptionMenuSelector& other = Make(b, &reference.value, c.sameAsAttributes);
        for (YDescriptionMenuSelector* s : {&selector, &other})
        {
            s->SetImageScale(c.scale, c.scale);
            s->SetSize(RoundedInt32(s->GetWidth() * c.scale), RoundedInt32(s->GetHeight() * c.scale));
        }
        YStandardWindow::Place(selector, 0, 0, selector.GetWidth(), selector.GetHeight());
        YStandardWindow::Place(other, 0, 30, other.GetWidth(), other.GetHeight());
        b.w.Open(130, 60);
        b.w.Paint();
        b.w.SavePng(std::string("menuselector-text-") + std::to_string(&c - cases));
        const YRect ink = b.w.Differing(YRect{0, 0, 119, 23}, kWhite);
        ASSERT_FALSE(ink.IsEmpty());
        EXPECT_EQ(Pixels(b.w, ink), Pixels(b.w, YRect{ink.left - c.shift, ink.top + 30, ink.right - c.shift, ink.bottom + 30}));
        EXPECT_EQ(b.w.Differing(YRect{0, 30, 119, 53}, kWhite),
                  (YRect{ink.left - c.shift, ink.top + 30, ink.right - c.shift, ink.bottom + 30}));
    }
}

// Background colour and image, enabled and disabled: the disabled image at full alpha, or the
// normal one at the disabled alpha.
TEST(YDescriptionMenuSelector, PaintsTheImageOfItsState)
{
    constexpr uint32_t kBack = 0xFF3060C0u, kOff = 0xFF909090u;
    struct Case
    {
        const char* what;
        const char* attributes;
        bool enabled;
        uint32_t colour;
        int32_t alpha;
    };
    const Case cases[] = {
        {"enabled", R"(image="back" imagedisabled="off")", true, kBack, 255},
        {"disabled with its image", R"(image="back" imagedisabled="off")", false, kOff, 255},
        {"disabled without", R"(image="back")", false, kBack, 30},
        {"disabledalpha 100", R"(image="back" disabledalpha="100")", false, kBack, 100},
        {"bitmapalpha 128", R"(image="back" bitmapalpha="128")", true, kBack, 128},
        {"background colour", R"(size="60,20" colorbg="3060C0")", true, kBack, 255},
        {"background colour disabled", R"(size="60,20" colorbg="3060C0")", false, kBack, 30},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Items empty({});
        B b;
        b.AddSolid("back", 60, 20, kBack);
        b.AddSolid("off", 60, 20, kOff);
        YDescriptionMenuSelector& selector = Make(b, &empty.value, c.attributes);
        selector.SetEnabled(c.enabled);
        YStandardWindow::Place(selector, 10, 10, 60, 20);
        b.w.Open(80, 40);
        b.w.Paint();
        const uint32_t backdrop = b.w.Pixel(5, 5);
        const uint32_t want = B::Blend(backdrop, c.colour & 0xFFFFFFu, c.alpha);
        for (const YPoint p : {YPoint{10, 10}, YPoint{69, 29}, YPoint{40, 20}})
            EXPECT_TRUE(B::Near(b.w.Pixel(p.x, p.y), want)) << std::hex << b.w.Pixel(p.x, p.y) << " " << want;
        EXPECT_EQ(b.w.Pixel(71, 20), backdrop);
    }
}

// Triangles with their tips "arrowx" from the sides, "arroww" wide and twice "arrowh" high around
// the middle row; without colours they are transparent and nothing shows.
TEST(YDescriptionMenuSelector, PaintsTheArrowTriangles)
{
    const char* const kGeometry = R"(size="100,21" colorbg="FFFFFF" showarrows="1" arrowx="4" arroww="8" arrowh="5")";
    Items empty({});
    B b;
    YDescriptionMenuSelector& coloured =
        Make(b, &empty.value, std::string(kGeometry) + R"( arrowcolor="FF0000" arrowfillcolor="0000FF")");
    YDescriptionMenuSelector& clear = Make(b, &empty.value, kGeometry);
    YStandardWindow::Place(coloured, 0, 0, 100, 21);
    YStandardWindow::Place(clear, 0, 30, 100, 21);
    b.w.Open(110, 60);
    b.w.Paint();
    b.w.SavePng("menuselector-arrows");
    // Middle row 10: the left tip at x 4, its base at x 12 from row 5 to 15; the right one mirrored.
    EXPECT_EQ(b.w.Differing(YRect{0, 0, 49, 20}, kWhite), (YRect{4, 5, 12, 15}));
    EXPECT_EQ(b.w.Differing(YRect{50, 0, 99, 20}, kWhite), (YRect{87, 5, 95, 15}));
    EXPECT_EQ(b.w.Pixel(4, 10), 0xFF0000u);
    EXPECT_EQ(b.w.Pixel(12, 5), 0xFF0000u);
    EXPECT_EQ(b.w.Pixel(95, 10), 0xFF0000u);
    EXPECT_EQ(b.w.Pixel(9, 10), 0x0000FFu);
    EXPECT_EQ(b.w.Pixel(90, 10), 0x0000FFu);
    EXPECT_TRUE(b.w.Differing(YRect{0, 30, 99, 50}, kWhite).IsEmpty());
}

// Presses, the wheel and keys on a list of five items from the middle one ("C"): the arrow zones
// step, the middle opens the items' menu (where the user then picks "E"), click cycling wraps,
// the right button without cycling opens the value's menu (its "Default value" gives "A").
TEST(YDescriptionMenuSelector, InjectedInputStepsPicksAndCycles)
{
    struct Case
    {
        const char* what;
        const char* attributes;
        std::function<void(W&)> act; // the selector lies at (0, 0)
        int32_t index;
        int32_t itemMenus, valueMenus, changes;
    };
    const char* const kSides = R"(size="200,60" arrowwidth="20")";
    const char* const kBoth = R"(size="200,60" arrowwidth="20" arrowheight="15")";
    const char* const kCycle = R"(size="200,60" clickswitch="1")";
    const auto press = [](int32_t x, int32_t y) { return [=](W& w) { w.Click(x, y); }; };
    const auto right = [](int32_t x, int32_t y) { return [=](W& w) { w.RightClick(x, y); }; };
    const auto key = [](int32_t k) {
        return [=](W& w) {
            w.Click(10, 30); // focus, one step back
            w.Press(k);
        };
    };
    const Case cases[] = {
        {"left zone", kSides, press(10, 30), 1, 0, 0, 1},
        {"middle", kSides, press(100, 30), 4, 1, 0, 1},
        {"right zone", kSides, press(190, 30), 3, 0, 0, 1},
        {"the left zone's edge is the middle", kSides, press(20, 30), 4, 1, 0, 1},
        {"the right zone's edge is the middle", kSides, press(180, 30), 4, 1, 0, 1},
        {"lower zone", kBoth, press(100, 55), 1, 0, 0, 1},
        {"upper zone", kBoth, press(100, 5), 3, 0, 0, 1},
        {"no side zones with a height", kBoth, press(10, 30), 4, 1, 0, 1},
        {"no zones: the menu", R"(size="200,60")", press(5, 30), 4, 1, 0, 1},
        {"Control: no step", kSides,
         [](W& w) {
             W::Hold(W::kControlKey, true);
             w.Click(10, 30);
             W::Hold(W::kControlKey, false);
         },
         2, 0, 0, 0},
        {"cycling forward", kCycle, press(100, 30), 3, 0, 0, 1},
        {"cycling back", kCycle, right(100, 30), 1, 0, 0, 1},
        {"right button: the value's menu", kSides, right(100, 30), 0, 0, 1, 1},
        {"Up", kSides, key(W::kUp), 2, 0, 0, 2},
        {"Down", kSides, key(W::kDown), 0, 0, 0, 2},
        {"Enter", kSides, key(W::kEnter), 4, 1, 0, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Items items({"A", "B", "C", "D", "E"}, 2);
        B b;
        YDescriptionMenuSelector& selector = Make(b, &items.value, c.attributes);
        YStandardWindow::Place(selector, 0, 0, 200, 60);
        YEventCounter changes;
        selector.GetEvent(YControl::kChange).AddListener(&changes, &YEventCounter::On);
        b.w.Open(220, 80);
        int32_t itemMenus = 0, valueMenus = 0;
        const auto previous = YModalResponder::Set([&](YControl& window) -> int32_t {
            // The items' list stays open for a click; the value's menu asks for its row.
            auto* menu = dynamic_cast<YMenu*>(&window);
            if (menu == nullptr)
                return -1;
            EXPECT_NE(menu->GetItemCount(), 5);
            ++valueMenus;
            return 0;
        });
        c.act(b.w);
        YModalResponder::Set(previous);
        if (YMenu* const list = selector.GetItemChooserList())
        {
            ++itemMenus;
            EXPECT_EQ(list->GetItemCount(), 5);
            ClickRow(b.w, *list, 4);
        }
        EXPECT_EQ(items.index, c.index);
        EXPECT_EQ(itemMenus, c.itemMenus);
        EXPECT_EQ(valueMenus, c.valueMenus);
        EXPECT_EQ(changes.count, c.changes);
    }
}

// Three items at the last: a press selects the first, the right button the second.
TEST(YDescriptionMenuSelector, ClickCyclingWrapsAroundTheList)
{
    for (const bool left : {true, false})
    {
        Items items({"A", "B", "C"}, 2);
        B b;
        YDescriptionMenuSelector& selector = Make(b, &items.value, R"(size="100,30" clickswitch="1")");
        b.Show(selector, 0, 0, 120, 40);
        if (left)
            b.w.Click(50, 15);
        else
            b.w.RightClick(50, 15);
        EXPECT_EQ(items.index, left ? 0 : 1);
    }
}

// The wheel: k = delta / 120 from one notch on, else the sign, as fine steps of the value (here
// 0.001 from 0.5); with a modifier nothing.
TEST(YDescriptionMenuSelector, TheWheelStepsFinely)
{
    struct Case
    {
        int32_t delta;
        bool control;
        double value;
    };
    const Case cases[] = {{240, false, 0.502}, {60, false, 0.501}, {-30, false, 0.499}, {-360, false, 0.497},
                          {240, true, 0.5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.delta);
        B b;
        b.x = 0.5;
        YDescriptionMenuSelector& selector = Make(b, &b.value, R"(size="100,30")");
        b.Show(selector, 0, 0, 120, 40);
        W::Hold(W::kControlKey, c.control);
        b.w.Wheel(50, 15, c.delta);
        W::Hold(W::kControlKey, false);
        EXPECT_NEAR(b.x, c.value, 1e-9);
    }
}

// Items with categories: the middle press opens the grouped popup of the standard controls, one
// titled group per category; picking a button selects its item.
TEST(YDescriptionMenuSelector, TheMiddleOpensTheGroupedPopupForCategories)
{
    Items items({"Soft # One", "Soft # Two", "Hard # Three"});
    B b;
    YDescriptionMenuSelector& selector = Make(b, &items.value, R"(size="100,30" arrowwidth="10" hidecategory="1")");
    b.Show(selector, 0, 0, 120, 40);
    std::vector<std::u16string> buttons;
    YHeadlessWindows::SetIdleHook(&YModalResponder::AnswerModalLoop);
    const auto previous = YModalResponder::Set([&](YControl& window) -> int32_t {
        for (int32_t i = 0; i < window.GetChildCount(); ++i)
            if (auto* button = dynamic_cast<YButton*>(window.GetChild(i)))
                buttons.push_back(button->GetCaption(nullptr, YSize{0, 0}).GetText().ToStdU16());
        return 100 + 2;
    });
    b.w.Click(50, 15);
    YModalResponder::Set(previous);
    YHeadlessWindows::SetIdleHook(nullptr);
    EXPECT_EQ(buttons, (std::vector<std::u16string>{u"One", u"Two", u"Three"}));
    EXPECT_EQ(items.index, 2);
}

TEST(YDescriptionMenuSelector, TheCursorShowsTheArrowZones)
{
    Items items({"A", "B"});
    B b;
    YDescriptionMenuSelector& sides = Make(b, &items.value, R"(size="200,60" arrowwidth="20")");
    YDescriptionMenuSelector& both = Make(b, &items.value, R"(size="200,60" arrowwidth="20" arrowheight="15")");
    YDescriptionMenuSelector& none = Make(b, &items.value, R"(size="200,60")");
    EXPECT_EQ(sides.GetCursor(10, 30), 4);
    EXPECT_EQ(sides.GetCursor(100, 30), 0);
    EXPECT_EQ(sides.GetCursor(190, 30), 4);
    EXPECT_EQ(sides.GetCursor(180, 30), 0);
    EXPECT_EQ(both.GetCursor(10, 30), 0);
    EXPECT_EQ(both.GetCursor(100, 55), 4);
    EXPECT_EQ(both.GetCursor(100, 5), 4);
    EXPECT_EQ(none.GetCursor(0, 0), 0);
}
