// The user's style settings and the reading of the style resources' root element: main colours,
// inversion, scale, metrics, message-box bitmaps, fonts, palette and text-shadow alphas.
#include "gui/styles/YBaseStyle.h"

#include "foundation/core/YException.h"
#include "foundation/text/YTextCompare.h"
#include "graphics/stml/YStmlResolver.h"
#include "gui/styles/YStyleNames.h"
#include "gui/styles/YStyleSettings.h"
#include "runtime/resources/YResource.h"
#include "runtime/resources/YResourceLibrary.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>

namespace
{

// A row's position is the metric's index, shared by m_metrics, FindMetricIndex and the three
// constants below the table, so inserting or moving a row means adjusting those constants too.
struct MetricEntry
{
    const char* name;
    int32_t defaultValue;
    bool scaled;
};

// The 50 metrics in index order: name, default, and whether the style's scale applies.
constexpr MetricEntry kMetricTable[YBaseStyle::kMetrics] = {
    {"XSpaceInYContent", 4, true},          {"YSpaceInYContent", 2, false},
    {"XBorderInYContent", 2, true},         {"YBorderInYContent", 0, false},
    {"DefLayoutSpace", 1, false},           {"DefGridLayoutSpace", 8, true},
    {"ScrollerLayoutSpace", 1, true},       {"LabelSpace", 0, true},
    {"DefaultListBoxItemHeight", 14, false}, {"ListBoxItemCheckBoxSize", 8, false},
    {"DefaultTreeItemHeight", 14, false},   {"TreeItemCheckBoxSize", 8, false},
    {"TabSetLeftSize", 12, false},          {"TabSetRightSize", 12, false},
    {"TabSetOverlapSize", 0, false},        {"MenuBarLeftSize", 4, false},
    {"MenuBarRightSize", 4, false},         {"MenuBarOverlapSize", 0, false},
    {"MaxStdIconSizeX", 16, true},          {"MaxStdIconSizeY", 16, true},
    {"MaxStdBitmapSizeX", 48, true},        {"MaxStdBitmapSizeY", 48, true},
    {"HSplitterSize", 6, true},             {"VSplitterSize", 6, true},
    {"WindowBorderSizeX", 3, true},         {"WindowBorderSizeY", 3, true},
    {"NoColor2ForTextAndShapes", 255, false}, {"AutoColorInvertLimit", 128, false},
    {"AutoColorInvertPhysical", 255, false}, {"BarMeterLineSize", 0, false},
    {"BarMeterAlpha", 0, false},            {"BarMeterBackgroundAlpha", 0, false},
    {"BarMeterColorize", 0, false},         {"BarMeterMinLightness", 32, false},
    {"SelectorGradient", 40, false},        {"SelectorAlpha", 200, false},
    {"ValueButtonAlpha", 50, false},        {"ValueButtonColorize", 0, false},
    {"GraphGridAlpha", 70, false},          {"GraphGridSmallAlpha", 35, false},
    {"GraphUnitsAlpha", 140, false},        {"PointGraphAlpha", 230, false},
    {"PointGraphAxisAlpha", 25, false},     {"UnitAlphaValueButton", 255, false},
    {"UnitAlphaSwitcher", 255, false},      {"UnitAlphaTracker", 255, false},
    {"UnitAlphaProgressBar", 255, false},   {"UnitColorizeValueButton", 0, false},
    {"UnitColorizeSwitcher", 0, false},     {"UnitColorizeTracker", 0, false},
};

constexpr int32_t kMetricDefLayoutSpace = 4;
constexpr int32_t kMetricNoColor2 = 26;
constexpr int32_t kMetricAutoColorInvertLimit = 27;

constexpr const char* kDialogBitmapNames[YBaseStyle::kDialogBitmaps] = {"bitmapyes", "bitmapno", "bitmapnotice",
                                                                        "bitmapquestion", "bitmapexclamation"};
constexpr const char* kFallbackFaces[] = {"Roboto", "D-Din", "Arial", "Tahoma"};

YHashedName Key(const char* name)
{
    return YHashedName::FromLiteral(name);
}

// HasAttribute also selects the attribute it finds, and GetAttribute, which takes no name, reads
// that one, so the two calls must stay together. The fallback stands for a missing attribute, not
// for a stored 0.
int32_t IntOr(YXMLNode& node, const char* name, int32_t fallback)
{
    const YHashedName key = Key(name);
    return node.HasAttribute(key) ? node.GetAttribute().GetInt() : fallback;
}

double DoubleOr(YXMLNode& node, const char* name, double fallback)
{
    const YHashedName key = Key(name);
    return node.HasAttribute(key) ? node.GetAttribute().GetDouble() : fallback;
}

// A "Resize" below 0.1, or not a number, counts as 1.
double ValidResize(double resize)
{
    // A NaN fails this comparison and yields 1; testing for resize < 0.1 instead would let it
    // through.
    return resize >= 0.1 ? resize : 1.0;
}

// An optional '-' and the decimal digits up to the first other character; 0 without digits.
int32_t ParseSchemeNumber(const YString& text)
{
    int32_t i = 0;
    const bool negative = text.Length() > 0 && text[0] == u'-';
    if (negative)
        i = 1;
    int64_t value = 0;
    // Capping at each digit keeps the next multiplication by 10 within 64 bits and the final cast
    // within 32. "-12ab" gives -12, and "99999999999" gives 2147483647.
    for (; i < text.Length() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - u'0'), 2147483647);
    return static_cast<int32_t>(negative ? -value : value);
}

uint8_t MaxChannel(YColor c)
{
    return std::max({c.Red(), c.Green(), c.Blue()});
}

} // namespace

YHashedName YBaseStyle::MainColorKey(int32_t index)
{
    static constexpr const char* kNames[] = {"MainColor0", "MainColor1", "MainColor2", "MainColor3", "MainColor4"};
    return YHashedName::FromLiteral(kNames[index >= 0 && index < kPalette ? index : 0]);
}

void YBaseStyle::SetSchemeColors(const YColor (&colours)[kPalette], bool invertColors, bool enableUpperCase) noexcept
{
    for (int32_t i = 0; i < kPalette; ++i)
        m_userMainColors[i] = m_mainColors[i] = colours[i];
    m_invertColors = invertColors;
    m_enableUpperCase = enableUpperCase;
}

// Scales the channels by (255 - v) / v, where v is the largest one, so that v becomes 255 - v and
// the hue stays, apart from truncation: (200, 100, 50) becomes (55, 27, 13). Black would divide by
// zero and turns white instead.
YColor YBaseStyle::InvertLightness(YColor colour) noexcept
{
    const uint32_t v = MaxChannel(colour);
    if (v == 0)
    {
        colour.SetRGB(255, 255, 255);
        return colour;
    }
    const auto turn = [v](uint32_t c) { return static_cast<uint8_t>(c * (255 - v) / v); };
    colour.SetRGB(turn(colour.Red()), turn(colour.Green()), turn(colour.Blue()));
    return colour;
}

// A missing colour 0 to 3 becomes mid grey; a missing colour 4 becomes colour 3 with its top byte
// cleared, which relies on the ascending loop having filled colours[3] by then.
void YBaseStyle::ReadMainColors(YXMLNode& node, YColor (&colours)[kPalette])
{
    for (int32_t i = 0; i < kPalette; ++i)
    {
        if (node.HasAttribute(MainColorKey(i)))
            colours[i] = node.GetAttribute().GetString().ToHexValue();
        else if (i < 4)
            colours[i] = YColor::FromRGBA(127, 127, 127, 255);
        else
            colours[i] = YColor(colours[3].Value() & 0x00FFFFFFu);
    }
}

// Without a "height" both outputs keep the caller's values, even if a "width" is present.
// ReadFonts relies on this to let a face inherit the size of its slot.
void YBaseStyle::ReadFontSize(YXMLNode& element, double factor, int32_t& width, int32_t& height)
{
    if (!element.HasAttribute(Key("height")))
        return;
    const double h = element.GetAttribute().GetDouble() * factor;
    double w = element.HasAttribute(Key("width")) ? element.GetAttribute().GetDouble() * factor : 0.0;
    // The negated test also catches NaN. A width under 1, including the 0 of a missing attribute,
    // becomes the height.
    if (!(w >= 1.0))
        w = h;
    // Sizes of a style file are held to what a font can be drawn at before they are truncated.
    const auto whole = [](double v) { return static_cast<int32_t>(std::clamp(v == v ? v : 0.0, 0.0, 4096.0)); };
    width = ScaleX(whole(w));
    height = ScaleY(whole(h));
}

// Merges a numbered preset into the caller's node if "SetDefaultColors" is non-zero and
// "ColorScheme" is present. LoadSettings and SettingsEqual both call it before reading colours, so
// they judge the same converted settings.
void YBaseStyle::ConvertDefaultColors(YXMLNode& settings)
{
    // The "ColorScheme" test has to come last, since GetAttribute below reads the attribute found
    // by the latest HasAttribute.
    if (IntOr(settings, "SetDefaultColors", 0) == 0 || !settings.HasAttribute(Key("ColorScheme")))
        return;
    const int32_t number = ParseSchemeNumber(settings.GetAttribute().GetString());
    try
    {
        YStyleSettings schemes;
        schemes.SetStyleName(settings.GetAttributeString(Key("Style"), YString::FromLiteral("Neon")));
        YXMLNode preset;
        schemes.GetPreset(number, preset);
        settings.AddFrom(preset);
    }
    catch (const YException&)
    {
        // Without a preset the settings' own colours are dropped too: LoadSettings then keeps the
        // root's colours with inversion off, and SettingsEqual finds no colours to compare.
        settings.RemoveAttribute(Key("InvertColors"));
        for (int32_t i = 0; i < kPalette; ++i)
            settings.RemoveAttribute(MainColorKey(i));
    }
}

// Copies the settings onto the resources' root element. Apart from the scheme number no style
// member is set here, so the rest takes effect once Initialize reads the root. A missing "Resize"
// or flag is reset, but a missing colour leaves the root's own in place.
void YBaseStyle::LoadSettings(YXMLNode& settings)
{
    YXMLNode& root = GetResources();
    if (settings.HasAttribute(Key("Resize")))
        root.SetAttribute(Key("Resize"), settings.GetAttribute());
    else
        root.SetAttribute(Key("Resize"), YVariant(YString::FromLiteral("1")));
    m_colorScheme = ParseSchemeNumber(settings.GetAttributeString(Key("ColorScheme"), YString()));
    ConvertDefaultColors(settings);
    root.SetAttribute(Key("InvertColors"), YVariant(IntOr(settings, "InvertColors", 0)));
    root.SetAttribute(Key("EnableUpperCase"), YVariant(IntOr(settings, "EnableUpperCase", 0)));
    for (int32_t i = 0; i < kPalette; ++i)
        if (settings.HasAttribute(MainColorKey(i)))
            root.SetAttribute(MainColorKey(i), settings.GetAttribute());
}

// Saves m_userMainColors because Initialize has already turned m_mainColors when inversion is on;
// storing those beside InvertColors = 1 would turn them a second time on the next load.
void YBaseStyle::SaveSettings(YXMLNode& settings)
{
    GetResources();
    for (int32_t i = 0; i < kPalette; ++i)
        settings.SetAttribute(MainColorKey(i), YVariant(ColorToHexString(m_userMainColors[i])));
    settings.SetAttribute(Key("InvertColors"), YVariant(static_cast<int8_t>(m_invertColors ? 1 : 0)));
    settings.SetAttribute(Key("EnableUpperCase"), YVariant(static_cast<int8_t>(m_enableUpperCase ? 1 : 0)));
    settings.SetAttribute(Key("Resize"), YVariant(m_resize));
    if (m_colorScheme >= 0)
        settings.SetAttribute(Key("ColorScheme"), YVariant(m_colorScheme));
}

// Compares against the colours as they were before inversion, and a colour the settings do not
// name counts as equal. The node passed in can come back changed by ConvertDefaultColors.
bool YBaseStyle::SettingsEqual(YXMLNode& settings)
{
    if (std::fabs(m_resize - DoubleOr(settings, "Resize", 1.0)) >= 1e-10)
        return false;
    ConvertDefaultColors(settings);
    if ((IntOr(settings, "InvertColors", 0) != 0) != m_invertColors ||
        (IntOr(settings, "EnableUpperCase", 0) != 0) != m_enableUpperCase)
        return false;
    for (int32_t i = 0; i < kPalette; ++i)
        if (settings.HasAttribute(MainColorKey(i)) &&
            settings.GetAttribute().GetString().ToHexValue() != m_userMainColors[i])
            return false;
    return true;
}

// Turns the root's attributes into the members the style works with. The order matters: the scale
// must be set before sizes are scaled, and ReadPalette needs both m_mainColors[2] and the finished
// metrics.
void YBaseStyle::Initialize(YModule* owner)
{
    YStyle::Initialize(owner);
    if (!m_resources)
        LoadBuiltInResources();
    YXMLNode& root = GetResources();

    m_invertColors = IntOr(root, "InvertColors", 0) != 0;
    m_enableUpperCase = IntOr(root, "EnableUpperCase", 0) != 0;
    ReadMainColors(root, m_mainColors);
    for (int32_t i = 0; i < kPalette; ++i)
    {
        // The user's copy is taken before the turn, for SaveSettings and SettingsEqual.
        m_userMainColors[i] = m_mainColors[i];
        if (m_invertColors)
            m_mainColors[i] = InvertLightness(m_mainColors[i]);
    }

    SetScaleAndIcons(ValidResize(DoubleOr(root, "Resize", 1.0)));
    for (int32_t type = 0; type <= 2; ++type)
        m_defaultLayoutBorders[type] = YPoint{};

    for (int32_t i = 0; i < kMetrics; ++i)
    {
        const int32_t value = IntOr(root, kMetricTable[i].name, kMetricTable[i].defaultValue);
        m_metrics[i] = kMetricTable[i].scaled ? ScaleX(value) : value;
    }
    // Adds the growth of a size of 2 instead of scaling the metric itself: if ScaleX(2) gives 4,
    // the default 1 becomes 3; if it gives 2, nothing is added.
    m_metrics[kMetricDefLayoutSpace] += ScaleX(2) - 2;
    if (m_metrics[kMetricAutoColorInvertLimit] == 0)
        m_metrics[kMetricAutoColorInvertLimit] = 128;

    const bool invertBitmaps = IntOr(root, "invertbitmaps", 0) != 0;
    for (int32_t i = 0; i < kDialogBitmaps; ++i)
    {
        LoadStyleBitmap(m_dialogBitmaps[i], YString::FromLiteral(kDialogBitmapNames[i]), true);
        if (invertBitmaps)
            m_dialogBitmaps[i].Invert();
    }

    ReadFonts(root);
    ReadPalette(root);
}

// Each slot takes the first source that works: its "face" children in order, the resource named by
// "id", the fallback faces, then the first system font. A YException from a face or fallback moves
// on to the next candidate; one from the resource or the system font leaves the method.
void YBaseStyle::ReadFonts(YXMLNode& root)
{
    YXMLNode* fonts = root.GetRequiredSubItem(YString::FromLiteral("fonts").Ref());
    for (int32_t index = 0; index < kFonts; ++index)
    {
        double factor = 1.0;
        YXMLNode* element = fonts->FindSubItem(YStyleNames::FontSlotName(index).Ref());
        // A missing last slot borrows the element of the slot before it at three times the size: a
        // height of 12 there gives 36 before scaling.
        if (element == nullptr && index == kFonts - 1)
        {
            element = fonts->GetRequiredSubItem(YStyleNames::FontSlotName(index - 1).Ref());
            factor = 3.0;
        }
        else if (element == nullptr)
            element = fonts->GetRequiredSubItem(YStyleNames::FontSlotName(index).Ref());

        // A slot without "height" is 12 pixels high and as wide as high, scaled like any size of
        // the document (the style document's rule; the settings reader alone would keep 12 x 0).
        int32_t width = 0, height = 12;
        if (element->HasAttribute(Key("height")))
            ReadFontSize(*element, factor, width, height);
        else
        {
            height = ScaleY(static_cast<int32_t>(12 * factor));
            width = height;
        }
        // These flags serve the resource, fallback and system fonts; a face uses just its own
        // "bold" and "italic".
        const bool bold = IntOr(*element, "bold", 0) != 0;
        const bool italic = IntOr(*element, "italic", 0) != 0;

        YFont& font = m_fonts[index];
        bool set = false;
        for (YXMLNode* face = element->GetFirstChild(); face != nullptr && !set; face = face->GetNextSibling())
        {
            if (!YXMLNode::NameEquals(face->GetName().Ref(), YString::FromLiteral("face").Ref()))
                continue;
            const YString name = face->GetAttributeString(Key("name"), YString());
            if (name.IsEmpty())
                continue;
            // Starts from the slot's size. A face with a height but no width becomes as wide as
            // its own height, not as wide as the slot.
            int32_t faceWidth = width, faceHeight = height;
            ReadFontSize(*face, factor, faceWidth, faceHeight);
            try
            {
                font.Set(YFontDescription{name, IntOr(*face, "bold", 0) != 0, IntOr(*face, "italic", 0) != 0, true,
                                          double(faceHeight), double(faceWidth)});
                set = true;
            }
            catch (const YException&)
            {
            }
        }
        if (!set && element->HasAttribute(Key("id")))
        {
            const YString id = element->GetAttribute().GetString();
            YResource& resource = GetResources().Find(id.Ref());
            resource.Rewind();
            font.LoadFromStream(resource.GetStream(), bold, italic, height, width);
            set = true;
        }
        for (int32_t f = 0; !set && f < int32_t(std::size(kFallbackFaces)); ++f)
        {
            try
            {
                font.Set(YFontDescription{YString::FromLiteral(kFallbackFaces[f]), bold, italic, true, double(height),
                                          double(width)});
                set = true;
            }
            catch (const YException&)
            {
            }
        }
        if (!set)
        {
            YFont::EnsureSystemFontsScanned();
            if (YFont::GetSystemFontCount() == 0)
                throw YException("No fonts are available on the system.");
            font.Set(YFontDescription{YFont::GetSystemFontName(0), bold, italic, true, double(height), double(width)});
        }
        const float spacing = static_cast<float>(DoubleOr(*element, "spacebetweenchars", 0.0));
        // The spacing is stored in 64ths, so 0.5 becomes 32. The clamp keeps large values within
        // what the integer cast can hold.
        font.SetLetterSpacing(static_cast<int32_t>(std::clamp(std::rint(spacing * 64.0f), -65536.0f, 65536.0f)));
        font.SetVerticalShift(IntOr(*element, "verticalshift", 0));
        font.SetVerticalSpace(IntOr(*element, "verticalspace", 0));
    }
}

// Entries 0 and 1 of both palettes come from the metrics and main colours, the rest from the
// "colors" element. Entry 0 must be settled first because its lightness is given to the later
// entries.
void YBaseStyle::ReadPalette(YXMLNode& root)
{
    if (m_metrics[kMetricNoColor2] != 0)
    {
        m_palette[0] = m_palette[1] = YColor(0xFFFFFFFFu);
        m_alternatePalette[0] = m_alternatePalette[1] = YColor(0xFF000000u);
    }
    else
    {
        // The brighter of main colour 2 and its counterpart goes to m_palette, the darker to
        // m_alternatePalette. For (100, 50, 0), v is 100 and t is 255, so k is (255, 127, 0) and
        // becomes the palette colour. For (200, 100, 50), t is 0, so k is black and becomes the
        // alternate.
        const YColor c = m_mainColors[2];
        const uint32_t v = MaxChannel(c);
        const uint32_t t = v < 128 ? 255 : 0;
        YColor k = c;
        if (v == 0)
            k.SetRGB(uint8_t(t), uint8_t(t), uint8_t(t));
        else
            k.SetRGB(uint8_t(c.Red() * t / v), uint8_t(c.Green() * t / v), uint8_t(c.Blue() * t / v));
        m_palette[0] = m_palette[1] = v >= 128 ? c : k;
        m_alternatePalette[0] = m_alternatePalette[1] = v >= 128 ? k : c;
    }

    YXMLNode* colors = root.GetOrAddSubItem(YString::FromLiteral("colors"));
    const uint8_t lightness = MaxChannel(m_palette[0]);
    static constexpr const char* kShades[] = {"red", "green", "blue"};
    for (int32_t i = 2; i < kPalette; ++i)
    {
        const YString text = colors->GetAttributeString(Key(kShades[i - 2]), YString());
        const YColor source = text.IsEmpty() ? YColor(0) : text.ToHexValue();
        uint8_t h, s, v;
        source.ToHSV(h, s, v);
        m_palette[i] = source;
        // Only hue and saturation of the style's shade survive: the palette takes the lightness of
        // entry 0, the alternate palette a fixed 128.
        m_palette[i].FromHSV(h, s, lightness);
        m_alternatePalette[i] = source;
        m_alternatePalette[i].FromHSV(h, s, 128);
    }
    m_disabledAlpha = static_cast<float>(DoubleOr(*colors, "disabledalpha", 1.0));
    m_focusedAlpha = static_cast<float>(DoubleOr(*colors, "focusedalpha", 1.0));
    m_highlightedAlpha = static_cast<float>(DoubleOr(*colors, "highlightedalpha", 1.0));
    m_clickedAlpha = static_cast<float>(DoubleOr(*colors, "clickedalpha", 1.0));

    YXMLNode* rendering = root.GetOrAddSubItem(YString::FromLiteral("contentrendering"));
    for (int32_t type = 0; type < kControlTypes; ++type)
    {
        YXMLNode* child = rendering->GetOrAddSubItem(YStyleNames::ControlTypeName(type));
        // Keeps the low byte instead of clamping, so 256 gives 0 and -1 gives 255.
        m_textShadowAlphas[type] = static_cast<uint8_t>(IntOr(*child, "textshadowalpha", 0) & 0xFF);
    }
}

// Returns the row of kMetricTable, ignoring case, or -1 for an unknown name. StyleMetricResolver
// passes this result on unchanged.
int32_t YBaseStyle::FindMetricIndex(YStringRef name) noexcept
{
    for (int32_t i = 0; i < kMetrics; ++i)
    {
        const char* const listed = kMetricTable[i].name;
        const YStringRef text(listed, static_cast<int32_t>(std::char_traits<char>::length(listed)), YStringKind::Literal);
        if (text.Length() == name.Length() && CompareNoCase(text, name) == 0)
            return i;
    }
    return -1;
}

namespace
{

// Styled text names style metrics ("width=MaxStdIconSizeX"); the drawer answers their values.
class StyleMetricResolver : public YStmlResolver
{
public:
    int32_t FindMetric(YStringRef name) const override { return YBaseStyle::FindMetricIndex(name); }
};

} // namespace

void YBaseStyle::InstallMetricResolver() noexcept
{
    // The installed pointer refers to this object, so it is static and outlives the call. A
    // resolver that is already installed is left in place.
    static const StyleMetricResolver resolver;
    if (YStmlResolver::Installed() == nullptr)
        YStmlResolver::Install(&resolver);
}
