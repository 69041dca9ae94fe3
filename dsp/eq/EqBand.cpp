/*
 * Writes an equalizer band to XML attributes and reads it back, and converts between its 0..1
 * width and its quality factor. StoreBandKeys handles both directions, chosen by the context's
 * IsSaving; Store calls it with this class's type names and StoreList repeats Store over the child
 * nodes of one name. Values at their defaults are left out on saving, so the defaults in the
 * saving and the loading half must agree.
 */
#include "dsp/eq/EqBand.h"

#include "foundation/core/YStringSwitch.h"
#include "foundation/containers/YVariant.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLSubItemIterator.h"

#include <algorithm>
#include <cmath>

namespace
{

// The name table is defined further down but holds only addresses of literals, so it is already
// filled when this constructor reads it.
const YStringSwitch<EqBand::kTypeCount> kTypeSwitch(EqBand::s_typeNames);

// The quality factor of the default width.
constexpr double kDefaultQ = 0.7071067811865476;

YXMLAttributeKey Key(const char* name)
{
    return YXMLAttributeKey::FromLiteral(name);
}

void SaveDouble(YXMLNode& node, const char* name, double value, double defaultValue)
{
    // A NaN fails this comparison, so it is not written and loads as the default.
    if (std::fabs(value - defaultValue) >= 1e-10)
        node.SetAttribute(Key(name), YVariant(value));
}

void SaveFlag(YXMLNode& node, const char* name, uint8_t value, uint8_t defaultValue)
{
    if ((value != 0) != (defaultValue != 0))
        node.SetAttribute(Key(name), YVariant(static_cast<int8_t>(value != 0 ? 1 : 0)));
}

double LoadDouble(YXMLNode& node, const char* name, double defaultValue)
{
    // GetAttribute takes no name: it reads the attribute HasAttribute has just found, so no other
    // lookup on the node may come between the two.
    return node.HasAttribute(Key(name)) ? node.GetAttribute().GetDouble() : defaultValue;
}

int32_t LoadInt(YXMLNode& node, const char* name, int32_t defaultValue)
{
    return node.HasAttribute(Key(name)) ? node.GetAttribute().GetInt() : defaultValue;
}

uint8_t LoadFlag(YXMLNode& node, const char* name, uint8_t defaultValue)
{
    if (!node.HasAttribute(Key(name)))
        return defaultValue;
    return node.GetAttribute().GetBool() ? 1 : 0;
}

YString ItemName(int32_t n)
{
    YString digits;
    digits.FromInteger(n, 10, 1, u' ');
    YString name("Item");
    name.Append(digits.Ref());
    return name;
}

// A stored switch is on unless its text is empty or begins with "0".
bool SwitchText(const YString& text)
{
    return text.Length() > 0 && text[0] != u'0';
}

} // namespace

// The index is the value of m_type and the text is what gets stored, so a changed order gives
// existing types another name, and a renamed entry makes bands stored under the old name load as
// type 0.
const char* const EqBand::s_typeNames[EqBand::kTypeCount] = {
    "Peak", "PeakAnalog", "LowShelf", "HighShelf", "LowPass", "HighPass", "LowPass6", "HighPass6", "BandPass", "Notch"};

void EqBand::ResetToDefaults() noexcept
{
    m_width = kDefaultWidth;
    m_type = 0;
    m_harmonicsDepth = 0.0;
    m_harmonicsMaxCount = kHarmonicCount;
    m_harmonicsSemitones = 12.0;
    std::fill(std::begin(m_harmonicEnabled), std::end(m_harmonicEnabled), static_cast<uint8_t>(1));
    m_harmonicsLinear = 0;
    m_left = 1;
    m_right = 1;
    m_mute = 0;
    Remember();
}

void EqBand::Remember() noexcept
{
    m_rememberedX = m_x;
    m_rememberedY = m_y;
    m_rememberedWidth = m_width;
    m_rememberedDynamicGain = m_dynamicGain;
}

double EqBand::WidthToQ(double width) noexcept
{
    // Width 0.5 has the fourth root 0.8409, which gives a Q of about 3.22.
    return 20.0 - 19.95 * std::pow(width, 0.25);
}

double EqBand::QToWidth(double q) noexcept
{
    // A quality factor above 20 is the narrowest band (width 0), not the mirror image 40 - q that
    // the fourth power would give; a NaN is the default width.
    if (q != q)
        return kDefaultWidth;
    // The constants are 1 / 19.95 and 20 / 19.95, so b is (q - 20) / 19.95: a Q of 10 gives
    // -0.5013 and a width of about 0.063. A Q below 0.05 puts b under -1, and the limit below then
    // holds the width at 1.
    const double b = std::min(q * 0.050125313283208024 - 1.0025062656641606, 0.0);
    const double b2 = b * b;
    return std::max(std::min(b2 * b2, 1.0), 0.0);
}

const char* EqBand::TypeName(int32_t type) noexcept
{
    return type >= 0 && type < kTypeCount ? s_typeNames[type] : nullptr;
}

int32_t EqBand::FindType(YStringRef name)
{
    return std::max(kTypeSwitch.Find(name), 0);
}

void EqBand::Store(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    StoreBandKeys(context, s_typeNames, kTypeCount, &EqBand::FindType, 0);
    // Saving must not remember: it would move edited values into the ones the filter design reads.
    if (!context.IsSaving())
        Remember();
}

void EqBand::StoreBandKeys(const YStoreContext& context, const char* const* typeNames, int32_t typeCount,
                           int32_t (*findType)(YStringRef), int32_t defaultOrder)
{
    if (context.m_node == nullptr)
        return;
    YXMLNode& node = *context.m_node;
    const YString harmonicsName = YString::FromLiteral("Harmonics");
    if (context.IsSaving())
    {
        SaveDouble(node, "X", m_x, 0.0);
        SaveDouble(node, "Y", m_y, 0.0);
        SaveFlag(node, "Enabled", m_enabled, 1);
        // 19.2929 is 20 minus the default Q, so this compares the band's Q, not its width, with
        // the default. Width 0.5 is 2.52 away and is written.
        if (std::fabs(19.292893218813454 - 19.95 * std::pow(m_width, 0.25)) > 1e-5)
            node.SetAttribute(Key("q"), YVariant(WidthToQ(m_width)));
        if (m_type != 0)
        {
            // A type outside the list is saved under the first name, which also keeps the index
            // within typeNames.
            const char* name = m_type > 0 && m_type < typeCount ? typeNames[m_type] : typeNames[0];
            node.SetAttribute(Key("type"), YVariant(YString(name)));
        }
        if (m_order != defaultOrder)
            node.SetAttribute(Key("Order"), YVariant(m_order));
        SaveDouble(node, "Harmonics.Depth", m_harmonicsDepth, 0.0);
        if (m_harmonicsMaxCount != kHarmonicCount)
            node.SetAttribute(Key("Harmonics.MaxCount"), YVariant(m_harmonicsMaxCount));
        SaveDouble(node, "Harmonics.Semitones", m_harmonicsSemitones, 12.0);
        SaveFlag(node, "Harmonics.Linear", m_harmonicsLinear, 0);
        SaveFlag(node, "L", m_left, 1);
        SaveFlag(node, "R", m_right, 1);
        SaveFlag(node, "Mute", m_mute, 0);
        YXMLNode* harmonics = node.GetOrAddSubItem(harmonicsName);
        for (int32_t k = 0; k < kHarmonicCount; ++k)
        {
            if (m_harmonicEnabled[k] == 0)
                harmonics->SetAttribute(YXMLAttributeKey(ItemName(k)), YVariant(static_cast<int8_t>(0)));
        }
        // The child is fetched before it is known whether a switch is off, so one left with
        // nothing in it is removed again.
        if (harmonics->GetAttributeCount() == 0 && harmonics->GetChildCount() == 0)
            harmonics->Delete();
        return;
    }
    m_x = LoadDouble(node, "X", 0.0);
    m_y = LoadDouble(node, "Y", 0.0);
    m_enabled = LoadFlag(node, "Enabled", 1);
    m_width = node.HasAttribute(Key("q")) ? QToWidth(node.GetAttribute().GetDouble()) : QToWidth(kDefaultQ);
    m_type = node.HasAttribute(Key("type")) ? findType(node.GetAttribute().GetString().Ref()) : 0;
    m_order = LoadInt(node, "Order", defaultOrder);
    m_harmonicsDepth = LoadDouble(node, "Harmonics.Depth", 0.0);
    m_harmonicsMaxCount = LoadInt(node, "Harmonics.MaxCount", kHarmonicCount);
    m_harmonicsSemitones = LoadDouble(node, "Harmonics.Semitones", 12.0);
    m_harmonicsLinear = LoadFlag(node, "Harmonics.Linear", 0);
    m_left = LoadFlag(node, "L", 1);
    m_right = LoadFlag(node, "R", 1);
    m_mute = LoadFlag(node, "Mute", 0);
    if (YXMLNode* harmonics = node.FindSubItem(harmonicsName.Ref()))
    {
        for (int32_t k = 0; k < kHarmonicCount; ++k)
        {
            const YString name = ItemName(k);
            bool on = true;
            // A switch may be stored as a child element with a "value" or as an attribute of
            // "Harmonics"; the element wins, and with neither the switch is on.
            if (YXMLNode* item = harmonics->FindSubItem(name.Ref()))
                on = SwitchText(item->GetRequiredAttribute(Key("value")).GetString());
            else if (harmonics->HasAttribute(YXMLAttributeKey(name)))
                on = SwitchText(harmonics->GetAttribute().GetString());
            m_harmonicEnabled[k] = on ? 1 : 0;
        }
    }
}

void EqBand::StoreList(const YStoreContext& context, const YString& name, bool replace,
                       std::vector<std::unique_ptr<EqBand>>& bands)
{
    if (context.m_node == nullptr)
        return;
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        for (const std::unique_ptr<EqBand>& band : bands)
        {
            YXMLNode* child = new YXMLNode(&node, name);
            band->Store(context.Nested(child));
        }
        return;
    }
    if (replace)
        bands.clear();
    YXMLSubItemIterator it;
    it.Start(node, name);
    while (it.Next())
    {
        // The band joins the list only once it is loaded: if Store throws, it is freed and the
        // bands before it stay in the list.
        auto band = std::make_unique<EqBand>();
        band->Store(context.Nested(it.Current()));
        bands.push_back(std::move(band));
    }
}
