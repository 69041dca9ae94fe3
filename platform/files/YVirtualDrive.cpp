/*
 * Translates path names between the framework's "C:" form and the system's form by putting the
 * root folder in front or taking it off. The root is the one piece of shared state; a
 * reader-writer lock guards it, so translations can run side by side while SetRoot waits for its
 * turn. The work is on text alone: no file is looked up, and a translated name need not exist.
 */
#include "platform/files/YVirtualDrive.h"

#include "platform/text/YUtf8.h"

#include <mutex>
#include <shared_mutex>

namespace
{
// Guards s_root: shared for reading, exclusive in SetRoot.
std::shared_mutex s_rootLock;
// The root without its trailing '/': empty for the file system's root.
std::string s_root;

bool IsSeparator(char16_t c) noexcept
{
    return c == u'/' || c == u'\\';
}

bool IsLetter(char16_t c) noexcept
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
} // namespace

void YVirtualDrive::SetRoot(std::string_view osFolder)
{
    // "/srv/t/" is stored as "/srv/t" and "/" as the empty string, so that a name beginning with
    // '/' can be appended directly in ToNative.
    while (!osFolder.empty() && osFolder.back() == '/')
        osFolder.remove_suffix(1);
    std::unique_lock lock(s_rootLock);
    s_root.assign(osFolder);
}

std::string YVirtualDrive::GetRoot()
{
    std::shared_lock lock(s_rootLock);
    return s_root.empty() ? std::string("/") : s_root;
}

bool YVirtualDrive::IsDrive(char16_t letter) noexcept
{
    return letter == u'C' || letter == u'c';
}

bool YVirtualDrive::ToNative(std::u16string_view path, std::string& out)
{
    out.clear();
    if (path.empty())
        return false;
    std::u16string rest;
    bool onDrive = false;
    if (path.size() >= 2 && path[1] == u':')
    {
        // A colon in second place makes the first character a drive, so "D:/x" and "1:x" are both
        // refused.
        if (!IsLetter(path[0]) || !IsDrive(path[0]))
            return false;
        rest.assign(path.substr(2));
        // "C:name" is relative to the current folder, which lies on the one drive.
        onDrive = rest.empty() || IsSeparator(rest[0]);
    }
    else if (IsSeparator(path[0]))
    {
        if (path.size() >= 2 && IsSeparator(path[1]))
            return false; // a network path
        rest.assign(path);
        onDrive = true;
    }
    else
        rest.assign(path);

    for (char16_t& c : rest)
        if (c == u'\\')
            c = u'/';
    // The name is encoded before the lock is taken, which keeps the locked part short.
    std::string name = YUtf8::Encode(rest);
    if (onDrive)
    {
        std::shared_lock lock(s_rootLock);
        out = s_root;
        if (name.empty())
            name.push_back('/'); // assigning a literal here trips a false -Wrestrict in g++ 12
    }
    // With the root "/srv/t", "C:\a\b" gives "/srv/t/a/b" and "C:" gives "/srv/t/", while "C:a"
    // gives the relative name "a" without the root.
    out += name;
    return !out.empty();
}

std::u16string YVirtualDrive::FromNative(std::string_view name)
{
    std::string_view below = name;
    {
        std::shared_lock lock(s_rootLock);
        const std::string_view root = s_root;
        // The root must end at a component boundary: with the root "/srv/t", "/srv/t/a" is cut to
        // "/a", but "/srv/tmp" is left whole. The remaining view points into name, not into
        // s_root, so it can be used after the lock is released.
        if (!root.empty() && below.substr(0, root.size()) == root &&
            (below.size() == root.size() || below[root.size()] == '/'))
            below.remove_prefix(root.size());
    }
    std::u16string path = u"C:";
    path += YUtf8::Decode(below.empty() ? std::string_view("/") : below);
    return path;
}
