#pragma once

#include "foundation/core/YCriticalSection.h"
#include "foundation/text/YString.h"
#include "graphics/raster/YAlphaMask.h"
#include "gui/captions/YCaption.h"
#include "gui/controls/YControl.h"

#include <cstdint>
#include <functional>
#include <memory>

/// The control that shows one caption and nothing else, and the base of every control that paints
/// a caption (labels, buttons, check boxes, value controls). The caption is held through a shared
/// handle guarded by the control's own lock, so that another thread may replace it while the
/// window paints; a text may be shown turned by 90 degrees, rendered once into an alpha mask.
class YStatic : public YControl
{
public:
    /// A control under parent showing a new reference to caption.
    YStatic(YControl* parent, const YString& id, const YSharedCaption& caption);
    /// Releases the rotated image and text, then the caption reference.
    ~YStatic() override;

    /// The control attributes, then the caption attributes into the stored caption.
    void ReadAttributes(YXMLNode& node) override;
    /// The control's style refresh; the rotated text is rendered again with the new font.
    void RefreshStyle() override;
    /// The caption's size (its minimal width and height for a plastic control).
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    /// The caption's height for a width (axis 0) or width for a height (axis 1).
    int32_t ComputePlasticSize(int32_t axis, int32_t extent) override;
    /// The style paints every type but "empty" and "nobackground"; those two are filled with the
    /// contrast of style colour 1 when the control is marked inverted.
    bool PaintBackground(YDrawer& drawer) override;
    /// The caption (`GetCaption`) into the client rectangle with the caption opacity.
    void Paint(YDrawer& drawer) override;

    /// Called after the caption was replaced, with the stored handle; nothing here.
    virtual void OnCaptionChanged(YSharedCaption& handle);
    /// A new reference to the caption to paint at a client size; the stored one here.
    virtual YSharedCaption GetCaption(YDrawer* drawer, YSize size);
    /// The stored handle, for code that edits the caption in place (under `GetCaptionLock`).
    YSharedCaption* GetCaptionHandle() noexcept { return &m_captionHandle; }

    /// Replaces the caption (the control's own handle is harmless), `OnCaptionChanged`, invalidates.
    void SetCaption(const YSharedCaption& caption);
    /// Shows text turned by 90 degrees (bottomToTop: read from bottom to top); empty turns it off.
    /// Rendered at the next measure or paint.
    void SetRotatedText(const YString& text, bool bottomToTop);
    /// A centred one-line caption: layout ratio x 100, placement "center,center", text flags 25.
    void CenterCaption();
    uint8_t GetCaptionOpacity() const noexcept { return m_captionOpacity; }
    void SetCaptionOpacity(uint8_t opacity) noexcept { m_captionOpacity = opacity; }
    /// The contrast of a colour (alpha kept): each channel c becomes c x 255 / m below m = 128,
    /// with m the largest channel; 0 from 128 on; 255 when m is 0.
    static YColor ContrastColor(YColor colour) noexcept;
    /// The lock of the caption handle and the rotated text.
    YCriticalSection& GetCaptionLock() noexcept { return m_lock; }
    /// Whether the rotated image holds a rendering (for tests of when it is rendered).
    bool HasRotatedImage() const noexcept
    {
        return m_rotatedImage != nullptr && m_rotatedImage->GetWidth() > 0 && m_rotatedImage->GetHeight() > 0;
    }

protected:
    /// Runs body with a drawer for this control that measures with the window's style (no target
    /// pixels), under the lock, with the rotated text rendered.
    void Measure(const std::function<void(YDrawer&)>& body);
    /// Renders the rotated text when there is one and no rendering yet (under the lock).
    void RenderRotatedText();
    /// Makes the stored caption a block of its own (a cleared one placed "left,top" when empty).
    YCaption& UniqueCaption();

    YSharedCaption m_captionHandle;
    YCriticalSection m_lock;
    YString m_rotatedText;
    /// Shared with the caption that shows it, so that a caption held elsewhere keeps its image
    /// after the text changes or the control goes.
    std::shared_ptr<YAlphaMask> m_rotatedImage;
    bool m_bottomToTop = true;
    uint8_t m_captionOpacity = 255;
};
