#include "editor/files/YFileSelector.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "foundation/core/YGlobalRandom.h"
#include "foundation/text/YStringArray.h"
#include "foundation/text/YTextCompare.h"
#include "gui/layouts/YOccupyBorderLayout.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YSplitter.h"
#include "runtime/files/YFile.h"
#include "runtime/files/YFileTypeList.h"

#include <algorithm>
#include <utility>

namespace
{

constexpr int32_t kLeastRows = 4;
constexpr int32_t kSmallCaption = 1;
constexpr int32_t kIconNext = 8, kIconPrevious = 9, kIconRandom = 112, kStepButtonSize = 24;

int32_t ExtensionCount(const YFileTypeList& types)
{
    int32_t count = 0;
    for (int32_t i = 0; i < types.Count(); ++i)
        count += types[i].GetExtensions().Count();
    return count;
}

bool SamePath(const YString& a, const YString& b)
{
    return CompareNoCase(a.Ref(), b.Ref()) == 0;
}

} // namespace

YFileSelector::YFileSelector(YControl* parent, const YString& id, const YString& rootPath,
                             const YFileTypeList* fileTypes, uint16_t flags)
    : YPanel(parent, id, false), m_fileTypes(fileTypes), m_flags(flags), m_rootFree(rootPath.IsEmpty())
{
    SetFlag(YControlFlag::AcceptsFiles, true);
    GetRoot()->SetFlag(YControlFlag::AcceptsFiles, true);
    const bool listOnly = (flags & kListOnly) != 0;
    YControl* container = this;
    if (!listOnly)
    {
        m_splitter = new YSplitter(this, YString::FromLiteral("splitter"), false);
        m_splitter->Rebuild(2, 1);
        SetClientControl(m_splitter);
        container = m_splitter;
    }

    m_tree = new YDirectoryTree(container, YString::FromLiteral("DirectoryTree"), rootPath, (flags & kExtendedTree) != 0);
    m_tree->SelectionChanged().AddListener(this, &YFileSelector::OnTreeSelection);
    m_tree->SelectionChanged().AddListener(&m_pathChanged, &YEvent<YListEventArgs>::Relay);
    m_tree->SelectionChanged().AddListener(this, &YFileSelector::PostChange);
    m_tree->SetFlag(YControlFlag::UseParentHelp, true);
    if ((flags & kCaptions) != 0)
        m_tree->SetCaption(YString::FromLiteral("Directory tree"), kSmallCaption);

    bool icons = (flags & kFileIcons) != 0;
    if ((flags & kNoSingleTypeIcons) != 0 && fileTypes != nullptr && ExtensionCount(*fileTypes) == 1)
        icons = false;
    m_list = new YFileListBox(container, YString::FromLiteral("FileList"), false, icons);
    m_list->GetEvent(kLeftDoubleClick).AddListener(this, &YFileSelector::OnListDoubleClick);
    m_list->GetEvent(kLeftClick).AddListener(&m_selectionChanged, &YEvent<YControlEventArgs>::Relay);
    m_list->SelectionChanged().AddListener(this, &YFileSelector::PostChange);
    m_list->SetFlag(YControlFlag::UseParentHelp, true);
    if ((flags & kFolderButtons) != 0)
        m_tree->AddToolButtons(nullptr);
    if ((flags & kFileButtons) != 0)
        m_list->AddFileButtons(nullptr, false);
    if ((flags & kStepButtons) != 0)
        AddStepButtons();
    if ((flags & kCaptions) != 0)
        m_list->SetCaption(YString::FromLiteral("Available files"), kSmallCaption);
    SetMinimalRows(kLeastRows);

    if (listOnly)
    {
        m_tree->SetVisible(false);
        SetClientControl(m_list);
    }
    else
    {
        m_splitter->SetCell(0, 0, m_tree);
        m_splitter->SetCell(1, 0, m_list);
    }

    if (!m_rootFree)
        YCatchAll::Run("YFileSelector::YFileSelector create root path", [&] { YFile::CreatePath(rootPath); });
    Refresh(YString());
}

YString YFileSelector::CurrentFolder() const
{
    return m_tree->GetNodePath(m_tree->GetSelectedNode());
}

void YFileSelector::Refresh(const YString& entryName)
{
    const YString folder = CurrentFolder();
    if (YFile::DirectoryExistsOnVolume(folder))
    {
        m_list->SetEnabled(true);
        m_list->Fill(folder, m_fileTypes);
        // A list with rows always has a current one: the named file, else the first.
        if (entryName.IsEmpty() || !m_list->SelectFileName(entryName, true))
            m_list->SetSelected(0, true);
    }
    else
    {
        m_list->SetEnabled(false);
        m_list->Clear();
    }
}

void YFileSelector::SetPath(const YString& relativePath, const YString& entryName)
{
    const YDirectoryNode* const selected = m_tree->GetSelectedNode();
    const YString current = selected != nullptr ? selected->GetRelativePath() : YString();
    if (!SamePath(current, relativePath))
    {
        m_tree->SelectPath(relativePath, false);
        Refresh(entryName);
    }
    else if (!entryName.IsEmpty())
        m_list->SelectFileName(entryName, true);
}

void YFileSelector::SetRootPath(const YString& fullPath, bool pathAsTitle)
{
    if (SamePath(m_tree->GetNodePath(nullptr), fullPath))
        return;
    m_tree->SetRoot(fullPath, false, pathAsTitle);
    Refresh(YString());
}

void YFileSelector::SelectFile(const YString& fullPath)
{
    YString folder = fullPath, entry;
    if (!YFile::DirectoryExists(fullPath))
    {
        entry = YFile::GetFileName(fullPath);
        folder = YFile::GetParentPath(fullPath);
    }
    SetPath(YFile::GetRelativePath(folder, m_tree->GetNodePath(nullptr)), entry);
}

void YFileSelector::SelectRelativeFile(const YString& relativePath)
{
    SetPath(YFile::GetParentPath(relativePath), YFile::GetFileName(relativePath));
}

void YFileSelector::SetFileTypes(const YFileTypeList* fileTypes)
{
    m_fileTypes = fileTypes;
    Refresh(m_list->GetCurrentName());
}

void YFileSelector::SetMinimalRows(int32_t rows)
{
    m_tree->SetMinVisibleRows(rows);
    m_list->SetMinVisibleRows(rows);
}

void YFileSelector::Arrange()
{
    YPanel::Arrange();
    m_tree->SetColorize(GetColorize());
    m_list->SetColorize(GetColorize());
}

void YFileSelector::GetHelpInfo(YHelpRecord& help)
{
    YPanel::GetHelpInfo(help);
    AppendHelpEntry(help, "File selector",
                    "File selector contains a directory tree that you use to move across the file system. In many "
                    "cases the range is limited to a sub-tree to maintain better organisation. Next to the tree you "
                    "can see the list of files present in the selected directory. There is a splitter between both of "
                    "them that you can use to change the width of both of the lists.",
                    {});
}

bool YFileSelector::AcceptFiles(const YStringArray& files)
{
    if (files.IsEmpty() || !IsEnabledInTree())
        return false;
    return YCatchAll::Run("YFileSelector::AcceptFiles", false, [&] {
        SelectFile(files[0]);
        return true;
    });
}

void YFileSelector::LoadWindowState(YXMLNode& node)
{
    const auto loadWithout = [&](YControl& excluded) {
        excluded.SetFlag(YControlFlag::EnableSaveState, false);
        try
        {
            YPanel::LoadWindowState(node);
        }
        catch (...)
        {
            excluded.SetFlag(YControlFlag::EnableSaveState, true);
            throw;
        }
        excluded.SetFlag(YControlFlag::EnableSaveState, true);
    };
    loadWithout(*m_list);
    Refresh(YString());
    loadWithout(*m_tree);
}

void YFileSelector::OnTreeSelection(YListEventArgs&)
{
    Refresh(YString());
}

void YFileSelector::OnListDoubleClick(YControlEventArgs&)
{
    if (m_list->GetCurrentName().IsEmpty())
        return;
    YControlEventArgs args;
    args.control = this;
    m_fileActivated.PostEvent(args);
}

void YFileSelector::PostChange(YListEventArgs&)
{
    YControlEventArgs args;
    args.control = this;
    GetEvent(kChange).PostEvent(args);
}

// --- Stepping through the list ------------------------------------------------------------------

void YFileSelector::AddStepButtons()
{
    auto* const row = new YSideLayout(*m_list, YSideLayout::kTop);
    new YOccupyBorderLayout(*m_list, 0, 5, 0, 0);
    for (const auto& [id, icon] : {std::pair{"Previous", kIconPrevious}, std::pair{"Random", kIconRandom},
                                   std::pair{"Next", kIconNext}})
    {
        auto* button = new YButton(m_list, YString(id), MakeSharedIconCaption(icon, 0));
        button->SetFlag(YControlFlag::TabStop, false);
        button->SetMinimalClientSize(kStepButtonSize, kStepButtonSize);
        button->GetClickEvent().AddListener(this, &YFileSelector::OnStepButton);
        row->AddControl(*button);
    }
}

void YFileSelector::OnStepButton(YControlEventArgs& args)
{
    if (args.control == nullptr)
        return;
    const YString& id = args.control->GetName();
    if (id == YString::FromLiteral("Random"))
        SelectRandomFile();
    else
        StepFile(id == YString::FromLiteral("Previous") ? -1 : 1);
}

void YFileSelector::StepFile(int32_t step)
{
    const int32_t count = m_list->GetCount();
    if (count <= 1)
        return;
    const int32_t current = m_list->GetSelected();
    ActivateEntry(std::clamp(current + step, 0, count - 1));
}

void YFileSelector::SelectRandomFile()
{
    const int32_t count = m_list->GetCount();
    if (count <= 1)
        return;
    uint32_t r = YGlobalRandom::Next();
    if (r >= static_cast<uint32_t>(count))
        r %= static_cast<uint32_t>(count);
    ActivateEntry(static_cast<int32_t>(r));
}

void YFileSelector::ActivateEntry(int32_t index)
{
    m_list->SetSelected(index, true);
    YControlEventArgs args;
    args.control = this;
    GetEvent(kChange).PostEvent(args);
    m_fileActivated.PostEvent(args);
}
