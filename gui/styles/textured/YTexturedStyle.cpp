// The textured style object: finding and loading the style file, the settings it stores, the
// variants per screen scale, reading the document into the element records, the per-control-type
// table, inversion and the window frame with its caption text.
#include "gui/styles/textured/YTexturedStyle.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "foundation/text/YStringArray.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/text/YFont.h"
#include "gui/controls/YControl.h"
#include "gui/layouts/YStackLayout.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YToolbarButton.h"
#include "gui/styles/YStyleInfo.h"
#include "gui/styles/textured/YCaptionPanel.h"
#include "gui/windows/YWindowSystem.h"
#include "gui/windows/YWindows.h"
#include "runtime/files/YFile.h"
#include "runtime/files/YFileList.h"
#include "runtime/resources/YResourceLibrary.h"
#include "runtime/streams/YFileStream.h"
#include "runtime/streams/YMemoryStream.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

YHashedName Key(const char* name)
{
    return YHashedName::FromLiteral(name);
}

// HasAttribute makes the found attribute the current one, and GetAttribute takes no name, so the
// two calls must stay together with no other lookup on the node between them.
int32_t IntOr(YXMLNode& node, const char* name, int32_t fallback)
{
    const YHashedName key = Key(name);
    return node.HasAttribute(key) ? node.GetAttribute().GetInt() : fallback;
}

// Returns null when the element is missing. The optional elements are looked up this way because
// ChildOrEmpty would add the element, and its presence would then say nothing.
YXMLNode* Child(YXMLNode& node, const char* name)
{
    return node.FindSubItem(YString::FromLiteral(name).Ref());
}

// A missing element reads as an empty one, appended to the document as the element readers do.
YXMLNode& ChildOrEmpty(YXMLNode& node, const char* name)
{
    if (YXMLNode* child = Child(node, name))
        return *child;
    // The new node is created under its parent, so the caller must not delete it. A later lookup
    // of the same name finds this empty node instead of adding a second one.
    return *new YXMLNode(&node, YString::FromLiteral(name));
}

YString WithExtension(const YString& name, const char* extension)
{
    // Works on a copy, so the caller's name stays without the extension; LoadSettings still needs
    // the bare name for m_styleName.
    YString file = name;
    file.Append(YString::FromLiteral(extension).Ref());
    return file;
}

bool SameScale(double a, double b)
{
    // Scales come from divisions and may differ in their last bits, so an exact comparison could
    // build a second child style for the same scale.
    return std::fabs(a - b) < 1e-10;
}

bool SameNoCase(const YString& a, const YString& b)
{
    // The comparison covers just the length of a, so the lengths are checked first; without that
    // "Dark" would match "Darker".
    return a.Length() == b.Length() && a.CompareNoCase(0, b.Ref(), 0, a.Length()) == 0;
}

// The files of the folder with the extension (compared without regard to case), sorted without
// regard to case so that the first one does not depend on the platform's listing order.
void ListFiles(const YString& folder, const char16_t* extension, YStringArray& out)
{
    // Cleared before the folder check, so an empty or missing folder gives an empty list and not
    // the caller's old entries.
    out.Clear();
    if (folder.IsEmpty() || !YFile::DirectoryExists(folder))
        return;
    YFileList list(folder, false, true, nullptr);
    YFileListEntry entry;
    while (list.Next(entry))
    {
        // Just the found extension is folded to lower case, and just its ASCII letters, so callers
        // must pass theirs in lower case and without the dot.
        std::u16string found = YFile::GetFileExtension(entry.m_name).ToStdU16();
        for (char16_t& c : found)
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c - u'A' + u'a');
        // Stores the bare file name; the caller joins it with the folder again before opening it.
        if (found == extension)
            out.Add(YFile::GetFileName(entry.m_name));
    }
    out.SortNoCase();
}

// The order is part of the contract: the rotators come first, then the knobs, each as control,
// display, editor. ReadElements tells the two kinds apart by index and KnobFor adds 0, 1 or 2 to
// the first index of a kind.
constexpr const char* kKnobVariantNames[YTexturedStyle::kKnobVariants] = {
    "rotatorincontrol", "rotatorindisplay", "rotatorineditor", "knobincontrol", "knobindisplay", "knobineditor"};

} // namespace

YTexturedStyle::YTexturedStyle() = default;

YTexturedStyle::~YTexturedStyle()
{
    // Children handed the shared library do not own it: it is released once, by this style.
    if (m_resourcesFixed)
        for (auto& child : m_children)
            (void)child->m_resources.release();
}

void YTexturedStyle::GetStyleInfo(YStyleInfo& out)
{
    out.first = 0;
    out.second = 1;
    out.name = YString::FromLiteral("YTexturedStyle");
    out.description = YString::FromLiteral("Universal textured style using XML definition");
}

namespace
{

// Null until a maker is registered; CreateConfigurationEditor then returns null, so callers must
// be ready for a style without an editor.
std::atomic<YTexturedStyle::ConfigurationWindowMaker> s_configurationWindowMaker{nullptr};

} // namespace

void YTexturedStyle::SetConfigurationWindowMaker(ConfigurationWindowMaker maker) noexcept
{
    // The release store pairs with the acquire load in CreateConfigurationEditor: a thread that
    // sees the maker also sees what was written before it was registered.
    s_configurationWindowMaker.store(maker, std::memory_order_release);
}

YControl* YTexturedStyle::CreateConfigurationEditor(YControl* owner)
{
    const ConfigurationWindowMaker maker = s_configurationWindowMaker.load(std::memory_order_acquire);
    return maker != nullptr && owner != nullptr ? maker(*owner, *this) : nullptr;
}

YStyle* YTexturedStyle::Clone()
{
    // Held by a unique_ptr until the end, so an exception while the resources are copied frees the
    // clone. Settings, scale children and element records are not carried over; the records are
    // filled by the clone's own Initialize.
    auto clone = std::make_unique<YTexturedStyle>();
    // The clone finds its style files where this style found its own.
    clone->SetStyleFolderSetting(GetStyleFolderSetting());
    // Resources handed in (the built-in style) are found in no folder: the clone gets a copy.
    if (m_resourcesFixed && m_resources)
    {
        YMemoryStream copy;
        m_resources->Save(copy);
        // Saving leaves the stream at its end, so it goes back to the start before the library is
        // loaded from it.
        copy.Seek(0, 0);
        auto library = std::make_unique<YResourceLibrary>();
        library->Load(copy);
        // Ownership of the copy passes to the clone. This differs from the scale children, which
        // are given this style's own library and must release it again.
        clone->SetResources(library.release());
        clone->m_styleName = m_styleName;
    }
    return clone.release();
}

void YTexturedStyle::LoadStyleFile(const YString& path)
{
    YFileStream file(path, YFileStream::kRead);
    LoadResources(file);
    file.Close();
}

void YTexturedStyle::LoadSettings(YXMLNode& settings)
{
    // Kept because GetStyleForWindow loads each scale child from this copy, with a changed
    // "Resize" attribute.
    m_settings.CopyFrom(settings);
    // Resources handed in stay; the user's settings still reach their root.
    if (m_resourcesFixed)
    {
        if (m_resources)
            YBaseStyle::LoadSettings(settings);
        return;
    }
    // The old resources go before the search starts. The file is then looked for in three steps:
    // the style named in the settings, the default style, and the first style file in the folder.
    m_resources.reset();
    YString folder;
    GetStyleFolder(folder);
    const YString name = settings.GetAttributeString(Key("Style"), YString());
    if (!name.IsEmpty())
    {
        const YString path = YFile::JoinPath(folder, WithExtension(name, ".ystyle"));
        // A missing file and a failed load both end as "not loaded", so a bad style name in the
        // settings leads on to the default style and not to an error.
        const bool loaded = YCatchAll::Run("Load style", false, [&] {
            if (!YFile::Exists(path))
                return false;
            LoadStyleFile(path);
            // Set after the file has loaded, so the name of a file that could not be read is not
            // taken over.
            m_styleName = name;
            YBaseStyle::LoadSettings(settings);
            return true;
        });
        if (loaded)
            return;
        // A failed attempt may have left partly loaded resources behind; they are dropped before
        // the default style is tried.
        m_resources.reset();
    }
    m_styleName = YString::FromLiteral(kDefaultStyleName);
    try
    {
        LoadStyleFile(YFile::JoinPath(folder, WithExtension(m_styleName, ".ystyle")));
    }
    catch (const YException&)
    {
        // The default file could not be loaded, so the folder is listed: "ystyle" files first, and
        // "yrf" files when there are none. The lists are sorted, so the same folder gives the same
        // choice each time.
        YStringArray files;
        ListFiles(folder, u"ystyle", files);
        if (files.Count() == 0)
            ListFiles(folder, u"yrf", files);
        if (files.Count() == 0)
            throw YException("No styles are available. Please reinstall the software.");
        // Takes the name of the file really used, so SaveSettings stores it. A failure to load
        // this last candidate goes to the caller.
        m_styleName = YFile::GetFileNameWithoutExtension(files[0]);
        LoadStyleFile(YFile::JoinPath(folder, files[0]));
    }
    // Must follow the loading of the file, because the base class applies the user's settings to
    // the root of the resources just loaded.
    YBaseStyle::LoadSettings(settings);
}

void YTexturedStyle::SaveSettings(YXMLNode& settings)
{
    YBaseStyle::SaveSettings(settings);
    // Writes the style in use, which after a fallback is not the one the settings asked for.
    settings.SetAttribute(Key("Style"), YVariant(m_styleName));
}

bool YTexturedStyle::SettingsEqual(YXMLNode& settings)
{
    // Settings without a "Style" attribute read as an empty name, so they differ from a style that
    // has a name.
    if (!SameNoCase(settings.GetAttributeString(Key("Style"), YString()), m_styleName))
        return false;
    return YBaseStyle::SettingsEqual(settings);
}

// Gives the style to use for a window at its screen scale: this one when the scales agree, else a
// child made on first use and kept in m_children. The result stays owned by this style and is
// destroyed by the next Initialize, so callers should not hold on to it across that call.
YStyle* YTexturedStyle::GetStyleForWindow(const YControl* window)
{
    YWindows* windows = YWindows::Get();
    YWindowSystem* system = windows != nullptr ? windows->GetWindowSystem() : nullptr;
    // Without a window system or a window there is no scale to ask for, and this style serves.
    if (system == nullptr || window == nullptr)
        return this;
    const double scale = system->GetWindowScale(window);
    if (SameScale(scale, m_instanceScale))
        return this;
    for (auto& child : m_children)
        if (SameScale(scale, child->m_instanceScale))
            return child.get();
    YXMLNode* settings = &m_settings;
    if (m_resourcesFixed)
    {
        if (!m_resources)
            return this;
        // A child of a style with fixed resources reads the same library, so the changed "Resize"
        // has to be written into that library's root and not into m_settings.
        settings = m_resources.get();
    }
    const YHashedName resize = Key("Resize");
    const double d = settings->HasAttribute(resize) ? settings->GetAttribute().GetDouble() : 1.0;
    const double base = windows->GetSystemScale();
    // The window's scale is taken relative to the system scale and multiplied by the user's own
    // factor. With a window scale of 1.5, a "Resize" of 1.2 and a system scale of 1.25 the child
    // gets 1.5 * 1.2 / 1.25 = 1.44. A system scale of zero or less counts as 1.
    settings->SetAttribute(resize, YVariant(scale * d / (base > 0.0 ? base : 1.0)));
    // Stays this style when the child cannot be built, so the window is still painted, at this
    // style's scale.
    YStyle* result = this;
    auto child = std::make_unique<YTexturedStyle>();
    try
    {
        if (m_resourcesFixed)
            child->SetResources(m_resources.get());
        else
            child->LoadSettings(*settings);
        child->Initialize(m_owner);
        // Must come after Initialize, which sets the instance scale to the system scale; the
        // search above would otherwise not find this child again.
        child->m_instanceScale = scale;
        // Taken before the move, which leaves the unique_ptr empty.
        result = child.get();
        m_children.push_back(std::move(child));
    }
    catch (const YException&)
    {
        // The failed child is destroyed on leaving the function and must not take the shared
        // library with it. Nothing is stored for this scale, so the next call tries again.
        if (m_resourcesFixed)
            (void)child->m_resources.release();
    }
    // Puts the user's factor back on both paths. If it stayed changed, the next child would
    // multiply its scale onto this one's. A "Resize" that was missing is now present as 1.
    settings->SetAttribute(resize, YVariant(d));
    return result;
}

void YTexturedStyle::Initialize(YModule* owner)
{
    // The same release as in the destructor: clearing the children would otherwise delete the
    // library that ReadElements is about to read.
    if (m_resourcesFixed)
        for (auto& child : m_children)
            (void)child->m_resources.release();
    // The children were built from the previous resources and settings, so they are dropped and
    // made again on demand.
    m_children.clear();
    const YWindows* windows = YWindows::Get();
    m_instanceScale = windows != nullptr ? windows->GetSystemScale() : 1.0;
    YBaseStyle::Initialize(owner);
    ReadElements(GetResources());
    // Must follow ReadElements, because the table copies numbers from the records and keeps
    // pointers to them.
    FillTypeTable();
}

void YTexturedStyle::ReadElements(YXMLNode& root)
{
    // Each record is reset before it is read, since Initialize can run again on the same style and
    // values of the previous document must not survive.
    const auto frame = [&](YTexturedWindowElement& record, const char* name) {
        record.Reset();
        record.Read(ChildOrEmpty(root, name), *this);
    };
    const auto optionalFrame = [&](YTexturedWindowElement& record, YTexturedWindowElement*& use, const char* name) {
        record.Reset();
        // The fallback is an alias and not a copy: without a "display" or "editor" element the
        // pointer leads to the control record, so a change to that record shows in all of them.
        use = &control;
        if (YXMLNode* node = Child(root, name))
        {
            record.Read(*node, *this);
            use = &record;
        }
    };
    frame(window, "window");
    frame(panel, "panel");
    frame(control, "control");
    optionalFrame(display, displayRecord, "display");
    optionalFrame(editor, editorRecord, "editor");
    frame(edit, "edit");
    const auto optionalSet = [&](YTexturedElement& record, YTexturedElement*& use, const char* name) {
        record.Reset();
        // Without an element of its own, a value or a selector uses the body of the edit frame.
        use = &edit.body;
        if (YXMLNode* node = Child(root, name))
        {
            record.Read(*node, *this, 0);
            use = &record;
        }
    };
    optionalSet(value, valueRecord, "value");
    optionalSet(selector, selectorRecord, "selector");
    frame(menu, "menu");
    button.Reset();
    button.Read(ChildOrEmpty(root, "button"), *this);
    captionButton.Reset();
    captionButton.Read(ChildOrEmpty(root, "captionbutton"), *this);
    radioButton.Reset();
    radioButton.Read(ChildOrEmpty(root, "radiobutton"), *this);
    checkBox.Reset();
    checkBox.Read(ChildOrEmpty(root, "checkbox"), *this);
    tracker.Reset();
    tracker.Read(ChildOrEmpty(root, "tracker"), *this);
    vTracker.Reset();
    // Set between Reset and Read, so that it is in place when the element is read.
    vTracker.vertical = true;
    YXMLNode* vertical = Child(root, "vtracker");
    // A "vtracker" element that is present but has neither attributes nor children counts as
    // missing.
    if (vertical != nullptr && (vertical->GetAttributeCount() > 0 || vertical->GetFirstChild() != nullptr))
        vTracker.Read(*vertical, *this);
    else
    {
        // Reads the horizontal "tracker" element a second time, into the vertical record, and then
        // swaps the axes of its main, selector and pointer parts. The horizontal record is not
        // touched.
        vTracker.Read(ChildOrEmpty(root, "tracker"), *this);
        vTracker.main.Transpose();
        vTracker.selector.Transpose();
        vTracker.pointer.Transpose();
    }
    progressBar.Reset();
    progressBar.Read(ChildOrEmpty(root, "progressbar"), *this);
    knob.Reset();
    knob.Read(ChildOrEmpty(root, "knob"), *this, false);
    rotator.Reset();
    rotator.Read(ChildOrEmpty(root, "rotator"), *this, true);
    // The knob variants are read after their plain records, and only when enabled.
    for (int32_t i = 0; i < kKnobVariants; ++i)
    {
        const bool isRotator = i < kKnobInControl;
        YTexturedKnob& variant = knobVariants[i];
        variant.Reset();
        // Points at the plain record first, so KnobFor can dereference each entry whether or not
        // the variant exists.
        knobRecords[i] = isRotator ? &rotator : &knob;
        YXMLNode* node = Child(root, kKnobVariantNames[i]);
        // Presence alone is not enough: a variant element without "enabled", or with 0, leaves the
        // plain record in use.
        if (node != nullptr && IntOr(*node, "enabled", 0) != 0)
        {
            variant.Read(*node, *this, isRotator);
            knobRecords[i] = &variant;
        }
    }
    hScrollBar.Reset();
    hScrollBar.Read(ChildOrEmpty(root, "hscrollbar"), *this);
    vScrollBar.Reset();
    vScrollBar.Read(ChildOrEmpty(root, "vscrollbar"), *this);
    tabSet.Reset();
    tabSet.Read(ChildOrEmpty(root, "tabset"), *this);
    menuBar.Reset();
    menuBar.Read(ChildOrEmpty(root, "menubar"), *this);
    // The check-list icons are required: a style without them fails to load.
    YXMLNode& icons = *root.GetRequiredSubItem(YString::FromLiteral("controlcheckbox").Ref());
    // The order fixes the indices of checkIcons: 0 on, 1 off, 2 grayed.
    static constexpr const char* kIconNames[3] = {"iconon", "iconoff", "icongrayed"};
    for (int32_t i = 0; i < 3; ++i)
        LoadStyleMask(checkIcons[i], icons.GetRequiredAttribute(Key(kIconNames[i])).GetString(), true);
    // The cast keeps the low eight bits, so the attribute has to lie in 0 to 255; a missing one
    // means opaque.
    checkIconAlpha = static_cast<uint8_t>(IntOr(icons, "alpha", 255));
    const auto list = [&](YXMLNode& node, YTexturedElement& rowSelector, YTexturedElement& selected) {
        rowSelector.Reset();
        rowSelector.Read(ChildOrEmpty(node, "selector"), *this, 0);
        selected.Reset();
        selected.Read(ChildOrEmpty(node, "selecteditem"), *this, 0);
    };
    list(ChildOrEmpty(root, "listcontrol"), listSelector, listSelectedItem);
    // The same "menu" element whose frame was read above also holds the row selector and the
    // selected item.
    list(ChildOrEmpty(root, "menu"), menuSelector, menuSelectedItem);
    YXMLNode& tree = ChildOrEmpty(root, "treecontrol");
    invertLineColor = IntOr(tree, "invertlinecolor", 0) != 0 ? 1 : 0;
    parentCrossOffset = IntOr(tree, "parentcrossoffset", 3);
    YXMLNode& splitter = ChildOrEmpty(root, "splitter");
    vSplitter.Reset();
    vSplitter.Read(ChildOrEmpty(splitter, "vimage"), *this, 0);
    hSplitter.Reset();
    hSplitter.Read(ChildOrEmpty(splitter, "himage"), *this, 0);
}

void YTexturedStyle::FillTypeTable()
{
    // Types that are not set below keep a null element, which UpdateControlInversion takes as
    // "follow the parent".
    for (TypeEntry& entry : m_types)
        entry = TypeEntry{};
    // Numbers from one element, the reference to another (a value button styles its control).
    const auto set = [this](int32_t type, YTexturedElement& numbers, YTexturedElement& element) {
        TypeEntry& entry = m_types[type];
        entry.borderX = numbers.borderX;
        entry.borderY = numbers.borderY;
        entry.contentOffsetX = numbers.contentOffsetX;
        entry.contentOffsetY = numbers.contentOffsetY;
        entry.invertClicked = numbers.invertClicked;
        entry.element = &element;
        // For windows and menus the default layout border is left as it was.
        if (type != kWindow && type != kMenu)
            m_defaultLayoutBorders[type] = YPoint{numbers.defaultLayoutBorderX, numbers.defaultLayoutBorderY};
    };
    // A frame drawn at 1x grows its border with the scale beyond its first 8 pixels.
    const auto frame = [&](int32_t type, YTexturedWindowElement& record) {
        set(type, record.body, record.body);
        const YTexturedState& normal = record.body.states[YTexturedElement::kNormal];
        // The first image of the normal state decides for the whole frame; a frame without images
        // counts as drawn at 1x too.
        const bool plain = normal.images.empty() || normal.images.front()->layout.oversampling == 1;
        // If ScaleX(8) gives 12, the border grows by 4, so a border of 5 becomes 9. At scales
        // below 1 the difference is negative and the border stays as it is.
        const int32_t grow = ScaleX(8) - 8;
        if (plain && grow > 0)
        {
            // The growth goes into the table entry and not into the record. The control record may
            // serve the display and editor types as well, and would otherwise grow once for each
            // of them.
            m_types[type].borderX += grow;
            m_types[type].borderY += grow;
        }
    };
    frame(kWindow, window);
    frame(kPanel, panel);
    frame(kControl, control);
    frame(kDisplay, *displayRecord);
    frame(kEditor, *editorRecord);
    frame(kEdit, edit);
    frame(kMenu, menu);
    set(kButton, button.element, button.element);
    set(kCaptionButton, captionButton.element, captionButton.element);
    set(kCheckBox, checkBox.image, checkBox.image);
    const int32_t onWidth = YTexturedTracker::ElementSize(checkBox.on).width;
    // Half of the mark's width plus the space to the content, rounded up: a mark of 13 and a space
    // of 4 give (13 + 4 + 1) / 2 = 9. The same amount goes to the border and to the content
    // offset, so the two must change together.
    const int32_t room = (onWidth + checkBox.contentSpace + 1) / 2;
    m_types[kCheckBox].borderX += room;
    m_types[kCheckBox].contentOffsetX += room;
    // Borders and offsets come from the main part in either case; just the element that decides
    // the inversion changes to the value button when that is on.
    const auto slider = [&](int32_t type, YTexturedTracker& record) {
        set(type, record.main, record.valueButtonOn ? record.valueButton : record.main);
    };
    slider(kTracker, tracker);
    slider(kVTracker, vTracker);
    slider(kProgressBar, progressBar);
    set(kRotator, rotator.main, rotator.valueButtonOn ? rotator.valueButton : rotator.main);
    set(kKnob, knob.main, knob.valueButtonOn ? knob.valueButton : knob.main);
    set(kHScrollBar, hScrollBar.track, hScrollBar.track);
    set(kVScrollBar, vScrollBar.track, vScrollBar.track);
    set(kSwitcher, *valueRecord, *valueRecord);
    set(kValue, *valueRecord, *valueRecord);
    set(kSelector, *selectorRecord, *selectorRecord);
    set(kTabSet, tabSet.image, tabSet.image);
    set(kMenuBar, menuBar.image, menuBar.image);
}

const YTexturedStyle::TypeEntry& YTexturedStyle::GetTypeEntry(int32_t type) const noexcept
{
    // A number outside the table gets one shared default entry, so callers can pass a control's
    // type unchecked.
    static const TypeEntry kNone;
    return type >= 0 && type < kControlTypes ? m_types[type] : kNone;
}

void YTexturedStyle::GetKnobTextSize(YControl* control, int32_t& width, int32_t& height)
{
    // Measures with the plain records, whatever container the control is in, and treats a type
    // other than the rotator as a knob. With a null control, width and height keep the caller's
    // values.
    if (control != nullptr)
        (control->GetControlType() == kRotator ? rotator : knob).GetTextSize(*control, width, height);
}

YTexturedKnob& YTexturedStyle::KnobFor(const YControl& control) noexcept
{
    const bool isRotator = control.GetControlType() == kRotator;
    const int32_t first = isRotator ? kRotatorInControl : kKnobInControl;
    // A rotator in a display, for example, takes the second rotator entry, which is the
    // "rotatorindisplay" record when that is enabled and the plain rotator when not. Containers
    // other than control, display and editor go straight to the plain record.
    switch (control.GetContainerType())
    {
    case kControl: return *knobRecords[first];
    case kDisplay: return *knobRecords[first + 1];
    case kEditor: return *knobRecords[first + 2];
    default: return isRotator ? rotator : knob;
    }
}

bool YTexturedStyle::IsInverted(const YControl* control, uint8_t state)
{
    bool inverted = YBaseStyle::IsInverted(control, state);
    // Pressing flips the result instead of setting it, so a control that is already inverted turns
    // back to normal while it is held down.
    if (control != nullptr && (state & kStatePressed) != 0)
        inverted ^= GetTypeEntry(control->GetControlType()).invertClicked != 0;
    return inverted;
}

void YTexturedStyle::UpdateControlInversion(YControl* control)
{
    // Inner parts of a control are skipped and keep the flag they have.
    if (control == nullptr || control->HasFlag(YControlFlag::InnerPart))
        return;
    const int32_t type = control->GetControlType();
    // Rotators and knobs are looked up by container, which the type table cannot express, so they
    // bypass its entry.
    YTexturedElement* element = type == kRotator || type == kKnob ? &KnobFor(*control).valueButton
                                                                  : GetTypeEntry(type).element;
    if (element == nullptr)
    {
        const YControl* parent = control->GetParent();
        // A type without an element has nothing of its own to judge by and takes over the parent's
        // flag; without a parent it is not inverted.
        control->SetInvertedColors(parent != nullptr && parent->HasInvertedColors());
        return;
    }
    // ChooseState needs somewhere to put the state's opacity; the value plays no part in the
    // inversion.
    uint8_t alpha = 255;
    element->states[element->ChooseState(control->GetState(), alpha)].ApplyInversion(*control);
}

YTexturedWindowElement* YTexturedStyle::WindowRecord(int32_t type) noexcept
{
    switch (type)
    {
    case kWindow: return &window;
    case kPanel: return &panel;
    case kControl: return &control;
    case kDisplay: return displayRecord;
    case kEditor: return editorRecord;
    case kEdit: return &edit;
    case kMenu: return &menu;
    // Types that are not frames have no record, and so FindCaption finds no caption for them.
    default: return nullptr;
    }
}

YTexturedCaption* YTexturedStyle::FindCaption(int32_t type, int32_t captionType) noexcept
{
    YTexturedWindowElement* record = WindowRecord(type);
    // Caption types count from 1, so type 1 is captions[0]; type 0 stands for no caption and gives
    // null, as does a number past the last size.
    if (record == nullptr || captionType < 1 || captionType > YTexturedWindowElement::kCaptionSizes)
        return nullptr;
    return &record->captions[captionType - 1];
}

int32_t YTexturedStyle::GetCaptionHeight(int32_t type, int32_t captionType, bool excludeTopBorder)
{
    const YTexturedCaption* caption = FindCaption(type, captionType);
    if (caption == nullptr)
        return 0;
    // With a caption height of 24 and a top border of 4 the result is 28, or 24 when the border is
    // excluded.
    return excludeTopBorder ? caption->captionHeight : caption->captionHeight + caption->topBorder;
}

void YTexturedStyle::GetControlBorder(YPoint& out, int32_t type, int32_t)
{
    // Reads the table and not the record, so the growth of plain frames and the room for the check
    // mark are included.
    const TypeEntry& entry = GetTypeEntry(type);
    out = YPoint{entry.borderX, entry.borderY};
}

// Builds the caption panel on the first call and brings it up to date on later ones, so it can be
// called again after the size, the caption type or the buttons change. Panel and buttons are
// reused; the row that arranges them is made anew each time.
void YTexturedStyle::CreateWindowFrame(YControl* root)
{
    if (root == nullptr)
        return;
    // Inside this method the name hides the style's own window record.
    YControl& window = *root;
    YTexturedCaption* caption = FindCaption(window.GetControlType(), window.GetCaptionType());
    YCaptionPanelHolder* holder = YCaptionPanelHolder::Find(window);
    if (holder == nullptr)
    {
        // A window that never had a caption and needs none gets no panel.
        if (caption == nullptr)
            return;
        auto made = std::make_unique<YCaptionPanelHolder>();
        made->panel = new YCaptionPanel(window, *caption);
        made->panel->holder = made.get();
        made->panel->spacer = new YCaptionSpacer(made->panel, window, *caption);
        made->panel->GetEvent(YControl::kChange).AddListener(made->panel, &YCaptionPanel::OnCaptionDoubleClick);
        // Taken before ownership moves to the window's attachments, since the unique_ptr is empty
        // afterwards.
        holder = made.get();
        if (!window.Attachments().SetOwned(YCaptionPanelHolder::kTag, YCaptionPanelHolder::kHome, std::move(made)))
            return;
    }
    YCaptionPanel& panel = *holder->panel;
    if (window.GetCaptionType() == 0 || caption == nullptr)
    {
        // The panel is hidden and not destroyed, so a caption that returns finds its buttons
        // again.
        panel.SetVisible(false);
        return;
    }
    const YTexturedCaption& c = *caption;
    // A collapsed window may be narrower than its collapsed width; the caption is laid out for the
    // larger of the two.
    const int32_t width = window.IsCollapsed() ? std::max(window.GetWidth(), window.GetCollapsedWidth()) : window.GetWidth();
    panel.SetPosition(c.contentLeftBorder, c.contentTopBorder);
    // Borders wider than the window would give a negative size: a width of 10 with borders of 8
    // and 8 gives 0 and not -6.
    panel.SetSize(std::max(width - c.contentLeftBorder - c.contentRightBorder, 0),
                  std::max(c.captionImageHeight - c.contentTopBorder - c.contentBottomBorder, 0));
    panel.SetFont(window.GetFontIndex());
    panel.DeleteLayouts();
    auto* row = new YStackLayout(panel, YStackLayout::kHorizontal);
    // The spacer goes in first, so the buttons follow it; PaintCaption later draws the title in
    // the spacer's area.
    row->AddControl(*panel.spacer);
    // Must be zero before the buttons are placed: the count tells PlaceEntryButtons whether a gap
    // has a button before it.
    holder->buttonCount = 0;
    AddFrameButtons(*holder, *row, window);
    panel.SetVisible(true);
}

namespace
{

/// Makes, updates or hides one frame button of the caption panel, of the control type; true when
/// it was created. A visible button joins the row in the panel's font. A new button's clicks go
/// to the panel's handler when one is given.
bool PlaceFrameButton(YCaptionPanelHolder& holder, YStackLayout& row, YButton*& place, bool visible, const YString& name,
                      const YSharedCaption& caption, int32_t type, void (YCaptionPanel::*handler)(YControlEventArgs&))
{
    YCaptionPanel& panel = *holder.panel;
    bool created = false;
    if (!visible)
    {
        // A hidden button is kept for reuse. One that was never visible is not created, so the
        // caller's pointer can still be null after this call.
        if (place != nullptr)
            place->SetVisible(false);
        return false;
    }
    if (place != nullptr)
    {
        // On reuse just the caption and the visibility are renewed; the control type, flags and
        // click handler date from the creation.
        place->SetCaption(caption);
        place->SetVisible(true);
    }
    else
    {
        // Stored through the reference, so the holder or the link remembers the button for the
        // next call; the panel is passed as its owner.
        place = new YButton(&panel, name, caption);
        place->SetControlType(type);
        place->SetFlag(YControlFlag::TabStop, false);
        place->SetLayoutRatio(0, place->GetLayoutRatioY());
        place->ComputeMinimalSize();
        // Connected just once, at creation, so that repeated frame updates do not make one click
        // run the handler several times.
        if (handler != nullptr)
            place->GetClickEvent().AddListener(&panel, handler);
        created = true;
    }
    // Reused buttons have to be added as well, because the row is new on each frame update.
    row.AddControl(*place);
    place->SetFont(panel.GetFontIndex());
    ++holder.buttonCount;
    return created;
}

/// A standard frame button showing a standard icon.
bool PlaceStandardButton(YCaptionPanelHolder& holder, YStackLayout& row, YButton*& place, bool visible,
                         const char* name, int32_t icon, void (YCaptionPanel::*handler)(YControlEventArgs&))
{
    return PlaceFrameButton(holder, row, place, visible, YString::FromLiteral(name), MakeSharedIconCaption(icon, 0),
                            YTexturedStyle::kCaptionButton, handler);
}

/// The caption buttons of the window's caption-bar entries, by their order keys (equal keys in
/// the order they were added): each made or updated with the entry's caption, help, enabled and
/// switch state, linked to the entry both ways, with a gap before it when it asks for one and
/// buttons precede it.
void PlaceEntryButtons(YCaptionPanelHolder& holder, YStackLayout& row, YControl& window)
{
    std::vector<YToolbarButton*> entries;
    // The window's entries are not kept in a list of their own: they are those of its listeners
    // that are toolbar buttons.
    for (int32_t i = 0; i < window.GetListenerCount(); ++i)
        if (auto* entry = dynamic_cast<YToolbarButton*>(window.GetListener(i)))
            entries.push_back(entry);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const YToolbarButton* a, const YToolbarButton* b) { return a->order < b->order; });
    using T = YToolbarButton;
    using L = YCaptionButtonLink;
    for (YToolbarButton* entry : entries)
    {
        YCaptionButtonLink* link = L::Find(*entry);
        if (link == nullptr)
        {
            auto made = std::make_unique<YCaptionButtonLink>();
            link = made.get();
            // Without a stored link there is nowhere to remember the button, so the entry is left
            // out.
            if (!entry->attachments.SetOwned(L::kTag, L::kHome, std::move(made)))
                continue;
        }
        const bool visible = (entry->flags & T::kVisible) != 0;
        // The count covers just the visible buttons placed so far, so an entry whose predecessors
        // are all hidden gets no gap at the start of the row.
        const bool gap = visible && holder.buttonCount > 0 && (entry->flags2 & T::kGapBefore) != 0;
        if (gap)
        {
            if (link->gap == nullptr)
            {
                link->gap = new YControl(holder.panel, YString::FromLiteral("Gap"));
                link->gap->SetControlType(YTexturedStyle::kEmpty);
                link->gap->SetMinimalClientSize(8, 1);
                link->gap->SetLayoutRatio(0, 0);
                link->gap->SetFlag(YControlFlag::EnableSaveState, false);
            }
            link->gap->SetVisible(true);
            // Added before the button is placed, because the row shows its controls in the order
            // in which they are added.
            row.AddControl(*link->gap);
        }
        else if (link->gap != nullptr)
            link->gap->SetVisible(false);
        const int32_t type = (entry->flags & T::kNoBackground) != 0 ? YTexturedStyle::kNoBackground
                                                                     : YTexturedStyle::kCaptionButton;
        // A new button passes its clicks on to the entry's event in their own mode (posted, as
        // a button posts them); destroying either event undoes the binding.
        if (PlaceFrameButton(holder, row, link->button, visible, entry->name, entry->caption, type, nullptr))
            link->button->GetClickEvent().AddListener(&entry->clickEvent, &YEvent<YControlEventArgs>::Relay);
        // Read after the call above, which may just have created the button.
        YButton* button = link->button;
        // Also called with null, so the entry does not keep a pointer to an earlier button.
        entry->SetButton(button);
        if (button == nullptr)
            continue;
        // The link back to the entry is borrowed: the button must not destroy the entry.
        button->Attachments().SetBorrowed(L::kEntryTag, L::kHome, entry);
        button->SetHelp(entry->help);
        // The entry sets just the width; the height stays as computed for the button.
        button->SetMinimalClientSize(entry->minimalWidth, button->GetMinimalClientHeight());
        const bool followsOwner = (entry->flags & T::kFollowOwnerState) != 0;
        // An entry that follows its owner is enabled just while the window is enabled too; the
        // others go by their own flag.
        button->SetEnabled((entry->flags & T::kEnabled) != 0 && (!followsOwner || window.IsEnabled()));
        button->switchable = (entry->flags & T::kSwitch) != 0;
        if (button->switchable)
        {
            // The button switches the entry's own byte, or the owner's byte the entry refers to.
            button->BindSwitched(YBoolRef(const_cast<int8_t*>(entry->switchValue.GetPointer())));
            if ((entry->flags2 & T::kSwitchedCaption) != 0)
                button->SetSwitchedCaption(entry->fourthCaption);
            else
                button->ClearSwitchedCaption();
        }
    }
}

} // namespace

// The order of the calls is the order in the row: the window's own entries, then collapse,
// minimize, maximize and close. Minimize, maximize and close need a root window and their frame
// flag, while collapse depends on the window alone.
void YTexturedStyle::AddFrameButtons(YCaptionPanelHolder& holder, YStackLayout& row, YControl& window)
{
    const uint8_t flags = window.GetFrameFlags();
    const bool top = window.IsRoot();
    // Both directions must be resizable before a maximize button is offered.
    const bool resizable = window.HasFlag(YControlFlag::ResizableX) && window.HasFlag(YControlFlag::ResizableY);
    using H = YCaptionPanelHolder;
    PlaceEntryButtons(holder, row, window);
    PlaceStandardButton(holder, row, holder.collapse, window.ShowsCollapseButton(), "Collapse", 31,
                        &YCaptionPanel::OnCollapseButton);
    PlaceStandardButton(holder, row, holder.minimize,
                        (flags & H::kMinimizeFlag) != 0 && top && window.IsMinimizable(), "Minimize", 29,
                        &YCaptionPanel::OnMinimizeButton);
    PlaceStandardButton(holder, row, holder.maximize, top && (flags & H::kMaximizeFlag) != 0 && resizable,
                        "Maximize", 33, &YCaptionPanel::OnMaximizeButton);
    if (holder.maximize != nullptr)
    {
        holder.maximize->switchable = true;
        // A click does not flip the button by itself; its state is taken from the window here, so
        // it cannot run ahead of what the window really did.
        holder.maximize->toggleOnClick = false;
        holder.maximize->SetSwitched(window.IsWindowMaximized());
    }
    PlaceStandardButton(holder, row, holder.close, (flags & H::kCloseFlag) != 0 && top, "Close", 26,
                        &YCaptionPanel::OnCloseButton);
}

// Takes the caption panel down without building a new one. The next CreateWindowFrame finds no
// holder and starts from the beginning, with new buttons in their current types.
void YTexturedStyle::RefreshControl(YControl* control)
{
    if (control == nullptr || YCaptionPanelHolder::Find(*control) == nullptr)
        return;
    // Runs from the end, so an entry that leaves the listener list on the way would not make the
    // loop skip another.
    for (int32_t i = control->GetListenerCount() - 1; i >= 0; --i)
        if (auto* entry = dynamic_cast<YToolbarButton*>(control->GetListener(i)))
        {
            // The entries let go of their links and buttons before the holder is removed, so none
            // of them is left pointing at a button of the old panel.
            entry->attachments.Remove(YCaptionButtonLink::kTag, YCaptionButtonLink::kHome);
            entry->SetButton(nullptr);
        }
    control->Attachments().Remove(YCaptionPanelHolder::kTag, YCaptionPanelHolder::kHome);
}

YControl* YTexturedStyle::GetCaptionPanelSource(const YControlListener* entry)
{
    const auto* button = dynamic_cast<const YToolbarButton*>(entry);
    const YCaptionButtonLink* link = button != nullptr ? YCaptionButtonLink::Find(*button) : nullptr;
    // Null for a listener that is not a toolbar button, for an entry that was not yet placed in a
    // caption, and for one that has not been visible so far.
    return link != nullptr ? link->button : nullptr;
}

void YTexturedStyle::PaintCaption(YControl& window, YDrawer& drawer)
{
    YCaptionPanel* panel = YCaptionPanelHolder::FindPanel(window);
    if (panel == nullptr || panel->spacer == nullptr)
        return;
    YTexturedCaption& caption = panel->caption;
    YRect saved;
    // Clip, font and upper-case setting are changed below on shared objects, so they are saved
    // here and put back after the guarded block, also when painting fails or ends early.
    drawer.GetClipRect(saved);
    const int32_t savedFont = window.GetFontIndex();
    const bool savedUpperCase = window.IsUpperCaseAllowed();
    // The returns inside leave just this block, so the restoring lines at the end still run.
    YCatchAll::Run("PaintCaption", [&] {
        const YControl& spacer = *panel->spacer;
        // The spacer's position is relative to the panel and the panel's to the window, so the two
        // are added; the text offset then moves the title down.
        const int32_t left = panel->GetX() + spacer.GetX(), top = panel->GetY() + spacer.GetY() + caption.captionTextOffset;
        // Rectangles include their last pixel: a left edge of 10 and a width of 100 end at 109. An
        // empty spacer gives right below left, which the next check catches.
        const YRect r{left, top, left + spacer.GetWidth() - 1, top + spacer.GetHeight() - 1};
        if (r.right < r.left || r.bottom < r.top)
            return;
        const YRect v = r.Intersection(saved);
        if (v.IsEmpty())
            return;
        drawer.SetClipRect(v);
        window.SetUpperCaseAllowed(window.HasFlag(YControlFlag::CaptionUpperCase));
        const uint8_t flags = window.GetState();
        uint8_t stateAlpha = 255;
        // Sets the panel's inversion from the caption's current state, and must come before the
        // colour is chosen, which asks the panel.
        caption.states[caption.ChooseState(flags, stateAlpha)].ApplyInversion(*panel);
        YColor colour;
        if (caption.captionTextColorBW != 0)
            colour = IsInverted(panel, flags) ? YColor(0xFF000000u) : YColor(0xFFFFFFFFu);
        else
            colour = panel->GetStyleColor(0);
        // The state factor scales the opacity and the result is cut to a whole number: 255 at a
        // factor of 0.5 gives 127.
        const int32_t alpha = std::clamp(static_cast<int32_t>(colour.Alpha() * StateFactor(flags)), 0, 255);
        colour = YColor((colour.Value() & 0x00FFFFFFu) | (uint32_t(alpha) << 24));
        window.SetFont(caption.captionFont);
        // The title goes into the visible part, centred in the spacer's columns when asked and it
        // fits (in the given rows), else centred in the visible part when that cuts the centred place.
        const auto place = [&](int32_t width, const YRect& visible, const YRect& rows) {
            if (caption.centerText == 0 || width >= r.right - r.left + 1)
                return visible;
            // In a spacer of columns 0 to 199 a title of 100 gets half = 50 and covers 50 to 149.
            // If columns 0 to 149 are visible, it stays there.
            const int32_t half = (r.right - r.left - width + 1) / 2;
            const YRect centred{r.left + half, rows.top, r.right - half, rows.bottom};
            if (centred.left >= visible.left && centred.right <= visible.right)
                return centred;
            // With just columns 0 to 119 visible, the same title moves to 10 to 109. If it is
            // wider than the visible part, d is negative and the clip cuts both ends about
            // equally.
            const int32_t d = (visible.right - visible.left - width + 1) / 2;
            return YRect{visible.left + d, visible.top, visible.right - d, visible.bottom};
        };
        if (window.HasCaptionObject())
        {
            // A private copy of the caption object in the caption font and colour.
            YSharedCaption copy = window.GetCaption();
            // Detached before it is changed, so the window's own caption keeps its font and
            // colour.
            YCaption& own = copy.Detach();
            own.SetFontIndex(caption.captionFont);
            own.SetTextColorIndex(-1);
            own.SetExplicitColor(colour);
            const YSize size = own.GetSize(copy, drawer);
            YRect visible = v;
            const int32_t vh = v.bottom - v.top + 1;
            if (size.height > vh)
            {
                // A caption object taller than the visible part is centred over it and cut by the
                // clip: with rows 10 to 29 visible and a height of 30 it takes rows 5 to 34.
                visible.top = v.top - (size.height - vh) / 2;
                visible.bottom = visible.top + size.height - 1;
            }
            own.Paint(copy, drawer, place(size.width, visible, visible), -1, 255);
            return;
        }
        const YString& text = window.GetCaptionText();
        // The index is limited to the range 0 to 7, so a caption font outside it still gives a
        // font.
        const YFont& font = GetFont(std::clamp(caption.captionFont, 0, 7), nullptr);
        if (font.GetFace() == nullptr || text.IsEmpty())
            return;
        // A centred text takes its rows from the whole spacer and not from the visible part, so it
        // does not move up or down while the clip covers part of the caption.
        drawer.AlignedTextOut(font, place(font.GetTextWidth(text), v, r), text, 24, colour, 1);
    });
    window.SetUpperCaseAllowed(savedUpperCase);
    window.SetFont(savedFont);
    drawer.SetClipRect(saved);
}
