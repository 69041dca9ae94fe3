/*
 * Offers the user's favourite folders as a menu and carries out the row chosen in it. The XML file
 * is the lasting store, while m_paths holds the sorted list from the last FillMenu, and menu
 * values are indexes into it. Add and Remove load the document afresh, change one entry and save
 * it, leaving m_paths alone until the menu is filled again.
 */
#include "editor/files/YFavouriteDirectories.h"

#include "editor/files/YDirectoryTree.h"
#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "foundation/text/YTextCompare.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/menus/YMenu.h"
#include "gui/menus/YMenuItem.h"
#include "runtime/files/YDataFolders.h"
#include "runtime/files/YFile.h"
#include "runtime/xml/YXMLNode.h"

namespace
{

YString PathTag()
{
    return YString::FromLiteral("Path");
}

YSharedCaption Message(const char* format, const YString& folder)
{
    return MakeSharedCaption(YFormatter(YString::FromLiteral(format)).Arg(folder), 8);
}

void ShowError(YControl& parent, const YException& error)
{
    YMessageDialog::ShowError(&parent, MakeSharedCaption(error.Message(), 8), YString());
}

// The document of the file; a new "FavouritePaths" when there is no file yet. Other failures pass.
void LoadDocument(YXMLNode& document)
{
    // Named before the file is looked for, so that a document saved for the first time already has
    // its root name.
    document.SetName(YString::FromLiteral("FavouritePaths"));
    const YString path = YFavouriteDirectories::GetFilePath();
    if (YFile::IsFile(path))
        document.LoadFromFile(path);
}

} // namespace

YString YFavouriteDirectories::GetFilePath()
{
    return YDataFolders::GetDataPath_File_User(YString::FromLiteral("FavouritePaths.xml"), false);
}

void YFavouriteDirectories::Open()
{
    OpenMenu(&m_tree);
}

void YFavouriteDirectories::FillMenu(YMenu& menu)
{
    m_paths.Clear();
    YXMLNode document;
    try
    {
        document.LoadFromFile(GetFilePath());
    }
    catch (const YException&)
    {
        // No file or an unreadable one: no favourites to show.
    }
    for (const YXMLNode* child = document.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        if (YXMLNode::NameEquals(child->GetName(), PathTag()))
            m_paths.Add(child->Value().GetString());
    // Sorting has to precede the loop below, because each row stores its position in the sorted
    // list as its value.
    m_paths.SortNoCase();
    for (int32_t i = 0; i < m_paths.Count(); ++i)
        menu.AddItem(new YMenuItem(m_paths[i], YString(), kIconDirectory, static_cast<uint64_t>(i)));
    if (m_paths.Count() > 0)
        menu.AddSeparator();
    // kAdd and kRemove share the value space with the list indexes and must not coincide with one.
    // MenuClosed tests them before it treats a value as an index.
    menu.AddItem(new YMenuItem(YString::FromLiteral("Add selected directory to favourites"), YString(), kIconAdd, kAdd));
    menu.AddItem(
        new YMenuItem(YString::FromLiteral("Remove selected directory from favourites"), YString(), kIconDelete, kRemove));
}

void YFavouriteDirectories::MenuClosed(YMenu&, int64_t value, YControl*)
{
    if (value < 0)
        return;
    const YString folder = m_tree.GetNodePath(m_tree.GetSelectedNode());
    if (value == kAdd)
        Add(folder);
    else if (value == kRemove)
        Remove(folder, true);
    else if (value < m_paths.Count())
    {
        // A copy of its own, so the path does not depend on m_paths while the tree changes or the
        // question is open.
        const YString path = m_paths[static_cast<int32_t>(value)];
        if (YFile::DirectoryExists(path))
        {
            // The favourite may lie outside the present root, so the tree first goes back to the
            // whole machine, from where SelectFullPath can walk down to it.
            m_tree.SetRoot(YString(), true, true);
            m_tree.SelectFullPath(path, true);
        }
        else if (YMessageDialog::AskYesNo(
                     &m_tree, Message("Directory '{0}' doesn't exist. Do you want to remove it from the favourites?", path),
                     true, YString()))
            Remove(path, false);
    }
}

void YFavouriteDirectories::Add(const YString& folder)
{
    // Compares with the list of the last menu, ignoring case: "/srv/Data" counts as present when
    // "/srv/data" is listed.
    for (int32_t i = 0; i < m_paths.Count(); ++i)
        if (m_paths[i].Length() == folder.Length() && CompareNoCase(m_paths[i], folder) == 0)
        {
            YMessageDialog::ShowInformation(&m_tree, Message("Directory '{0}' already is in the Favourites.", folder),
                                            YString());
            return;
        }
    try
    {
        // A file that exists but cannot be read is reported, never overwritten: the favourites
        // stored in it stay.
        YXMLNode document;
        // The new entry is added to what the file holds now, not to a document rebuilt from
        // m_paths.
        LoadDocument(document);
        (new YXMLNode(&document, PathTag()))->Value() = YVariant(folder);
        document.SaveXMLToFile(GetFilePath(), false);
    }
    catch (const YException& error)
    {
        ShowError(m_tree, error);
    }
}

void YFavouriteDirectories::Remove(const YString& folder, bool complain)
{
    try
    {
        YXMLNode document;
        LoadDocument(document);
        YXMLNode* const entry = document.FindSubItemByValue(PathTag(), folder);
        // The menu command asks for this message; the removal offered for a folder that no longer
        // exists passes false and ends silently. In both cases the file is not written.
        if (entry == nullptr)
        {
            if (complain)
                YMessageDialog::ShowInformation(
                    &m_tree, Message("Directory '{0}' is not present in the Favourites.", folder), YString());
            return;
        }
        // Changes only the document in memory; the file keeps the entry until the save below
        // succeeds.
        entry->Delete();
        document.SaveXMLToFile(GetFilePath(), false);
    }
    catch (const YException& error)
    {
        ShowError(m_tree, error);
    }
}
