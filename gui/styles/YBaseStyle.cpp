/*
 * Answers a style's questions about colours, sizes and pictures from tables held in the object,
 * leaving caption heights and control borders to virtual methods of a derived style. A resource
 * library is loaded or handed over, and the bitmap and mask loaders read from it by name.
 * SetScaleAndIcons fixes the scale that ScaleX and the image loaders use later, and empties the
 * icon masks so that they are decoded afresh at the new size. Icons and cursors are decoded on
 * request and kept. Colour queries start from the palette, fade it by the control's state, and for
 * value bars and meters blend in a main colour.
 */
#include "gui/styles/YBaseStyle.h"

#include "foundation/core/YException.h"
#include "gui/controls/YControl.h"
#include "gui/standard/YValueControl.h"
#include "gui/styles/YStdCursorData.h"
#include "gui/styles/YStdIconData.h"
#include "gui/windows/YWindows.h"
#include "foundation/text/YStringArray.h"
#include "runtime/files/YFile.h"
#include "runtime/files/YFileList.h"
#include "runtime/module/YGUIResources.h"
#include "runtime/module/YModule.h"
#include "runtime/resources/YResource.h"
#include "runtime/resources/YResourceLibrary.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/streams/YZlibStream.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

uint8_t MaxChannel(YColor c)
{
    return std::max({c.Red(), c.Green(), c.Blue()});
}

// Replaces the top byte and keeps the other three. An alpha above 255 is capped, so callers may
// pass the unchecked result of a product.
YColor WithAlpha(YColor c, uint32_t alpha)
{
    return YColor((c.Value() & 0x00FFFFFFu) | (std::min<uint32_t>(alpha, 255) << 24));
}

} // namespace

YBaseStyle::YBaseStyle()
{
    InstallMetricResolver();
    // Both palettes start as opaque white, so a colour asked for before the palette is filled is
    // still defined.
    for (int32_t i = 0; i < kPalette; ++i)
    {
        m_palette[i] = YColor(0xFFFFFFFF);
        m_alternatePalette[i] = YColor(0xFFFFFFFF);
    }
}

YBaseStyle::~YBaseStyle() = default;

YResourceLibrary& YBaseStyle::GetResources() const
{
    if (!m_resources)
        throw YException("Style resources have not been loaded.");
    return *m_resources;
}

void YBaseStyle::LoadResources(YStream& stream)
{
    // The old library goes first and the new one is stored after a complete load. If Load throws,
    // the style has no resources and GetResources throws until another load succeeds.
    m_resources.reset();
    auto library = std::make_unique<YResourceLibrary>();
    library->Load(stream);
    m_resources = std::move(library);
}

void YBaseStyle::SetResources(YResourceLibrary* library)
{
    // The style takes ownership and deletes the library later, so the caller must not. Null leaves
    // the style without resources, yet the fixed flag is set all the same.
    m_resources.reset(library);
    m_resourcesFixed = true;
}

void YBaseStyle::SaveResources(YStream& stream)
{
    GetResources().Save(stream);
}

void YBaseStyle::SetScaleAndIcons(double resize)
{
    m_resize = resize;
    const YWindows* windows = YWindows::Get();
    // The scale must be set before ScaleY is called below, because ScaleY reads it. Without a
    // window system the user's resize counts alone. At scale 1.25 the side is 16 and the small set
    // is used; at 1.5 it is 19.5, rounded to 20, and the large set is used.
    m_scale = m_resize * (windows != nullptr ? windows->GetSystemScale() : 1.0);
    const int32_t side = ScaleY(13);
    m_iconSet = side >= 18 ? kStdIconsLarge : kStdIconsSmall;
    m_iconSize = YSize{side, side};
    // GetStdIconMask decodes when a mask has no size, so clearing is what makes icons follow a new
    // scale. References handed out earlier now show empty masks.
    for (YAlphaMask& icon : m_icons)
        icon.Clear();
}

YAlphaMask& YBaseStyle::GetStdIconMask(int32_t index)
{
    index = std::clamp(index, 0, kIcons - 1);
    YAlphaMask& mask = m_icons[index];
    // An empty mask means not decoded yet. Without an icon set, or for an entry without bytes, the
    // empty mask is returned as it is.
    if ((mask.GetWidth() == 0 || mask.GetHeight() == 0) && m_iconSet != nullptr && m_iconSet[index].byteCount > 0)
    {
        // A damaged picture leaves the mask empty; the next request tries again.
        try
        {
            YMemoryStream bytes;
            bytes.Attach(m_iconSet[index].bytes, m_iconSet[index].byteCount);
            YZlibStream inflater;
            inflater.Init(&bytes, false, 0);
            mask.LoadStream(inflater);
            mask.SetFlag(YRaster::kChanged, true);
            mask.Resize(m_iconSize, YBitmap::kFilterBicubic);
        }
        catch (const YException&)
        {
            mask.Clear();
        }
    }
    return mask;
}

YBitmap& YBaseStyle::GetDialogBitmap(int32_t index)
{
    return m_dialogBitmaps[std::clamp(index, 0, kDialogBitmaps - 1)];
}

YFont& YBaseStyle::GetFont(int32_t index, const YControl* control)
{
    YFont& font = m_fonts[std::clamp(index, 0, kFonts - 1)];
    // The flag is written into the shared font on each request, so asking for the same index for
    // another control can change a font already handed out. Ask again before using the font for a
    // different control.
    font.SetUpperCase(m_enableUpperCase && (control == nullptr || control->IsUpperCaseAllowed()));
    return font;
}

YCursorImage& YBaseStyle::GetStdCursor(int32_t index)
{
    index = std::clamp(index, 0, kCursors - 1);
    YCursorImage& cursor = m_cursors[index];
    if (cursor.GetImage() == nullptr)
    {
        // A damaged picture leaves the cursor without image; the next request tries again.
        try
        {
            const YStdCursorEntry& entry = kStdCursorTable[index];
            YMemoryStream bytes;
            bytes.Attach(entry.bytes, entry.byteCount);
            YZlibStream inflater;
            inflater.Init(&bytes, false, 0);
            // The picture is built apart from the cursor and handed over once decoded, so a failed
            // decode leaves GetImage null, which is the sign to try again.
            auto image = std::make_unique<YBitmap>();
            image->LoadTGA(inflater);
            image->SetDensity(2);
            cursor.Attachments().Clear();
            cursor.SetImage(std::move(image));
            cursor.SetHotspot(int16_t(entry.hotspotX & 0xFFFF), int16_t(entry.hotspotY & 0xFFFF));
            cursor.SetAlphaThreshold(YCursorImage::kDefaultThreshold);
            cursor.Attachments().SetInteger(YCursorImage::kIndexTag, YCursorImage::kHomePlace, index);
        }
        catch (const YException&)
        {
        }
    }
    return cursor;
}

// The factors multiply, and the disabled one applies when the enabled bit is missing. Enabled,
// highlighted and pressed with alphas 0.8 and 0.5 gives 0.4; a state of 0 gives the disabled alpha
// alone.
float YBaseStyle::StateFactor(uint8_t state) const noexcept
{
    float factor = 1.0f;
    if ((state & kStateEnabled) == 0)
        factor *= m_disabledAlpha;
    if (state & kStateFocused)
        factor *= m_focusedAlpha;
    if (state & kStateHighlighted)
        factor *= m_highlightedAlpha;
    if (state & kStatePressed)
        factor *= m_clickedAlpha;
    return factor;
}

YColor YBaseStyle::Blend(YColor d, YColor s) noexcept
{
    const uint32_t a = s.Alpha();
    // The two ends are handled apart because the weights sum to 255 while the shift divides by
    // 256: white over white at alpha 255 would come out as 254. The result keeps the alpha of d,
    // so blending never changes opacity.
    if (a == 255)
        return YColor((d.Value() & 0xFF000000u) | (s.Value() & 0x00FFFFFFu));
    if (a == 0)
        return d;
    const auto mix = [a](uint32_t dc, uint32_t sc) { return static_cast<uint8_t>((dc * (255 - a) + sc * a) >> 8); };
    return YColor::FromRGBA(mix(d.Red(), s.Red()), mix(d.Green(), s.Green()), mix(d.Blue(), s.Blue()), d.Alpha());
}

void YBaseStyle::GetColor(YColor& out, int32_t index, const YControl* control, uint8_t state)
{
    index = std::clamp(index, 0, kPalette - 1);
    out = m_palette[index];
    // Without a control the palette colour is returned as stored, and the state is ignored.
    if (control == nullptr)
        return;
    if (IsInverted(control, state))
        out = m_alternatePalette[index];
    // The product is truncated, so alpha 255 at factor 0.5 gives 127. The clamp covers factors
    // that are negative or above 1.
    const float alpha = static_cast<float>(out.Alpha()) * StateFactor(state);
    out = WithAlpha(out, static_cast<uint32_t>(std::clamp(static_cast<int32_t>(alpha), 0, 255)));
}

void YBaseStyle::GetOverlayColor(YColor& out, const YControl*)
{
    const YColor c = m_mainColors[4];
    // Halves the alpha with rounding: 255 gives (255 x 128 + 128) / 256 = 128.
    out = WithAlpha(c, (uint32_t{c.Alpha()} * 128 + 128) / 256);
}

// Fades the colour by the state and moves it towards the brightness of palette colour 1 when it is
// too far off. The parameter colour is both input and output, so passing the result in again fades
// it a second time.
void YBaseStyle::AdjustColorForControl(YColor& out, YColor& colour, const YControl* control, uint8_t state)
{
    const float alpha = static_cast<float>(colour.Alpha()) * StateFactor(state);
    YColor c = WithAlpha(colour, static_cast<uint32_t>(std::clamp(static_cast<int32_t>(alpha), 0, 255)));
    const int32_t m = MaxChannel(c);
    // Palette colour 1 counts as light from a largest channel of 129, and an inverted control
    // turns the answer round.
    const bool light = (MaxChannel(m_palette[1]) >= 129) != IsInverted(control, state);
    const int32_t target = light ? 255 : 0;
    // On the light side a largest channel of 115 or less is raised to 255; on the dark side one of
    // 140 or more is lowered to 96. Saturation is capped at 128 in both cases, and the hue is
    // kept.
    if (std::abs(m - target) >= 140)
    {
        uint8_t h, s, v;
        c.ToHSV(h, s, v);
        c.FromHSV(h, std::min<uint8_t>(s, 128), light ? 255 : 96);
    }
    colour = c;
    out = c;
}

int32_t YBaseStyle::GetMetric(int32_t index)
{
    return index >= 0 && index < kMetrics ? m_metrics[index] : 0;
}

uint8_t YBaseStyle::GetTextShadowAlpha(const YControl* control)
{
    const int32_t type = control != nullptr ? control->GetControlType() : -1;
    // A missing control or a type outside the table gets a full shadow alpha.
    return type >= 0 && type < kControlTypes ? m_textShadowAlphas[type] : 255;
}

// A root control takes both borders from the window metrics; others ask the derived style for kind
// 0 and kind 1. The control must not be null.
void YBaseStyle::Borders(const YControl* control, YPoint& outer, YPoint& inner)
{
    if (control->IsRoot())
    {
        outer = YPoint{m_metrics[kMetricWindowBorderX], m_metrics[kMetricWindowBorderY]};
        inner = outer;
        return;
    }
    GetControlBorder(outer, control->GetControlType(), 0);
    GetControlBorder(inner, control->GetControlType(), 1);
}

void YBaseStyle::ApplyCaptionBand(const YControl* control, YRect& rect)
{
    if (control->GetCaptionType() != 0)
        rect.top = GetCaptionHeight(control->GetControlType(), control->GetCaptionType(), control->IsRoot());
}

int32_t YBaseStyle::AddBorder(const YControl* control, bool vertical, int32_t size)
{
    YPoint outer, inner;
    Borders(control, outer, inner);
    // Counts the outer border on both sides and leaves the caption band out: a width of 100 with a
    // border of 3 gives 106. SubtractBorder undoes this and does not stop at zero.
    return size + 2 * (vertical ? outer.y : outer.x);
}

int32_t YBaseStyle::SubtractBorder(const YControl* control, bool vertical, int32_t size)
{
    YPoint outer, inner;
    Borders(control, outer, inner);
    return size - 2 * (vertical ? outer.y : outer.x);
}

void YBaseStyle::GetClientRect(const YControl* control, YRect& outer, YRect& inner)
{
    YPoint o, i;
    Borders(control, o, i);
    const int32_t w = control->GetWidth();
    const int32_t h = control->GetHeight();
    // Right and bottom are the last pixels inside: width 100 with a border of 3 gives 3 to 96,
    // which is 94 pixels.
    outer = YRect{o.x, o.y, w - 1 - o.x, h - 1 - o.y};
    ApplyCaptionBand(control, outer);
    inner = YRect{i.x, i.y, w - 1 - i.x, h - 1 - i.y};
    ApplyCaptionBand(control, inner);
}

bool YBaseStyle::IsInCaptionBand(const YControl* control, YPoint point)
{
    int32_t h;
    if (control->GetCaptionType() != 0)
        h = GetCaptionHeight(control->GetControlType(), control->GetCaptionType(), false);
    else
    {
        YPoint border;
        GetControlBorder(border, control->GetControlType(), 1);
        h = border.y;
    }
    // Only the vertical position is tested, so the caller must know that the point lies within the
    // control. Without a caption, the inner top border serves as the band.
    return point.y < h;
}

void YBaseStyle::GetBorderOverhang(YSize& out, const YControl* control)
{
    out = YSize{};
    if (control->GetControlType() >= kControlTypes)
        return;
    YPoint o, i;
    Borders(control, o, i);
    // A negative border reaches outside the control. A border of -4 gives an overhang of 8, both
    // sides together; a positive border gives 0.
    out = YSize{std::max(0, -2 * o.x), std::max(0, -2 * o.y)};
}

void YBaseStyle::GetDefaultLayoutBorder(YPoint& out, const YControl* control)
{
    const int32_t type = control != nullptr ? control->GetControlType() : kControlTypes;
    out = type >= 0 && type < kControlTypes ? m_defaultLayoutBorders[type] : YPoint{};
}

void YBaseStyle::GetCaptionSize(YSize& out, const YControl* control)
{
    out.width = 0;
    if (control->GetCaptionType() != 0)
        out.height = GetCaptionHeight(control->GetControlType(), control->GetCaptionType(), control->IsRoot());
    else
    {
        YPoint border;
        GetControlBorder(border, control->GetControlType(), 1);
        // Without a caption the height is that of the top and bottom inner borders together.
        out.height = 2 * border.y;
    }
}

void YBaseStyle::CollapseControl(YControl* control)
{
    control->SetSize(control->GetWidth(), 0);
    control->SetMinimalSize(control->GetMinimalWidth(), 0);
}

YControl* YBaseStyle::GetCaptionPanelSource(const YControlListener*)
{
    return nullptr;
}

// At scale 1.5, 3 becomes 4 (from 4.5) and 5 becomes 8 (from 7.5), so equal steps in the input
// need not stay equal.
int32_t YBaseStyle::ScaleX(int32_t value)
{
    if (std::fabs(m_scale - 1.0) < 0.01)
        return value;
    // nearbyint rounds halves to even in the default rounding mode. A style file may ask for any
    // zoom: the product is held to the int32 range (NaN gives 0) instead of overflowing the cast.
    const double scaled = std::nearbyint(value * m_scale);
    if (!(scaled == scaled))
        return 0;
    return static_cast<int32_t>(std::clamp(scaled, -2147483648.0, 2147483647.0));
}

int32_t YBaseStyle::ScaleY(int32_t value)
{
    return ScaleX(value);
}

double YBaseStyle::GetScale()
{
    return m_scale;
}

void YBaseStyle::GetContentRect(YSize& out, const YControl* control, YSize inner, int32_t borderKind)
{
    YPoint b;
    if (control->IsRoot())
        b = YPoint{m_metrics[kMetricWindowBorderX], m_metrics[kMetricWindowBorderY]};
    else
        GetControlBorder(b, control->GetControlType(), borderKind);
    out.width = inner.width + 2 * b.x;
    // With a caption the band stands in for the top border, so the border is added once: inner
    // height 100, border 3 and caption 20 give 123, against 106 without a caption. This matches
    // the rectangles of GetClientRect.
    out.height = control->GetCaptionType() != 0
                     ? inner.height + b.y +
                           GetCaptionHeight(control->GetControlType(), control->GetCaptionType(), control->IsRoot())
                     : inner.height + 2 * b.y;
}

void YBaseStyle::CreateWindowFrame(YControl*) {}

int32_t YBaseStyle::Reserved38()
{
    return 0;
}

void YBaseStyle::RefreshControl(YControl*) {}

void YBaseStyle::ValueColor(YColor& out, const YControl* control, uint8_t state, bool alwaysAlpha)
{
    // A value control's own tint and bar opacity win over the metrics unless they are -1.
    int32_t c = m_metrics[kMetricValueButtonColorize];
    // -1 means that the metric decides the opacity.
    int32_t a = -1;
    if (const auto* value = dynamic_cast<const YValueControl*>(control))
    {
        if (value->barTint != -1)
            c = value->barTint;
        a = value->barOpacity;
    }
    GetColor(out, 1, control, state);
    if (c > 0)
    {
        uint8_t h, s, v;
        out.ToHSV(h, s, v);
        // Saturation and brightness are lifted to at least 64 first. The tint below copies this
        // brightness, so on a black base it would be black too.
        out.FromHSV(h, std::max<uint8_t>(s, 64), std::max<uint8_t>(v, 64));
        // The tint strength scales the alpha of main colour 3: an opaque colour at strength 128
        // gives (256 x 128) / 256 = 128. The strength wraps at 256, so 256 gives no tint.
        YColor tint = WithAlpha(m_mainColors[3], ((uint32_t{m_mainColors[3].Alpha()} + 1) * uint32_t(c % 256)) / 256);
        uint8_t th, ts, tv;
        tint.ToHSV(th, ts, tv);
        tint.FromHSV(th, ts, MaxChannel(out));
        out = Blend(out, tint);
    }
    const YColor colorize = control != nullptr ? control->GetColorize() : YColor(0);
    if (colorize.Alpha() != 0)
    {
        uint8_t ch, cs, cv, oh, os, ov;
        colorize.ToHSV(ch, cs, cv);
        out.ToHSV(oh, os, ov);
        YColor tint = colorize;
        // The tint's saturation is scaled by that of the base, so a grey base gets a grey tint and
        // keeps its look. The alpha of the control's colour sets how strongly it is laid over.
        tint.FromHSV(ch, static_cast<uint8_t>(((uint32_t{cs} + 1) * os) / 256), MaxChannel(out));
        out = Blend(out, tint);
    }
    // An own opacity of exactly 0 skips this step and keeps the state's alpha, unless alwaysAlpha
    // is set; then the result is fully transparent. This is the one case in which GetValueColor
    // and GetValueColor2 differ.
    if (a != 0 || alwaysAlpha)
    {
        if (a < 0)
            a = m_metrics[kMetricValueButtonAlpha];
        out = WithAlpha(out, ((uint32_t{out.Alpha()} + 1) * uint32_t(a % 256)) / 256);
    }
}

void YBaseStyle::GetValueColor(YColor& out, const YControl* control, uint8_t state)
{
    ValueColor(out, control, state, false);
}

void YBaseStyle::GetValueColor2(YColor& out, const YControl* control, uint8_t state)
{
    ValueColor(out, control, state, true);
}

void YBaseStyle::GetBarMeterColor(YColor& out, const YControl* control)
{
    // The state is fixed to enabled, so a meter does not fade with its control's state.
    GetColor(out, 1, control, kStateEnabled);
    const int32_t g = m_metrics[kMetricBarMeterColorize];
    if (g == 0)
        return;
    uint8_t h, s, v;
    out.ToHSV(h, s, v);
    out.FromHSV(h, std::max<uint8_t>(s, 64),
                static_cast<uint8_t>(std::max<int32_t>(v, std::clamp(m_metrics[kMetricBarMeterMinLightness], 0, 255))));
    // The strength is not wrapped here as it is in ValueColor: 300 on an opaque main colour gives
    // 300, which WithAlpha caps at 255.
    YColor tint = WithAlpha(m_mainColors[0], (uint32_t(g) * (uint32_t{m_mainColors[0].Alpha()} + 1)) / 256);
    uint8_t th, ts, tv;
    tint.ToHSV(th, ts, tv);
    tint.FromHSV(th, ts, MaxChannel(out));
    out = Blend(out, tint);
}

bool YBaseStyle::IsInverted(const YControl* control, uint8_t)
{
    return control != nullptr && control->HasInvertedColors();
}

void YBaseStyle::GetStyleFolder(YString& out)
{
    if (!m_styleFolder.IsEmpty())
    {
        out = m_styleFolder;
        return;
    }
    const YString path = m_owner != nullptr ? m_owner->GetFilePath() : YString();
    const std::u16string units = path.ToStdU16();
    std::size_t cut = units.rfind(u'\\');
    // A forward slash is looked for only when the path has no backslash. The separator itself is
    // dropped, and a path without one gives an empty folder, for which GetAvailableStyles lists
    // nothing.
    if (cut == std::u16string::npos)
        cut = units.rfind(u'/');
    out = cut == std::u16string::npos ? YString() : YString(std::u16string_view(units).substr(0, cut));
}

void YBaseStyle::GetAvailableStyles(YStringArray& out)
{
    out.Clear();
    YString folder;
    GetStyleFolder(folder);
    if (folder.IsEmpty())
        return;
    YFileList list(folder, false, true, nullptr);
    YFileListEntry entry;
    while (list.Next(entry))
    {
        std::u16string extension = YFile::GetFileExtension(entry.m_name).ToStdU16();
        // Folding A to Z is enough, as the extension compared with is plain ASCII.
        for (char16_t& c : extension)
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c - u'A' + u'a');
        if (extension == u"ystyle")
            out.Add(YFile::GetFileName(entry.m_name));
    }
    out.SortNoCase();
    for (YString& name : out)
        name = YFile::GetFileNameWithoutExtension(name);
}

void YBaseStyle::LoadStyleBitmap(YBitmap& bitmap, const YString& name, bool scale)
{
    if (m_resources && m_resources->Contains(name.Ref()))
    {
        YResource& resource = m_resources->Find(name.Ref());
        static constexpr uint8_t kPNGSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        uint8_t head[8] = {};
        // The stream belongs to the library and may stand where an earlier read left it. It is
        // rewound again after the signature test so that the reader sees the picture from its
        // first byte.
        resource.Rewind();
        const bool png = resource.GetStream().Read(head, 8) == 8 && std::equal(head, head + 8, kPNGSignature);
        resource.Rewind();
        if (png)
            bitmap.ReadPNG(resource.GetStream());
        else
        {
            // TGA has no signature at its start, so it is recognised by trying. A failed try has
            // moved the stream, hence the rewind before JPEG.
            try
            {
                bitmap.LoadTGA(resource.GetStream());
            }
            catch (const YException&)
            {
                resource.Rewind();
                bitmap.LoadJPEG(resource.GetStream());
            }
        }
    }
    else
    {
        bitmap.SetSize(YSize{1, 1});
        bitmap.Fill(YColor(0));
    }
    // At 1.25 a 40 pixel image stays at 40, at 1.5 it becomes 60. A NaN scale fails both
    // comparisons and so takes this branch, where the sizes are held to at least 1.
    if (scale && !(m_scale >= 0.9999999999 && m_scale + 1e-10 < 1.5))
    {
        // A style file's zoom may ask for any size: the scaled image stays within what an image
        // file may hold.
        const int64_t w = std::max(ScaleX(bitmap.GetWidth()), 1), h = std::max(ScaleY(bitmap.GetHeight()), 1);
        // The product is taken in 64 bits, since two large sides could overflow 32 bits and slip
        // past the limit.
        if (w * h > YBitmap::kMaxFilePixels)
            throw YException("Style image is too large for the style's scale.");
        bitmap.Resize(YSize{static_cast<int32_t>(w), static_cast<int32_t>(h)}, 0);
    }
}

void YBaseStyle::LoadStyleMask(YAlphaMask& mask, const YString& name, bool scale)
{
    if (m_resources && m_resources->Contains(name.Ref()))
    {
        // Unlike a damaged bitmap, a damaged mask does not stop the caller: the exception ends
        // here and scaling still follows.
        try
        {
            YResource& resource = m_resources->Find(name.Ref());
            resource.Rewind();
            mask.LoadStream(resource.GetStream());
        }
        catch (const YException&)
        {
        }
    }
    else
        mask.Clear();
    if (scale)
        mask.Resize(YSize{ScaleX(mask.GetWidth()), ScaleY(mask.GetHeight())}, 0);
}

void YBaseStyle::LoadBuiltInResources()
{
    // If the resource is not found, LoadResources has not run and any earlier library stays; if
    // loading itself fails, the earlier one is already gone. LoadSettings runs inside the handler,
    // so an exception from it reaches the caller.
    try
    {
        YResource& resource = YGUIResources::Get().GetResourceLibrary().Find(YString("ystyle").Ref());
        LoadResources(resource.GetStream());
    }
    catch (const YException&)
    {
        YXMLNode empty;
        LoadSettings(empty);
    }
}
