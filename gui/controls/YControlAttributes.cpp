#include "gui/controls/YControl.h"

#include "foundation/containers/YVariant.h"
#include "graphics/names/YStdNames.h"
#include "gui/description/YGuiNames.h"
#include "gui/description/YGuiTypeRegistry.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>

namespace
{

/// The frame flag of the show-help setting (shown with the frame's buttons).
constexpr uint8_t kFrameShowHelp = 0x08;
/// Control type of an empty or unknown "controltype": "window".
constexpr int32_t kTypeWindow = 2;
/// Caption type that "caption" gives before "captiontype" is read: "normal".
constexpr int32_t kCaptionNormal = 2;

constexpr int32_t kDesignLimit = YControl::kDesignLimit;

/// Finds an attribute by a key made once per name; the value is then `YXMLNode::GetAttribute`.
struct Key
{
    YXMLAttributeKey key;
    explicit Key(const char* name) : key(YXMLAttributeKey::FromLiteral(name)) {}
};

/// A boolean: the leading number, of which only the low eight bits count ("256" is false).
bool ToBool(const YVariant& value) noexcept
{
    return static_cast<uint8_t>(value.GetInt()) != 0;
}

/// An integer held to -kDesignLimit..kDesignLimit (a position), or to 0..kDesignLimit (an extent,
/// a border or a share, which have no meaning below 0).
int32_t ToPosition(const YVariant& value) noexcept
{
    return std::clamp(value.GetInt(), -kDesignLimit, kDesignLimit);
}

int32_t ToExtent(const YVariant& value) noexcept
{
    return std::clamp(value.GetInt(), 0, kDesignLimit);
}

/// A colour: the leading hexadecimal digits of the text as one 32-bit value (blue in the low
/// byte, then green, red and alpha), digits beyond the eighth shifting the first ones out.
YColor ToColour(const YVariant& value)
{
    const YString text = value.GetString();
    const YStringRef digits = text.Ref();
    uint32_t colour = 0;
    for (int32_t i = 0; i < digits.Length(); ++i)
    {
        const char16_t c = digits[i];
        uint32_t digit;
        if (c >= u'0' && c <= u'9')
            digit = static_cast<uint32_t>(c - u'0');
        else if (c >= u'A' && c <= u'F')
            digit = static_cast<uint32_t>(c - u'A' + 10);
        else if (c >= u'a' && c <= u'f')
            digit = static_cast<uint32_t>(c - u'a' + 10);
        else
            break;
        colour = (colour << 4) | digit;
    }
    return YColor(colour);
}

/// The index of a name in a table, or fallback for an empty or unknown name.
int32_t ToIndex(const YVariant& value, const YNameTable& table, int32_t fallback)
{
    const YString text = value.GetString();
    if (text.IsEmpty())
        return fallback;
    const int32_t index = table.Find(text);
    return index >= 0 ? index : fallback;
}

} // namespace

void YControl::ReadAttributes(YXMLNode& node)
{
    // The order is the language's: a later attribute may override what an earlier one set
    // ("captiontype" after "caption", "useparenthelp" after "help").
    static const Key kId("id"), kVisible("visible"), kControlType("controltype"), kEnabled("enabled"),
        kTabStop("tabstop"), kFont("font"), kColorize("colorize"), kPosX("posx"), kPosY("posy"), kSizeX("sizex"),
        kSizeY("sizey"), kMinClientX("minclientsizex"), kMinClientY("minclientsizey"),
        kAutoDetect("autodetectminimalsize"), kOverlay("overlaycontrol"), kPlastic("plastic"),
        kPlasticAdapt("plasticadaptsize"), kCollapsable("collapsable"), kCollapsed("collapsed"),
        kRatioX("layoutratiox"), kRatioY("layoutratioy"), kBorderX("layoutborderx"), kBorderY("layoutbordery"),
        kClientLayout("clientlayout"), kPlacement("layoutplacement"), kSaveRatioX("layoutsaveratiox"),
        kSaveRatioY("layoutsaveratioy"), kCaption("caption"), kCaptionType("captiontype"), kShowHelp("showhelp"),
        kHelp("help"), kUseParentHelp("useparenthelp"), kCloseOnEscape("closeonescape"),
        kMoveToCenter("movetoscreencenter"), kAutoSaveState("autosavestate"), kSaveWindowPos("savewindowpos"),
        kSaveWindowSize("savewindowsize"), kEnableSaveState("enablesavestate"),
        kSaveSubControlState("savesubcontrolstate");

    const auto has = [&node](const Key& key) { return node.HasAttribute(key.key); };
    const auto value = [&node]() -> const YVariant& { return node.GetAttribute(); };
    const auto readFlag = [&](const Key& key, YControlFlag flag) {
        if (has(key))
            SetFlag(flag, ToBool(value()));
    };

    if (has(kId))
        m_id = value().GetString();
    if (has(kVisible))
        SetVisible(ToBool(value()));
    if (has(kControlType))
        m_controlType = ToIndex(value(), YGuiNames::ControlTypes(), kTypeWindow);
    if (has(kEnabled))
        SetEnabled(ToBool(value()));
    readFlag(kTabStop, YControlFlag::TabStop);
    if (has(kFont))
        m_font = ToIndex(value(), YStdNames::Fonts(), 0);
    if (has(kColorize))
        m_colorize = ToColour(value());

    int32_t x = m_x;
    int32_t y = m_y;
    bool moved = false;
    if (has(kPosX))
        x = ToPosition(value()), moved = true;
    if (has(kPosY))
        y = ToPosition(value()), moved = true;
    if (moved)
        SetPosition(x, y);
    int32_t width = GetWidth();
    int32_t height = GetHeight();
    bool sized = false;
    if (has(kSizeX))
        width = ToExtent(value()), sized = true;
    if (has(kSizeY))
        height = ToExtent(value()), sized = true;
    if (sized)
        SetSize(width, height);
    if (has(kMinClientX))
        m_minimalClientWidth = ToExtent(value());
    if (has(kMinClientY))
        m_minimalClientHeight = ToExtent(value());
    if (has(kAutoDetect))
    {
        const bool detect = ToBool(value());
        SetFlag(YControlFlag::AutoDetectMinimalWidth, detect);
        SetFlag(YControlFlag::AutoDetectMinimalHeight, detect);
    }
    readFlag(kOverlay, YControlFlag::OverlayControl);
    readFlag(kPlastic, YControlFlag::Plastic);
    readFlag(kPlasticAdapt, YControlFlag::PlasticAdaptSize);
    readFlag(kCollapsable, YControlFlag::Collapsable);
    if (has(kCollapsed))
    {
        CollapseRequest request;
        request.collapsed = ToBool(value());
        SetCollapsed(request);
    }
    if (has(kRatioX))
        m_layoutRatioX = ToExtent(value());
    if (has(kRatioY))
        m_layoutRatioY = ToExtent(value());
    if (has(kBorderX))
        m_layoutBorderX = ToExtent(value());
    if (has(kBorderY))
        m_layoutBorderY = ToExtent(value());
    if (has(kClientLayout) && value().GetInt() != 0)
    {
        // Only a child can fill its parent; a root has no parent to become the client of.
        YControl* const parent = GetParent();
        if (parent != nullptr && parent->m_clientControl != this && m_placingLayout == nullptr)
            parent->SetClientControl(this);
    }
    if (has(kPlacement))
        m_layoutPlacement = static_cast<uint8_t>(ToIndex(value(), YGuiNames::Placements(), 0));
    readFlag(kSaveRatioX, YControlFlag::LayoutSaveRatioX);
    readFlag(kSaveRatioY, YControlFlag::LayoutSaveRatioY);
    if (has(kCaption))
        SetCaption(value().GetString(), kCaptionNormal);
    // Storing the type asks for a new layout (a realized window is realized again).
    if (has(kCaptionType))
        SetCaptionType(ToIndex(value(), YGuiNames::CaptionTypes(), 0));
    // An absent "showhelp" counts as 1; only an explicit 0 leaves the flag as it is.
    if (!has(kShowHelp) || value().GetInt() != 0)
        m_frameFlags = static_cast<uint8_t>(m_frameFlags | kFrameShowHelp);
    if (has(kHelp))
        SetHelp(value().GetString());
    readFlag(kUseParentHelp, YControlFlag::UseParentHelp);
    readFlag(kCloseOnEscape, YControlFlag::CloseOnEscape);
    readFlag(kMoveToCenter, YControlFlag::MoveToScreenCenter);
    readFlag(kAutoSaveState, YControlFlag::AutoSaveState);
    readFlag(kSaveWindowPos, YControlFlag::SaveWindowPos);
    readFlag(kSaveWindowSize, YControlFlag::SaveWindowSize);
    readFlag(kEnableSaveState, YControlFlag::EnableSaveState);
    readFlag(kSaveSubControlState, YControlFlag::SaveSubControlState);

    YGuiTypeRegistry::EnsureShared().CreateChildren(*this, node, false);
}
