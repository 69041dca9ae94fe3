/*
 * Supplies neutral defaults that a concrete style replaces where it has something to say: sizes
 * come back unscaled, colours are zero or passed through, and the settings calls do nothing. The
 * only state used is the owner stored by Initialize and the folder read by GetStyleFolder. Clone
 * has no neutral answer and throws.
 */
#include "gui/styles/YStyle.h"

#include "foundation/core/YException.h"
#include "runtime/files/YDataFolders.h"

YStyle::~YStyle() = default;

YStyle* YStyle::GetStyleForWindow(const YControl*)
{
    return this;
}

void YStyle::GetStyleFolder(YString& out)
{
    // A folder set on the style wins over the global data path.
    out = !m_styleFolder.IsEmpty() ? m_styleFolder : YDataFolders::GetDataPath_Global(YString("YStyles"));
}

void YStyle::GetAvailableStyles(YStringArray&) {}

void YStyle::LoadSettings(YXMLNode&) {}

void YStyle::SaveSettings(YXMLNode&) {}

bool YStyle::SettingsEqual(YXMLNode&)
{
    // Without settings to compare, the answer is "different", even for a node that SaveSettings
    // was just given.
    return false;
}

YStyle* YStyle::Clone()
{
    throw YException("Service \"Clone style\" is not implemented.", YException::kNotImplemented);
}

void YStyle::Initialize(YModule* owner)
{
    m_owner = owner;
}

YControl* YStyle::CreateConfigurationEditor(YControl*)
{
    return nullptr;
}

void YStyle::GetOverlayColor(YColor& out, const YControl*)
{
    out = YColor(0);
}

void YStyle::AdjustColorForControl(YColor& out, YColor& colour, const YControl*, uint8_t)
{
    out = colour;
}

uint8_t YStyle::GetTextShadowAlpha(const YControl*)
{
    return 255;
}

void YStyle::GetDefaultLayoutBorder(YPoint& out, const YControl*)
{
    out = YPoint{};
}

int32_t YStyle::ScaleX(int32_t value)
{
    return value;
}

int32_t YStyle::ScaleY(int32_t value)
{
    return value;
}

double YStyle::GetScale()
{
    return 1.0;
}

void YStyle::UpdateControlInversion(YControl*) {}

void YStyle::Reserved42() {}

void YStyle::GetKnobTextSize(YControl*, int32_t& width, int32_t& height)
{
    width = 0;
    height = 0;
}

void YStyle::GetValueColor(YColor& out, const YControl*, uint8_t)
{
    out = YColor(0);
}

void YStyle::GetValueColor2(YColor& out, const YControl*, uint8_t)
{
    out = YColor(0);
}

void YStyle::GetBarMeterColor(YColor& out, const YControl*)
{
    out = YColor(0);
}

int32_t YStyle::FilterEvent(YControl*, YControlEvent&)
{
    return 0;
}
