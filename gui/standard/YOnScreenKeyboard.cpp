#include "gui/standard/YOnScreenKeyboard.h"

#include "graphics/raster/YAlphaMask.h"
#include "gui/controls/YControlEvent.h"
#include "gui/layouts/YOccupyBorderLayout.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/layouts/YStackLayout.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace
{

/// A key of the keyboard: a button that carries the character (letters as capitals) or the
/// virtual-key code it sends.
class YKeyboardKey : public YButton
{
public:
    YKeyboardKey(YControl* parent, const YString& id, const YSharedCaption& caption, int32_t code)
        : YButton(parent, id, caption), code(code)
    {
        SetFlag(YControlFlag::TabStop, false);
    }
    const int32_t code;
};

/// A plain panel of the keyboard: no tab stop, no repaint on focus changes, type "empty", the
/// parent's help.
YControl* MakePanel(YControl& parent, const char* id)
{
    auto* panel = new YControl(&parent, YString(id));
    panel->SetFlag(YControlFlag::TabStop, false);
    panel->SetFlag(YControlFlag::Passive, true);
    panel->SetFlag(YControlFlag::UseParentHelp, true);
    panel->SetControlType(YControl::kTypeEmpty);
    return panel;
}

/// Backspace: an arrow pointing left over the key's width (20 x 5).
YSharedCaption MakeBackspaceCaption()
{
    return YOnScreenKeyboard::MakePictogramCaption(20, 5, nullptr, [](const auto& set) {
        for (int32_t x = 2; x < 20; ++x)
            set(x, 2);
        for (int32_t d = 0; d < 3; ++d)
        {
            set(d, 2);
            set(d + 1, 2 - d);
            set(d + 1, 2 + d);
        }
    });
}

/// Enter: a return arrow, down from the top right and left along the bottom (24 x 12).
YSharedCaption MakeEnterCaption()
{
    return YOnScreenKeyboard::MakePictogramCaption(24, 12, "Enter", [](const auto& set) {
        for (int32_t y = 0; y < 9; ++y)
            set(21, y);
        for (int32_t x = 2; x <= 21; ++x)
            set(x, 8);
        for (int32_t d = 1; d < 4; ++d)
        {
            set(2 + d, 8 - d);
            set(2 + d, 8 + d);
        }
    });
}

int32_t KeyCode(const YControlEventArgs& args)
{
    const auto* key = dynamic_cast<const YKeyboardKey*>(args.control);
    return key != nullptr ? key->code : 0;
}

} // namespace

YSharedCaption YOnScreenKeyboard::MakePictogramCaption(int32_t width, int32_t height, const char* text,
                                                      const Painter& paint)
{
    auto mask = std::make_shared<YAlphaMask>();
    mask->Create(YSize{width, height});
    mask->Fill(0);
    uint8_t* pixels = mask->GetMask();
    paint([pixels, width, height](int32_t x, int32_t y) {
        if (x >= 0 && x < width && y >= 0 && y < height)
            pixels[y * width + x] = 255;
    });
    YSharedCaption caption = YSharedCaption::Make();
    YCaption& c = caption.Detach();
    if (text != nullptr)
    {
        c.SetText(YString(text));
        c.SetArrangement(1);
    }
    c.SetOwnedTintedBitmap(std::move(mask), 0);
    return caption;
}

YOnScreenKeyboard::YOnScreenKeyboard(YControl* parent, const YString& id, const YCharFilter* filter, bool multiLine)
    : YControl(parent, id)
{
    SetControlType(kTypeEmpty);
    YLayout* panels = nullptr;
    if (multiLine)
    {
        m_closeLayout = new YSideLayout(*this, YSideLayout::kBottom);
        panels = new YSideLayout(*this, YSideLayout::kBottom);
        m_editLayout = new YStackLayout(*this, YStackLayout::kHorizontal);
    }
    else
    {
        m_editLayout = new YSideLayout(*this, YSideLayout::kTop);
        m_closeLayout = new YSideLayout(*this, YSideLayout::kBottom);
        panels = new YStackLayout(*this, YStackLayout::kHorizontal);
    }
    uint8_t kind = 23;
    if (filter != nullptr)
        filter->GetKind(kind);
    const bool letters = (kind & 0x09) != 0;
    if (letters)
    {
        YControl* block = MakePanel(*this, "Letters");
        block->SetLayoutRatio(10, block->GetLayoutRatioY());
        panels->AddControl(*block);
        new YStackLayout(*block, YStackLayout::kVertical);
        AddKeyLine(*block, "QWERTYUIOP", filter, 0, 0);
        AddKeyLine(*block, "ASDFGHJKL", filter, 10, 10);
        AddKeyLine(*block, "ZXCVBNM", filter, 20, 30);
        YControl* spaceRow = MakePanel(*block, "SpacebarContainer");
        block->GetLayout(block->GetLayoutCount() - 1)->AddControl(*spaceRow);
        new YOccupyBorderLayout(*spaceRow, 30, 0, 40, 0);
        auto* space = new YKeyboardKey(spaceRow, YString("Spacebar"), MakeSharedCaption(YString(), 24), 32);
        space->GetClickEvent().AddListener(this, &YOnScreenKeyboard::OnCharKey);
        spaceRow->SetClientControl(space);
        AddSpacer(*panels);
    }
    if ((kind & 0x02) != 0)
    {
        YControl* block = MakePanel(*this, "Numbers");
        block->SetLayoutRatio(3, block->GetLayoutRatioY());
        if (!letters)
            block->SetMinimalClientSize(150, block->GetMinimalClientHeight());
        panels->AddControl(*block);
        new YStackLayout(*block, YStackLayout::kVertical);
        for (const char* row : {"789", "456", "123", ".0-"})
            AddKeyLine(*block, row, filter, 0, 0);
    }
    AddSpacer(*panels);
    YControl* special = MakePanel(*this, "SpecKeys2");
    special->SetLayoutRatio(0, special->GetLayoutRatioY());
    panels->AddControl(*special);
    YLayout* column = new YStackLayout(*special, YStackLayout::kVertical);
    const auto addSpecial = [&](const char* id, YSharedCaption caption, int32_t code) {
        auto* key = new YKeyboardKey(special, YString(id), caption, code);
        key->GetClickEvent().AddListener(this, &YOnScreenKeyboard::OnSpecialKey);
        column->AddControl(*key);
    };
    addSpecial("BackSpace", MakeBackspaceCaption(), kBackspace);
    addSpecial("Delete", MakeSharedCaption("Del", 24), kDelete);
    if (multiLine)
    {
        addSpecial("Tab", MakeSharedCaption("Tab", 24), kTab);
        addSpecial("Enter", MakeEnterCaption(), kEnter);
    }
}

void YOnScreenKeyboard::AddKeyLine(YControl& parent, const char* characters, const YCharFilter* filter,
                                   int32_t leftIndent, int32_t rightIndent)
{
    YControl* line = MakePanel(parent, "ButtonLine");
    if (parent.GetLayoutCount() > 0)
        parent.GetLayout(parent.GetLayoutCount() - 1)->AddControl(*line);
    new YOccupyBorderLayout(*line, leftIndent, 0, rightIndent, 0);
    YLayout* keys = new YStackLayout(*line, YStackLayout::kHorizontal);
    for (const char* c = characters; *c != 0; ++c)
    {
        const char text[2] = {*c, 0};
        auto* key = new YKeyboardKey(line, YString(), MakeSharedCaption(YString(text), 24), int32_t(*c));
        key->SetFont(5);
        key->GetClickEvent().AddListener(this, &YOnScreenKeyboard::OnCharKey);
        keys->AddControl(*key);
        if (filter != nullptr && !filter->Accepts(char16_t(*c)))
            key->SetEnabled(false);
    }
}

void YOnScreenKeyboard::AddSpacer(YLayout& panels)
{
    auto* spacer = new YControl(this, YString());
    spacer->SetControlType(kTypeEmpty);
    spacer->SetFlag(YControlFlag::TabStop, false);
    spacer->SetMinimalClientSize(8, 8);
    spacer->SetLayoutRatio(0, 0);
    panels.AddControl(*spacer);
}

char16_t YOnScreenKeyboard::GetCharacterToSend(char16_t c) const
{
    const auto lower = [](char16_t k) { return k >= u'A' && k <= u'Z' ? char16_t(k + 32) : k; };
    if (!autoCapitalize || m_target == nullptr)
        return upperCase ? c : lower(c);
    const YString& text = m_target->GetText();
    int32_t first = 0, last = -1;
    m_target->GetSelectionRange(first, last);
    const int32_t i = m_target->HasSelection() ? first - 1 : m_target->GetCaretIndex() - 1;
    // Back from the character before the caret (or the selection): a letter or digit asks for a
    // small letter, a sentence end (or the start of the text) for a capital.
    for (int32_t k = std::min(i, text.Length() - 1); k >= 0; --k)
    {
        const char16_t p = text[k];
        if ((p >= u'0' && p <= u'9') || (p >= u'A' && p <= u'Z') || (p >= u'a' && p <= u'z'))
            return lower(c);
        if (p == u'.' || p == u'!' || p == u'?')
            return c;
    }
    return c;
}

void YOnScreenKeyboard::SendToTarget(int32_t kind, int32_t code, char16_t character, uint8_t extraModifiers)
{
    if (m_target == nullptr)
        return;
    YControlEvent event;
    event.window = GetRoot();
    event.kind = kind;
    YPoint mouse;
    GetRoot()->GetMousePosition(mouse);
    event.x = mouse.x;
    event.y = mouse.y;
    event.modifiers = uint8_t(GetRoot()->GetModifierKeys() | extraModifiers);
    event.code = code;
    event.character = character;
    m_target->OnEvent(event);
}

void YOnScreenKeyboard::OnCharKey(YControlEventArgs& args)
{
    const int32_t code = KeyCode(args);
    if (code != 0)
        SendToTarget(YControlEvent::kCharacter, 0, GetCharacterToSend(char16_t(code)), 0);
}

void YOnScreenKeyboard::OnSpecialKey(YControlEventArgs& args)
{
    const int32_t code = KeyCode(args);
    if (code == 0)
        return;
    const uint8_t extra = code == kTab ? YControlEvent::kControl : 0;
    SendToTarget(YControlEvent::kKeyDown, code, 0, extra);
    SendToTarget(YControlEvent::kKeyUp, code, 0, extra);
}
