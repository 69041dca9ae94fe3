/*
 * Writes the help of a tree of controls as HTML fragments, with pictures cut from a capture of the
 * window. WriteSubWindow makes a window current, brings it to its default state during a run and
 * captures it; WriteControl then writes one control and recurses into its children. The manual
 * object carries the shared state: the current capture, the heading depth, the nesting count and
 * the names already written. Pictures need a capture to be set. Kinds of control are collected
 * along the way and put out separately by WriteControlTypes, which therefore belongs after the
 * controls.
 */
#include "editor/help/YHelpManual.h"

#include "editor/YEditorText.h"
#include "editor/help/YHelpMarkup.h"
#include "editor/window/YPluginEditorWindow.h"
#include "foundation/core/YException.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/drawer/YOffsetDrawer.h"
#include "graphics/raster/YBitmap.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YControlDrawer.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YToolbarButton.h"
#include "gui/styles/YStyle.h"
#include "gui/styles/textured/YCaptionPanel.h"
#include "gui/windows/YWindows.h"
#include "gui/windows/YWindowsModule.h"
#include "runtime/files/YFile.h"
#include "runtime/streams/YStream.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Non-zero during a run: windows are then reset before their capture, and controls and caption
// buttons are asked to write further screens.
int32_t YHelpManual::RunMode = 0;
YControl* YHelpManual::CurrentWindow = nullptr;

namespace
{

using YEditorText::Literal;
using YEditorText::Number;

/// Control types written as sections: window, panel, control and menu.
constexpr int32_t kTypeEmpty = 0, kTypeWindow = 2, kTypePanel = 3, kTypeControl = 4, kTypeMenu = 23;
/// Characters of each id in a picture's file name, and the longest path of a picture.
constexpr int32_t kIdLength = 56, kMaxPathLength = 250;

// Kept apart from IsSection because WriteControl lets only these kinds make an entry out of help
// found deeper in their subtree.
bool IsSectionKind(const YControl& control)
{
    const int32_t type = control.GetControlType();
    return type == kTypeWindow || type == kTypePanel || type == kTypeControl || type == kTypeMenu;
}

/// Written as a section: a section kind, or a control that asks for it.
bool IsSection(const YControl& control)
{
    return IsSectionKind(control) || control.HasFlag(YControlFlag::HelpSection);
}

bool IsShown(const YControl& control)
{
    return control.GetEffectiveWidth() > 0 && control.GetEffectiveHeight() > 0 && control.IsShownInTree();
}

// A caller's name that begins with anything but A to Z, such as "#", is not used as a heading.
bool StartsUpperCase(const YString& text)
{
    return !text.IsEmpty() && text[0] >= u'A' && text[0] <= u'Z';
}

// Folds ASCII letters only, so "Main" and "main" count as one window in the list of written names.
std::u16string FoldedKey(const YString& name)
{
    std::u16string key = name.ToStdU16();
    for (char16_t& c : key)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
    return key;
}

/// The rectangle (inclusive) of the control in its window's pixels.
YRect WindowRect(const YControl& control)
{
    const int32_t x = control.GetWindowX(), y = control.GetWindowY();
    // A control 5 wide at x = 10 ends at 14; one of zero width ends at 9, which IsEmptyRect
    // recognises.
    return {x, y, x + control.GetEffectiveWidth() - 1, y + control.GetEffectiveHeight() - 1};
}

bool IsEmptyRect(const YRect& r)
{
    return r.right < r.left || r.bottom < r.top;
}

// An empty rectangle adds nothing, so a union can start from {0, 0, -1, -1} without pulling in the
// origin.
YRect Union(const YRect& a, const YRect& b)
{
    if (IsEmptyRect(a))
        return b;
    if (IsEmptyRect(b))
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

/// The part of the window that shows the control: with its buddy, or, for an empty control, its
/// children's rectangles within its own.
YRect PictureRect(const YControl& control)
{
    const YRect own = WindowRect(control);
    if (const YControl* buddy = control.GetBuddy())
        return Union(own, WindowRect(*buddy));
    if (control.GetControlType() != kTypeEmpty || control.GetChildCount() == 0)
        return own;
    YRect children{0, 0, -1, -1};
    for (int32_t i = 0; i < control.GetChildCount(); ++i)
        children = Union(children, WindowRect(*control.GetChild(i)));
    if (IsEmptyRect(children))
        return own;
    // Children lying wholly outside leave an empty rectangle, for which WriteControlPicture writes
    // nothing.
    return {std::max(children.left, own.left), std::max(children.top, own.top), std::min(children.right, own.right),
            std::min(children.bottom, own.bottom)};
}

/// The "<name>" text of the help text: between its first "<name>" and the first "</name>".
YString NameOfHelp(const YString& text)
{
    const int32_t open = text.FindNoCase(Literal("<name>"), 0);
    const int32_t close = text.FindNoCase(Literal("</name>"), 0);
    // 6 is the length of the opening tag: for the name Gain the tags stand at 0 and 10, which
    // leaves 4 characters. A missing or reversed pair gives an empty string.
    if (open < 0 || close < 0 || close < open + 6)
        return YString();
    return text.Mid(open + 6, close - open - 6);
}

/// A frame part: the caption panel the style lays over the window's caption band.
bool IsFramePart(const YControl& child)
{
    return YCaptionPanelHolder::FindPanel(*child.GetRoot()) == &child;
}

/// Makes a sub-window the current one for its writing: the manual's capture, and the window that
/// alone takes messages, so that the framework's other windows take no input while it is written;
/// both are restored when the writing ends, also by an exception.
class SubWindowScope
{
public:
    // The old pointers are read in the initialiser list, before the body replaces them. m_capture
    // refers to the manual's own pointer, so the destructor can put the old value back.
    SubWindowScope(YBitmap*& capture, YBitmap& own, YControl* window) noexcept
        : m_capture(capture), m_previousCapture(capture), m_previousWindow(YHelpManual::CurrentWindow),
          m_windows(YWindows::Get())
    {
        YHelpManual::CurrentWindow = window;
        capture = &own;
        if (m_windows != nullptr)
            m_previousExclusive = std::exchange(m_windows->exclusiveWindow, window);
    }
    ~SubWindowScope()
    {
        m_capture = m_previousCapture;
        YHelpManual::CurrentWindow = m_previousWindow;
        if (m_windows != nullptr)
            m_windows->exclusiveWindow = m_previousExclusive;
    }
    SubWindowScope(const SubWindowScope&) = delete;
    SubWindowScope& operator=(const SubWindowScope&) = delete;

private:
    YBitmap*& m_capture;
    YBitmap* m_previousCapture;
    YControl* m_previousWindow;
    YWindows* m_windows;
    YControl* m_previousExclusive = nullptr;
};

} // namespace

// Replaces each icon tag, up to its closing bracket, by an image with the attributes that
// picture() returns. picture() runs once per tag, and the callers' versions may save a file each
// time. hadIcon is set but not cleared here, so the caller starts it at false.
template <typename Picture> void YHelpManual::InsertTitleIcons(YString& title, bool& hadIcon, Picture&& picture)
{
    const YString tag = Literal("<img icon");
    for (int32_t at = title.FindNoCase(tag, 0); at >= 0; at = title.FindNoCase(tag, at))
    {
        int32_t end = at + tag.Length();
        while (end < title.Length() && title[end] != u'>')
            ++end;
        if (end >= title.Length())
            break; // no end to the tag: left as it is
        YString image = Literal("<img");
        image.Append(picture()).Append(Literal("/>"));
        title.Replace(at, end + 1 - at, image);
        // Goes on behind the inserted image, so the new text is not searched again.
        at += image.Length();
        hadIcon = true;
    }
}

YHelpManual::YHelpManual(YStream& output, const YString& imagesFolder, int32_t startDepth)
    : m_output(output), m_imagesFolder(imagesFolder), m_depth(startDepth)
{
    // The folder has to exist before the first picture is saved.
    YFile::CreatePath(imagesFolder);
}

YHelpManual::~YHelpManual() = default;

// Mode 0 writes the window in place and a positive mode as a nested part. A negative mode picks by
// nesting: in place at the outermost level, nested when reached while a control is being written.
// The name "#" switches off the check for repeats.
void YHelpManual::WriteSubWindow(YControl& window, YHelpManual& manual, const YString& name, int32_t mode,
                                 bool writeWithoutHelp)
{
    if (!(name.Length() == 1 && name[0] == u'#'))
    {
        const std::u16string key = FoldedKey(name.IsEmpty() ? window.GetName() : name);
        auto& written = manual.m_writtenWindows;
        const auto at = std::lower_bound(written.begin(), written.end(), key);
        if (at != written.end() && *at == key)
            return;
        // Entered before the writing starts, so a window that leads back to itself is not written
        // again. Inserting at the found place keeps the list sorted for the binary search.
        written.insert(at, key);
    }
    YBitmap capture;
    // Declared after capture and so destroyed before it: the manual is not left with a pointer to
    // a dead bitmap.
    SubWindowScope scope(manual.m_capture, capture, window.GetRoot());
    // A run shows every window in its default state: expanded, enabled, and sized as when it was
    // first shown.
    if (RunMode != 0)
        ShowDefaultState(window, manual);
    // Checked after the reset, whose listeners may have closed the window. The scope above
    // restores the previous capture and window when this throws.
    if (!IsShown(window))
        throw YException(YString(), Literal("Window has been unexpectedly closed."), 0);
    window.CaptureWindowImage(capture);

    if (mode == 0 || (mode < 0 && manual.m_nesting == 0))
    {
        WriteControl(window, manual, name, writeWithoutHelp);
        return;
    }
    const int32_t depth = manual.m_depth;
    if (window.IsRoot())
    {
        // A root that is not itself of the window type starts one heading level deeper.
        if (window.GetControlType() != kTypeWindow)
            ++manual.m_depth;
        manual.m_output.WriteLine(Literal("<div class=\"subwindow\">"));
        // Tells the first control that a block around it is already open; WriteControl clears it
        // before going on to the children.
        manual.m_inSubWindow = true;
        WriteControl(window, manual, YString(), writeWithoutHelp);
        manual.m_inSubWindow = false;
        manual.m_output.WriteLine(Literal("</div>"));
    }
    else
    {
        ++manual.m_depth;
        WriteControl(window, manual, YString(), writeWithoutHelp);
    }
    manual.m_depth = depth;
}

// The state is reset both before and after the event, so that what a listener changes and
// ResetState covers is back at its default for the capture.
void YHelpManual::ShowDefaultState(YControl& window, YHelpManual& manual)
{
    window.ResetState();
    YControl& root = *window.GetRoot();
    root.SetFlag(YControlFlag::InitialSizePending, true);
    root.ComputeMinimalSize();
    const bool realized = root.HasFlag(YControlFlag::Realized);
    if (realized)
        root.Realize();
    if (YWindows* windows = YWindows::Get())
    {
        YManualEventArgs args;
        args.control = &window;
        args.manual = &manual;
        windows->manualEvent.ExecuteImmediately(args);
    }
    window.ResetState();
    // WriteSubWindow captures the window straight after this returns, so the repaint is asked for
    // here.
    if (realized)
    {
        root.Invalidate();
        root.UpdateWindow();
    }
}

// Writes the control's own entry, then its caption buttons, its kind and its children, and last
// its further screens. m_depth is put back at the end, so a deeper level holds for this subtree
// only. m_nesting is above zero while the children are written, which WriteSubWindow reads for a
// negative mode.
void YHelpManual::WriteControl(YControl& control, YHelpManual& manual, const YString& name, bool writeWithoutHelp)
{
    ++manual.m_nesting;
    const int32_t depth = manual.m_depth;
    bool container = false;
    YHelpRecord record;
    control.GetHelpInfo(record);
    const YString& text = record.info;

    const bool section = IsSectionKind(control);
    // A section without text of its own is still written when its subtree has help, so that this
    // help stands under a heading.
    bool hasEntry = !text.IsEmpty() || (section && control.HasHelpInSubtree());
    if (!hasEntry && writeWithoutHelp)
        WriteScreenshotOnly(control, manual, YString(), container);

    // The heading: the caller's name, the module's name for the editor window, the help text's
    // name, the control's title, its id. Only the help text's name is markup. Caption-bar buttons
    // without a name of their own take it over.
    YString title;
    bool markupTitle = false;
    if (hasEntry)
    {
        if (StartsUpperCase(name))
            title = name;
        else if (dynamic_cast<YPluginEditorWindow*>(&control) != nullptr && control.GetModule() != nullptr)
            title = control.GetModule()->GetName();
        else if (title = NameOfHelp(text); !title.IsEmpty())
            markupTitle = true;
        else if (title = control.GetCaptionText(); title.IsEmpty())
            title = control.GetName();

        // Help that is nothing but its name tag says no more than the title: it gives no entry, at
        // most a screenshot under that heading. The title is kept for the caption buttons.
        YString wrapped = Literal("<name>");
        wrapped.Append(title).Append(Literal("</name>"));
        if (text.IsEmpty() && title.IsEmpty())
            hasEntry = false;
        else if (text.Length() == wrapped.Length() && text.CompareNoCase(0, wrapped, 0, text.Length()) == 0)
        {
            if (writeWithoutHelp)
                WriteScreenshotOnly(control, manual, YHelpMarkup::EscapeHtml(title), container);
            hasEntry = false;
        }
        if (hasEntry)
        {
            YString html = YHelpMarkup::RemoveHelpIcons(YHelpMarkup::TranslateHelpMarkup(text));
            YString heading = markupTitle ? YHelpMarkup::TranslateHelpMarkup(title) : YHelpMarkup::EscapeHtml(title);
            bool hadIcon = false;
            InsertTitleIcons(heading, hadIcon, [&] { return WriteControlPicture(control, manual, YString()); });
            const int32_t w = control.GetEffectiveWidth(), h = control.GetEffectiveHeight();
            YString entry;
            // A control under 8 pixels both ways gets the small h6 form even when it is a section.
            if (IsSection(control) && std::max(w, h) >= 8)
            {
                // Levels stop at 5, so depth 7 still gives h5, and h6 is left to the small
                // entries. The raised m_depth puts the children's headings one level below this
                // one.
                const YString level = Number(std::min(manual.m_depth, 5));
                ++manual.m_depth;
                if (!manual.m_inSubWindow)
                {
                    entry.Append(Literal("\n\n\n<div class=\"container")).Append(level).Append(Literal("\">"));
                    container = true;
                }
                entry.Append(Literal("\n<h")).Append(level).Append(Literal(">")).Append(heading);
                entry.Append(Literal("</h")).Append(level).Append(Literal(">\n"));
                entry.Append(Literal("<div align=\"center\"><img class=\"mainscreenshot\" "));
                entry.Append(WriteControlPicture(control, manual, YString())).Append(Literal("/></div>\n"));
            }
            else if (!hadIcon)
            {
                // The picture goes in front of the heading only when the title has not already
                // placed it as an icon.
                entry.Append(Literal("\n\n<h6><img")).Append(WriteControlPicture(control, manual, YString()));
                entry.Append(Literal("/>\n")).Append(heading).Append(Literal("</h6>"));
            }
            else
                entry.Append(Literal("\n\n<h6>")).Append(heading).Append(Literal("</h6>"));
            if (!html.IsEmpty())
                entry.Append(Literal("\n<p>\n")).Append(html).Append(Literal("\n</p>"));
            manual.m_output.WriteString(entry);
        }
    }
    // The mark holds for the first control of a nested window alone; its children open their own
    // containers.
    manual.m_inSubWindow = false;

    const bool children = control.HasFlag(YControlFlag::WriteChildren);
    if (control.GetCaptionType() != 0 && children)
        WriteCaptionButtons(control, manual, title, markupTitle);
    // Pop-up windows (menus) describe no kind of control.
    if (control.GetRoot() == nullptr || control.GetRoot()->GetOwnerWindow() == nullptr)
        CollectControlType(control, manual, record);

    for (int32_t i = 0; children && i < control.GetChildCount(); ++i)
    {
        YControl& child = *control.GetChild(i);
        if (IsFramePart(child) || !IsShown(child))
            continue;
        // A child that is not written as part of this control may still have screens of its own to
        // add during a run.
        if (child.HasFlag(YControlFlag::WriteAsChild))
            WriteControl(child, manual, YString(), false);
        else if (RunMode != 0)
            child.WriteHelpScreens(manual);
        RecaptureAfterChild(control, child, manual);
    }
    // Closes the block opened above or in WriteScreenshotOnly, after the children, so that they
    // lie inside it.
    if (container)
        manual.m_output.WriteString(Literal("</div>"));
    manual.m_depth = depth;
    --manual.m_nesting;
    // Called with depth and nesting already restored, so a window opened here by the outermost
    // control counts as outermost too.
    if (RunMode != 0)
        control.WriteHelpScreens(manual);
}

void YHelpManual::RecaptureAfterChild(YControl& control, const YControl& child, YHelpManual& manual)
{
    // Writing a child may change the window under the pictures still to come (a page switched to
    // show its windows, a window opened and laid out): they are cut from a new capture. A child
    // of the capture's size leaves the capture as it is.
    YBitmap* const capture = manual.m_capture;
    // One differing side is enough for a new capture. It goes into the same bitmap, so
    // manual.m_capture stays valid.
    if (capture != nullptr &&
        (capture->GetWidth() != child.GetEffectiveWidth() || capture->GetHeight() != child.GetEffectiveHeight()))
        control.CaptureWindowImage(*capture);
}

// title comes by value because it changes along the buttons: a name found on one is kept for those
// after it that have no tag.
void YHelpManual::WriteCaptionButtons(YControl& control, YHelpManual& manual, YString title, bool markupTitle)
{
    for (int32_t i = 0; i < control.GetListenerCount(); ++i)
    {
        auto* const button = dynamic_cast<YToolbarButton*>(control.GetListener(i));
        if (button == nullptr || (button->flags & 0x81) != 0x81)
            continue;
        // A button without a name tag keeps the heading before it; an empty name hides it.
        if (button->help.FindNoCase(Literal("<name>"), 0) >= 0)
        {
            // NameOfHelp gives the same empty result for an empty tag and a missing one, hence the
            // separate search above.
            title = NameOfHelp(button->help);
            markupTitle = true;
        }
        if (title.IsEmpty())
            continue;
        // A button without help text writes no entry, yet during a run its manualEvent still
        // fires.
        if (!button->help.IsEmpty())
        {
            const YString html = YHelpMarkup::RemoveHelpIcons(YHelpMarkup::TranslateHelpMarkup(button->help));
            YString heading = markupTitle ? YHelpMarkup::TranslateHelpMarkup(title) : YHelpMarkup::EscapeHtml(title);
            // Runs once for each icon in the heading, or once for the leading image, and gives
            // each its own picture.
            const auto picture = [&] { return WriteButtonPicture(control, *button, manual, YString()); };
            bool hadIcon = false;
            InsertTitleIcons(heading, hadIcon, picture);
            YString entry;
            if (!hadIcon)
            {
                entry.Append(Literal("\n\n<h6><img")).Append(picture());
                entry.Append(Literal("/>\n")).Append(heading).Append(Literal("</h6>"));
            }
            else
                entry.Append(Literal("\n<h6>")).Append(heading).Append(Literal("</h6>\n"));
            entry.Append(Literal("\n<p>\n")).Append(html).Append(Literal("\n</p>"));
            manual.m_output.WriteString(entry);
        }
        if (RunMode != 0)
        {
            YManualEventArgs args;
            args.control = &control;
            args.manual = &manual;
            button->manualEvent.ExecuteImmediately(args);
        }
    }
}

// One block per kind name: the first control of that kind to be met supplies the picture and the
// texts.
void YHelpManual::CollectControlType(YControl& control, YHelpManual& manual, const YHelpRecord& record)
{
    const YString& typeName = record.controlName;
    if (typeName.IsEmpty() || manual.m_controlTypes.count(typeName.ToStdU16()) != 0)
        return;
    // The kind's texts are help markup; the block around them is the writer's own HTML.
    YString block = Literal("<h3>");
    block.Append(YHelpMarkup::EscapeHtml(typeName)).Append(Literal("</h3>\n\n<div align=\"center\"><img"));
    block.Append(WriteControlPicture(control, manual, Literal("CONTROLS_"))).Append(Literal("/></div>\n\n"));
    block.Append(Literal("<div class=\"controltypeinfo\">"))
        .Append(YHelpMarkup::TranslateHelpMarkup(record.control))
        .Append(Literal("</div>\n\n"));
    block.Append(Literal("<ul>"));
    for (int32_t i = 0; i < record.controlItems.Count(); ++i)
        block.Append(Literal("<li>"))
            .Append(YHelpMarkup::TranslateHelpMarkup(record.controlItems[i]))
            .Append(Literal("</li>\n"));
    block.Append(Literal("</ul>"));
    // The map answers whether a kind is known, the vector keeps the order of first appearance.
    // Both are filled together, so at() in WriteControlTypes finds its keys.
    manual.m_controlTypes.emplace(typeName.ToStdU16(), ControlType{typeName, block});
    manual.m_controlTypeOrder.push_back(typeName.ToStdU16());
}

void YHelpManual::WriteControlTypes(YStream& output) const
{
    for (const std::u16string& key : m_controlTypeOrder)
        output.WriteString(m_controlTypes.at(key).block);
}

// title must already be HTML, as it is inserted unescaped. container is set when a block was
// opened, which the caller then closes. Unlike a full section entry, this does not raise m_depth.
void YHelpManual::WriteScreenshotOnly(YControl& control, YHelpManual& manual, const YString& title, bool& container)
{
    if (std::max(control.GetEffectiveWidth(), control.GetEffectiveHeight()) < 8)
        return;
    const YString level = Number(std::min(manual.m_depth, 5));
    YString entry = Literal("<p></p>");
    if (!manual.m_inSubWindow)
    {
        entry.Append(Literal("\n\n\n<div class=\"container")).Append(level).Append(Literal("\">"));
        container = true;
    }
    if (!title.IsEmpty())
        entry.Append(Literal("\n<h")).Append(level).Append(Literal(">")).Append(title).Append(Literal("</h")).Append(level).Append(Literal(">\n"));
    entry.Append(Literal("<div align=\"center\"><img class=\"mainscreenshot\" "));
    entry.Append(WriteControlPicture(control, manual, YString())).Append(Literal("/></div>\n"));
    manual.m_output.WriteString(entry);
}

YString YHelpManual::IdPath(const YControl& control)
{
    // The ids from the window host down to the control, each cut, joined by '_'; no separator of
    // a path may remain in a file name.
    std::u16string units = YControl::GetNamePath(control, kIdLength).ToStdU16();
    std::erase_if(units, [](char16_t c) { return c == u'/' || c == u'\\'; });
    return YString(std::u16string_view(units));
}

// Tries Gain.png, then Gain0.png, Gain1.png and so on, up to Gain999.png. The files on disk are
// the record of used names, so a picture must be saved before the next name is asked for.
YString YHelpManual::FreeFileName(YHelpManual& manual, const YString& stem)
{
    YString file = stem;
    file.Append(Literal(".png"));
    for (int32_t n = 0; n < 1000 && YFile::Exists(YFile::JoinPath(manual.m_imagesFolder, file)); ++n)
    {
        file = stem;
        file.Append(Number(n)).Append(Literal(".png"));
    }
    return file;
}

YString YHelpManual::PictureFileName(YHelpManual& manual, const YControl& control, const YString& prefix)
{
    YString stem = prefix;
    stem.Append(IdPath(control));
    // The cut leaves room for the folder: with a folder path of 100 characters the stem keeps 150.
    // The number and the extension are added after the cut.
    return FreeFileName(manual, stem.Mid(0, std::max(0, kMaxPathLength - manual.m_imagesFolder.Length())));
}

// Returns the attributes of an img element, with a leading space because some callers append them
// straight to the tag's name. Without a capture or a visible area the result is empty and no file
// is written.
YString YHelpManual::WriteControlPicture(YControl& control, YHelpManual& manual, const YString& prefix)
{
    const YBitmap* const capture = manual.m_capture;
    if (capture == nullptr || capture->GetWidth() <= 0 || capture->GetHeight() <= 0)
        return YString();
    const YRect r = PictureRect(control);
    if (IsEmptyRect(r))
        return YString();
    YBitmap picture;
    // The rectangle is inclusive, so the size is one more than the difference, while dest keeps
    // inclusive edges.
    picture.SetSize(YSize{r.right - r.left + 1, r.bottom - r.top + 1});
    YRect dest{0, 0, r.right - r.left, r.bottom - r.top};
    picture.CopyRect(dest, *capture, YPoint{r.left, r.top});
    const YString file = PictureFileName(manual, control, prefix);
    picture.SavePNG(YFile::JoinPath(manual.m_imagesFolder, file));
    // Shown at three quarters of its pixel width, at most 800: 400 becomes 300, 2000 becomes 800.
    // The saved file keeps the full size.
    const int64_t width = std::min<int64_t>(800, std::llround(0.75 * picture.GetWidth()));
    // The page refers to the folder as images, whatever its path on disk.
    YString attributes = Literal(" src=\"images/");
    attributes.Append(YHelpMarkup::EscapeHtml(file)).Append(Literal("\" width=\"")).Append(Number(width));
    attributes.Append(Literal("\" "));
    return attributes;
}

// A toolbar button with a real control behind it is cut from the capture. Otherwise its caption is
// painted into a bitmap of its own; with neither, the result is empty.
YString YHelpManual::WriteButtonPicture(YControl& control, YToolbarButton& button, YHelpManual& manual,
                                        const YString& prefix)
{
    const YBitmap* const capture = manual.m_capture;
    if (capture == nullptr || capture->GetWidth() <= 0 || capture->GetHeight() <= 0)
        return YString();
    if (YButton* const shown = button.GetButton())
        return WriteControlPicture(*shown, manual, YString());
    if (!button.caption)
        return YString();
    // The caption as the control's style paints it, over the whole picture. The control drawer
    // moves by the control's window position: the offset drawer below takes it back.
    YStyle* const style = control.GetStyle();
    YStyle* const windowStyle = style != nullptr ? style->GetStyleForWindow(control.GetRoot()) : nullptr;
    YSize size{0, 0};
    // The caption reports its own size, measured with a drawer for this control, because the
    // bitmap must have its size before anything is painted.
    YControlDrawer::Measure(control, [&](YDrawer& drawer) { size = button.caption->GetSize(button.caption, drawer); });
    if (size.width <= 0 || size.height <= 0)
        return YString();
    YBitmap picture;
    picture.SetSize(size);
    YDrawerToYBitmap target(&picture);
    YOffsetDrawer unmoved(target, YPoint{-control.GetWindowX(), -control.GetWindowY()});
    YControlDrawer drawer(unmoved, control, windowStyle);
    button.caption->Paint(button.caption, drawer, YRect{0, 0, size.width - 1, size.height - 1});

    YString stem = prefix;
    stem.Append(IdPath(control)).Append(Literal("_")).Append(button.name);
    // Separators are taken out again because the button's name was added after IdPath had filtered
    // its part.
    std::u16string units = stem.ToStdU16();
    std::erase_if(units, [](char16_t c) { return c == u'/' || c == u'\\'; });
    const YString file = FreeFileName(manual, YString(std::u16string_view(units)));
    picture.SavePNG(YFile::JoinPath(manual.m_imagesFolder, file));
    YString attributes = Literal(" src=\"images/");
    attributes.Append(YHelpMarkup::EscapeHtml(file)).Append(Literal("\" "));
    return attributes;
}

void YHelpManual::WriteWindowToManual(YControl& window, YHelpManual& manual, const YString& name, int32_t mode)
{
    // The window has to stay open while it is written, since WriteSubWindow throws when it is no
    // longer shown. For the same reason it is shown before that call.
    window.SetFlag(YControlFlag::CloseOnDeactivation, false);
    window.SetFlag(YControlFlag::AutoSaveState, false);
    window.ShowSystemWindow();
    WriteSubWindow(window, manual, name, mode, false);
    window.HideSubtreeWindows();
}

// The class names must match those the writing methods put out. Containers end at 5 because the
// heading level is capped there.
YString YHelpManual::GetPageStyleSheet()
{
    // One rule per class the fragments use: containers by heading level, the screenshots and
    // sub-windows, the control-kind blocks and the help markup's spans.
    return Literal("<style>\n"
                   "body { font-family: sans-serif; margin: 2em; color: #202020; background: #ffffff; }\n"
                   ".container0, .container1 { margin: 0; }\n"
                   ".container2 { margin-left: 0.5em; }\n"
                   ".container3 { margin-left: 1em; }\n"
                   ".container4 { margin-left: 1.5em; }\n"
                   ".container5 { margin-left: 2em; }\n"
                   "img.mainscreenshot { max-width: 100%; border: 1px solid #808080; margin: 0.5em 0; }\n"
                   "h6 img { vertical-align: middle; margin-right: 0.5em; }\n"
                   ".subwindow { margin: 1em 0 1em 1em; padding-left: 1em; border-left: 3px solid #c0c0c0; }\n"
                   ".controltypeinfo { margin: 0.5em 0; font-style: italic; }\n"
                   ".name, .module { font-weight: bold; }\n"
                   ".control { font-weight: bold; color: #204080; }\n"
                   ".shortcut, .shortcutnop { font-family: monospace; padding: 0 0.2em; border: 1px solid #a0a0a0; "
                   "border-radius: 3px; background: #f0f0f0; }\n"
                   ".shortcutnop { border: none; background: none; }\n"
                   ".value, .range { font-family: monospace; }\n"
                   ".reference { font-style: italic; }\n"
                   ".symbol { font-weight: bold; }\n"
                   ".example { display: block; font-family: monospace; margin: 0.5em 1em; }\n"
                   ".cred { color: #c02020; }\n"
                   ".cgreen { color: #208020; }\n"
                   ".cblue { color: #2040c0; }\n"
                   "</style>");
}
