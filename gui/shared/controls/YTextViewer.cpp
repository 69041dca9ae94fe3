#include "gui/shared/controls/YTextViewer.h"

#include "gui/controls/YControlDrawer.h"
#include "gui/layouts/YOccupyBorderLayout.h"
#include "gui/standard/YLabel.h"
#include "gui/standard/YPanel.h"
#include "gui/styles/YStyle.h"
#include "gui/windows/YWindowSystem.h"
#include "gui/windows/YWindows.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

/// The border around the text.
constexpr int32_t kTextBorder = 10;
/// Control type of the viewer: "panel".
constexpr int32_t kTypePanel = 3;
/// The text layout flag of a single line.
constexpr uint8_t kSingleLineFlag = 0x10;

/// The viewer's label: as tall as its wrapped text at the width its panel gives it (at least
/// its least width), and no wider than that least width asks, so that the text wraps rather
/// than widening the viewer.
class YWrappingLabel : public YLabel
{
public:
    using YLabel::YLabel;

    void GetMinimalSize(int32_t& width, int32_t& height) override
    {
        YStyle* const style = GetStyle() != nullptr ? GetStyle()->GetStyleForWindow(GetRoot()) : nullptr;
        const int32_t least = style != nullptr ? style->ScaleX(GetMinimalClientWidth()) : GetMinimalClientWidth();
        const int32_t given = GetParent() != nullptr ? GetParent()->GetWidth() - 2 * GetEffectiveBorderX() : 0;
        int32_t inner = std::max(least, given);
        if (style != nullptr)
            inner = style->SubtractBorder(this, false, inner);
        width = 0;
        height = ComputePlasticSize(0, inner);
    }
};

} // namespace

YTextViewer::YTextViewer(YControl* parent, const YString& id, YSharedCaption caption, bool sizeToText)
    : YScrollerContainer(parent, id, kVertical, kTypePanel)
{
    new YOccupyBorderLayout(*this, kTextBorder, kTextBorder, kTextBorder, kTextBorder);
    if (!caption)
        caption = MakeSharedCaption(YString(), 0);
    YCaption& own = caption.Detach();
    own.SetTextAlignment(own.GetTextAlignment() & ~kSingleLineFlag);
    m_label = new YWrappingLabel(GetContent(), YString("static"), caption);
    m_label->SetLayoutRatio(100, 100);
    m_label->SetMinimalClientSize(kMinimalTextWidth, 0);
    GetContent()->SetClientControl(m_label);
    SetWheelScrolls(true);
    if (sizeToText)
        SizeToText(caption);
}

YSize YTextViewer::ChooseTextSize(int32_t width, int32_t height, int32_t areaWidth, int32_t areaHeight,
                                  const std::function<int32_t(int32_t)>& heightAt)
{
    const int32_t halfWidth = (areaWidth + 1) / 2;
    const int32_t halfHeight = std::max(1, (areaHeight + 1) / 2);
    if (width > halfWidth)
        return {halfWidth, std::min(heightAt(halfWidth), halfHeight)};
    // The text block takes the aspect ratio of half the work area.
    const double area = double(halfWidth) * width * height / halfHeight;
    const int32_t chosen = std::min(halfWidth, static_cast<int32_t>(std::sqrt(area)));
    return {chosen, heightAt(chosen)};
}

void YTextViewer::SizeToText(const YSharedCaption& caption)
{
    YRect area;
    YWindows* const windows = YWindows::Get();
    if (YWindowSystem* const ws = windows != nullptr ? windows->GetWindowSystem() : nullptr)
        ws->GetWorkAreaOfWindow(area, GetRoot());
    YSize size;
    YControlDrawer::Measure(*this, [&](YDrawer& drawer) {
        const YSize natural = caption->GetSize(caption, drawer);
        size = ChooseTextSize(natural.width, natural.height, area.right - area.left + 1, area.bottom - area.top + 1,
                              [&](int32_t width) { return caption->GetHeightForWidth(caption, drawer, width); });
    });
    YStyle* const style = GetStyle() != nullptr ? GetStyle()->GetStyleForWindow(GetRoot()) : nullptr;
    const double scale = style != nullptr && style->GetScale() > 0 ? style->GetScale() : 1.0;
    const int32_t width = static_cast<int32_t>(std::lround(size.width / scale));
    const int32_t height = static_cast<int32_t>(std::lround(size.height / scale));
    m_label->SetMinimalClientSize(width, height);
    SetMinimalClientSize(width, height);
}
