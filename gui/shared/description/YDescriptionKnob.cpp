/*
 * Turns a description element into the state of a knob: its images, frame layout, filler tables,
 * units text and size. The order of the reading matters. The images come first because the frame
 * layout is measured on them, the fillers come next because they start from the frame count and
 * then replace it, and the blend check comes last because it judges the final count. Any refusal
 * leaves by exception, with the members read so far already set. After reading, the code passes
 * invalidation on to a follower and repaints the whole window when a drag ends.
 */
#include "gui/shared/description/YDescriptionKnob.h"

#include "foundation/containers/YVariant.h"
#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "graphics/image/YNamedImage.h"
#include "graphics/raster/YColorAdjustment.h"
#include "gui/shared/description/YDescriptionAttributes.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <numbers>

namespace
{


bool Flag(YXMLNode& element, const char* name, bool fallback)
{
    // The fallback travels through the integer reader as 1 or 0, so any nonzero number in the
    // description switches the flag on.
    return ReadIntAttribute(element, name, fallback ? 1 : 0) != 0;
}

// A comma-separated list of integers, each read the lenient way (an empty item is 0).
void AppendIntegerList(YXMLNode& element, YArray<int32_t>& table)
{
    // Takes the attribute the element was last positioned on, so the caller must have found it
    // with HasAttribute just before.
    const YString text = element.GetAttribute().GetString();
    int32_t start = 0;
    // Running one step past the last character lets the end of the text close the last item as a
    // comma would. "10,,30" gives 10, 0, 30, and an empty text still adds a single 0.
    for (int32_t i = 0; i <= text.Length(); ++i)
        if (i == text.Length() || text[i] == u',')
        {
            table.Add(LeadingInt32(text.Mid(start, i - start)));
            start = i + 1;
        }
}

// Does not return, so callers need no return or else branch after it.
[[noreturn]] void Refuse(const YString& message)
{
    throw YException(YString(), message, 0);
}
} // namespace

YDescriptionKnob::YDescriptionKnob(YControl* parent, const YString& id, YValue* value, bool ownsValue)
    : YValueButton(parent, id, value, ownsValue)
{
    SetControlType(kTypeNoBackground);
}

YDescriptionKnob::~YDescriptionKnob() = default;

void YDescriptionKnob::ReadDescription(YXMLNode& element, YObjectDictionary<YNamedImage>* images)
{
    // Read from the same element before any image, because every Load below receives it.
    YColorAdjustment adjustment;
    adjustment.Store(YStoreContext{0, &element});
    m_image.Load(element, "image", "imagedisabled", images, adjustment);
    if (HasAttribute(element, "imagearc"))
        m_arc.Load(element, "imagearc", "imagearcdisabled", images, adjustment);
    if (HasAttribute(element, "imagerotated"))
        m_rotated.Load(element, "imagerotated", "imagerotateddisabled", images, adjustment);
    if (HasAttribute(element, "imagehighlight"))
        m_highlight.Load(element, "imagehighlight", "imagehighlightdisabled", images, adjustment);
    // Degrees in the description, radians in the member. The default of 40 leaves a sweep of 360 -
    // 2 x 40 = 280 degrees for the arc and the turned image.
    const double degrees = HasAttribute(element, "baseangle") ? element.GetAttribute().GetDouble() : 40.0;
    m_baseAngle = degrees * std::numbers::pi / 180.0;
    m_fillerInverted = Flag(element, "fillerinverted", false);
    m_alwaysShowArc = Flag(element, "alwaysshowarc", false);
    m_blend = Flag(element, "blend", false);
    m_textStyle.SetDisabledAlpha(static_cast<uint8_t>(ReadDisabledAlpha(element)));
    m_bitmapAlpha = static_cast<uint8_t>(ReadIntAttribute(element, "bitmapalpha", 255));
    // Needs the four image pairs loaded above, and must precede ReadFillers, which divides the
    // image by the frame count found here.
    ReadFrames(element);
    ReadFillers(element);
    YPoint corner{0, 0};
    m_corner = ReadPointAttribute(element, corner, "corner", YPoint{0, 0});
    ReadUnitsInside(element);
    // Horizontal dragging needs an explicit "verticaldragging" of 0; a missing attribute clears
    // the flag.
    SetDragFlag(kHorizontalDrag, HasAttribute(element, "verticaldragging") && element.GetAttribute().GetInt() == 0);
    // ReadFrames has set the width alone. The height waits until here because a filler may have
    // raised the frame height to that of the whole image.
    SetSize(GetWidth(), m_frameHeight);
    // A filler sets the count to 1, so a strip image with both a filler and "blend" is refused
    // here.
    CheckBlend();
}

void YDescriptionKnob::ReadFrames(YXMLNode& element)
{
    const bool hasCount = HasAttribute(element, "count");
    if (hasCount)
    {
        // Kept at 1 or more, since the count is a divisor below.
        const int32_t count = element.GetAttribute().GetInt();
        m_frameCount = count < 2 ? 1 : count;
    }
    else
        m_frameCount = m_arc.HasImages() || m_rotated.HasImages() || m_highlight.HasImages() ? 1 : 2;
    // A "height" is a divisor of the strip: below 1 there is no frame to show.
    const bool hasHeight = HasAttribute(element, "height");
    // Checked even when "count" is present and the height would not be used for the division.
    const int32_t height = hasHeight ? element.GetAttribute().GetInt() : 0;
    if (hasHeight && height < 1)
        Refuse(YFormatter(YString::FromLiteral("Incorrect ImageHeight {0}.")).ArgInt(height).GetResult());

    const YImagePair* reference = GetReference();
    int32_t width = GetWidth();
    if (reference != nullptr)
    {
        const YNamedImage& largest = reference->Largest();
        const int32_t imageWidth = largest.GetWidth(), imageHeight = largest.GetHeight();
        width = imageWidth;
        // An explicit count wins over "height": a strip 640 high with a count of 10 has frames of
        // 64. Neither this way nor "height" marks the count as derived, so painting keeps it.
        if (hasCount)
            m_frameHeight = imageHeight / m_frameCount;
        else if (hasHeight)
        {
            // With "height" the count follows: 640 / 64 gives 10 frames.
            m_frameHeight = height;
            m_frameCount = imageHeight / height;
            if (m_frameCount < 2)
                m_frameCount = 1;
            // Also catches a height larger than the strip: 100 % 200 is 100, not 0.
            if (imageHeight % height != 0)
            {
                YFormatter message(YString::FromLiteral("Incorrect image size {1} not vertically divisible by ImageHeight {0}."));
                message.ArgInt(height);
                ArgPoint(message, YPoint{imageWidth, imageHeight});
                Refuse(message.GetResult());
            }
        }
        else
        {
            if (m_automaticCount)
            {
                // Square frames; a strip without width has one frame.
                const int32_t count = imageWidth > 0 ? imageHeight / imageWidth : 1;
                // A strip of 64 x 640 has 10 frames. The derived mark tells PaintStrip to count
                // again on the size variant it draws.
                m_frameCount = count < 2 ? 1 : count;
                m_countDerived = true;
            }
            m_frameHeight = imageHeight / m_frameCount;
        }
    }
    // "size" replaces the image's width, but its height is a fallback for when the images gave no
    // frame height.
    if (HasAttribute(element, "size"))
    {
        YPoint size{0, 0};
        ReadPointAttribute(element.GetAttribute().GetString(), size);
        width = size.x;
        if (m_frameHeight < 1)
            m_frameHeight = size.y;
    }
    // Reached for example by a count of 20 on a strip 10 high, where the integer division gives 0
    // and no "size" helps out.
    if (m_frameHeight < 1)
        Refuse(YString::FromLiteral("Height not available."));
    SetSize(width, GetHeight());
}

const YImagePair* YDescriptionKnob::GetReference() const noexcept
{
    // The rotated image is tried before the arc.
    for (const YImagePair* pair : {&m_image, &m_rotated, &m_arc, &m_highlight})
        if (pair->HasImages())
            return pair;
    return nullptr;
}

void YDescriptionKnob::ReadFillers(YXMLNode& element)
{
    // A filler reveals part of the whole image: one frame of the full height, which painting
    // keeps (a count derived from the strip's proportions would cut the image into frames again).
    const YImagePair* reference = GetReference();
    // Without a reference image the frame height found by ReadFrames stays.
    const auto takeFullHeight = [&] {
        if (reference != nullptr)
            m_frameHeight = reference->Largest().GetHeight();
        m_countDerived = false;
    };
    for (auto [name, table] : {std::pair{"fillerx", &m_fillerX}, std::pair{"fillery", &m_fillerY}})
        if (HasAttribute(element, name))
        {
            AppendIntegerList(element, *table);
            takeFullHeight();
            m_frameCount = 1;
        }
    // An explicit "fillery" rules out both automatic tables. The test of the count guards the
    // divisions below.
    if (HasAttribute(element, "fillery") || m_frameCount < 1)
        return;
    // The vertical automatic filler is tried first and, when on, the horizontal one is not read.
    // The value 2 stores a single entry, which GetFillerRect treats as an edge moving smoothly;
    // other nonzero values build a stepped table.
    const int32_t autoY = ReadIntAttribute(element, "autofillery", 0);
    if (autoY != 0)
    {
        // Must come before the table, whose entries are fractions of the full height: 400 high
        // with 4 frames gives 400, 300, 200, 100, 0.
        takeFullHeight();
        if (autoY == 2)
            m_fillerY.Add(0);
        else
            // From the bottom edge up to 0, one entry per value step.
            for (int32_t n = m_frameCount; n >= 0; --n)
                m_fillerY.Add(static_cast<int32_t>(int64_t{m_frameHeight} * n / m_frameCount));
        // Set after the loop, which still needs the original count as its number of steps.
        m_frameCount = 1;
        return;
    }
    const int32_t autoX = ReadIntAttribute(element, "autofillerx", 0);
    if (autoX == 0)
        return;
    const int32_t width = m_image.HasImages() ? m_image.Largest().GetWidth() : 0;
    takeFullHeight();
    // The stepped table runs from the left edge: 200 wide with 4 frames gives 0, 50, 100, 150,
    // 200. The product is taken in 64 bits so that it cannot overflow.
    if (autoX == 2)
        m_fillerX.Add(0);
    else
        for (int32_t i = 0; i <= m_frameCount; ++i)
            m_fillerX.Add(static_cast<int32_t>(int64_t{width} * i / m_frameCount));
    m_frameCount = 1;
}

void YDescriptionKnob::ReadUnitsInside(YXMLNode& element)
{
    m_unitsInside = Flag(element, "unitsinside", false);
    // Without units text the remaining fields keep their defaults, and the text style does not
    // read the element.
    if (!m_unitsInside)
        return;
    m_unitsInsideWhenDragging = Flag(element, "unitsinsidewhendragging", false);
    m_unitsDepth = static_cast<uint8_t>(ReadIntAttribute(element, "unitsinsidedepthwhennotdragging", 255));
    ReadColorAttribute(element, m_unitsColor, "unitsinsidecolor", YColor(0xFFFFFFFFu));
    ReadColorAttribute(element, m_unitsBackground, "unitsinsidebgcolor", YColor(0u));
    ReadPointAttribute(element, m_unitsBorder, "unitsinsideborder", YPoint{0, 0});
    m_textStyle.ReadDescription(element);
}

void YDescriptionKnob::CheckBlend() const
{
    // Blending cross-fades two neighbouring frames of the strip, so a knob without a strip image
    // is not checked.
    if (m_blend && m_image.HasImages() && m_frameCount < 2)
        Refuse(YFormatter(YString::FromLiteral("Blending requires at least 2 frames, found {0}."))
                   .ArgInt(m_frameCount)
                   .GetResult());
}

void YDescriptionKnob::Invalidate()
{
    YValueButton::Invalidate();
    m_follower.Invalidate();
}

void YDescriptionKnob::EndDrag()
{
    // Sampled before the base call, which is what ends the drag.
    const bool wasDragging = IsDragging();
    YValueButton::EndDrag();
    if (wasDragging)
        if (YControl* root = GetRoot())
            root->Invalidate();
}
