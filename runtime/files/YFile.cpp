/*
 * Takes paths apart and joins them purely as text, and runs file operations by handing UTF-16
 * copies of paths to YNativeFiles or by using file streams. Where a native call answers with an
 * error number, 0 means success: the existence tests and the stamp turn it into a plain answer,
 * the other operations pass it to ThrowFileError. The splitting functions share LastSeparator and
 * the confinement tests share IsConfinedComponent, so a change in either helper reaches all its
 * callers.
 */
#include "runtime/files/YFile.h"

#include "runtime/files/detail/YFileErrors.h"

#include "foundation/core/YException.h"
#include "foundation/format/YErrorTexts.h"
#include "foundation/format/YFormatter.h"
#include "foundation/text/YStringArray.h"
#include "foundation/text/YTextCompare.h"
#include "platform/files/YNativeFiles.h"
#include "runtime/streams/YFileStream.h"

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>

namespace
{
using YFileDetail::ThrowFileError;

std::u16string Units(const YString& text)
{
    return text.ToStdU16();
}

YString Text(const std::u16string& units)
{
    return YString(std::u16string_view(units));
}

// Index of the last c in text, or -1.
int32_t LastIndexOf(const YString& text, char16_t c) noexcept
{
    for (int32_t i = text.Length() - 1; i >= 0; --i)
        if (text[i] == c)
            return i;
    return -1;
}

// Index of the last separator: the last '\', or, when the text holds none, the last '/'.
int32_t LastSeparator(const YString& text) noexcept
{
    // A backslash wins even when a '/' stands further right: "a\b/c" gives 1, not 3.
    const int32_t backslash = LastIndexOf(text, u'\\');
    return backslash >= 0 ? backslash : LastIndexOf(text, u'/');
}

bool IsDriveRoot(const YString& path) noexcept
{
    // The first character is not looked at; length and colon alone decide.
    return path.Length() == 2 && path[1] == u':';
}

bool IsRootText(const YString& text) noexcept
{
    return text.IsEmpty() || text == "/" || text == "\\";
}

bool GetKind(const YString& path, YNativeFiles::Kind& kind)
{
    return YNativeFiles::GetKind(Units(path), kind) == 0;
}

YDateTime ToDateTime(const YNativeFiles::Time& time)
{
    YDateTime t;
    t.m_year = static_cast<int16_t>(time.m_year);
    t.m_month = static_cast<uint8_t>(time.m_month);
    t.m_day = static_cast<uint8_t>(time.m_day);
    t.m_hour = static_cast<int8_t>(time.m_hour);
    t.m_minute = static_cast<int8_t>(time.m_minute);
    t.m_second = static_cast<int8_t>(time.m_second);
    t.m_microsecond = 0;
    return t;
}
bool IsSeparator(char16_t c) noexcept
{
    return c == u'/' || c == u'\\';
}

/// The byte that the raw-byte code point at i of text stands for (the pair DBFF, DE00 + byte), or -1
/// when none stands there.
int RawByteAt(std::u16string_view text, std::size_t i) noexcept
{
    // The pair DBFF, DEC0 gives 0xC0. The length test comes first, so that text[i + 1] is never
    // read past the end.
    return i + 1 < text.size() && text[i] == 0xDBFF && text[i + 1] >= 0xDE01 && text[i + 1] <= 0xDEFF ? text[i + 1] - 0xDE00
                                                                                                         : -1;
}

/// True when the raw bytes at i of text begin an overlong UTF-8 form: a character written in more
/// bytes than it needs, which a lenient reader would take for that character ("/" or "." among them).
bool OverlongFormAt(std::u16string_view text, std::size_t i) noexcept
{
    const int lead = RawByteAt(text, i);
    // Each raw byte takes up two UTF-16 units, so the second byte stands at i + 2, not i + 1.
    const int next = RawByteAt(text, i + 2);
    if (lead < 0 || next < 0x80 || next > 0xBF)
        return false;
    // C0 and C1 could only lead characters below 0x80, E0 followed by less than A0 only those
    // below 0x800, and F0 followed by less than 90 only those below 0x10000; all of these have a
    // shorter form. The bytes C0 AF, for example, would decode to 0x2F, the "/".
    return lead == 0xC0 || lead == 0xC1 || (lead == 0xE0 && next < 0xA0) || (lead == 0xF0 && next < 0x90);
}

/// A name no system resolves elsewhere: not empty, not "." or "..", no separator, no drive colon,
/// no control character and no overlong form of a character.
bool IsConfinedComponent(std::u16string_view component) noexcept
{
    if (component.empty() || component == u"." || component == u"..")
        return false;
    for (std::size_t i = 0; i < component.size(); ++i)
        if (component[i] < 32 || component[i] == u':' || IsSeparator(component[i]) || OverlongFormAt(component, i))
            return false;
    return true;
}

} // namespace

// The message of a failing operation: its text with the paths inserted, then one blank and the
// system's text for error when there is one.
[[noreturn]] void YFileDetail::ThrowFileError(const char* format, const YString& first, const YString* second, int error)
{
    YFormatter formatter{YString::FromLiteral(format)};
    formatter.Arg(first);
    if (second != nullptr)
        formatter.Arg(*second);
    YString message = formatter.GetResult();
    // Error 0 means that the system gave no reason; the message then ends after the operation's
    // own text.
    const YString systemText = error != 0 ? GetSystemErrorText(error) : YString();
    if (!systemText.IsEmpty())
    {
        message.Append(YString::FromLiteral(" "));
        message.Append(systemText);
    }
    throw YException(YString(), message, YException::kGeneral);
}

YString YFile::NormalizePath(const YString& path)
{
    // Without this early return the empty path would count as relative and turn into the current
    // folder.
    if (path.IsEmpty())
        return path;
    std::u16string units = Units(path);
    const bool absolute = (units.size() >= 2 && units[0] == u'\\' && units[1] == u'\\') ||
                          (units.size() >= 2 && units[1] == u':');
    if (!absolute)
    {
        // The current folder goes through the same steps, so it must itself pass the test for
        // absolute above, or be empty, for this recursion to end.
        const YString folder = NormalizePath(Text(YNativeFiles::CurrentFolder()));
        units = Units(folder) + u"/" + units;
    }
    for (char16_t& c : units)
        if (c == u'\\')
            c = u'/';
    // Runs after the replacement, so a trailing '\' is caught as well: "C:\" becomes "C:/" and
    // then "C:".
    if (!units.empty() && units.back() == u'/')
        units.pop_back();
    return Text(units);
}

YString YFile::JoinPath(const YString& first, const YString& second)
{
    if (IsRootText(first))
        return second;
    if (IsRootText(second))
        return first;
    std::u16string a = Units(first);
    std::u16string b = Units(second);
    // The root tests above have returned for empty texts, so back() and front() have a character
    // to read.
    if (a.back() != u'/')
        a += u'/';
    if (b.front() == u'/')
        b.erase(0, 1);
    // The first part ends in '/' on each round, so the search for the slash before its last
    // component starts at size - 2. For "C:/a/b/" and "../c" it finds index 4, which leaves
    // "C:/a/" and "c". When the first part runs out, the loop stops and the remaining ".." stay:
    // "a" with "../../b" gives "../b".
    while (a.size() >= 2 && (b == u".." || b.compare(0, 3, u"../") == 0))
    {
        // A first part that already ends in ".." cannot be climbed out of: the ".." stay.
        const bool endsInParent = a.size() >= 3 && a.compare(a.size() - 3, 3, u"../") == 0 &&
                                  (a.size() == 3 || a[a.size() - 4] == u'/');
        if (endsInParent)
            break;
        b.erase(0, b.size() == 2 ? 2 : 3);
        const size_t slash = a.rfind(u'/', a.size() - 2);
        if (slash == std::u16string::npos)
            a.clear();
        else
            a.erase(slash + 1);
    }
    return Text(a + b);
}

YString YFile::GetRelativePath(const YString& path, const YString& base)
{
    if (CompareNoCase(path, base) == 0)
        return YString();
    if (base.IsEmpty())
        return path;
    YStringArray pathParts;
    YStringArray baseParts;
    YStringArray::Split(path, u'/', pathParts, YString());
    YStringArray::Split(base, u'/', baseParts, YString());

    int32_t common = 0;
    while (common < pathParts.Count() && common < baseParts.Count() &&
           CompareNoCase(pathParts[common], baseParts[common]) == 0)
        ++common;
    // Without a common start, such as "C:" against "D:", no number of ".." steps leads from one to
    // the other.
    if (common == 0)
        return path;

    // One ".." for each component of base after the common part, then the rest of path. This
    // relies on JoinPath stacking the parents rather than cancelling them: joining ".." to ".."
    // gives "../..".
    YString result;
    for (int32_t i = common; i < baseParts.Count(); ++i)
        result = JoinPath(result, YString::FromLiteral(".."));
    for (int32_t i = common; i < pathParts.Count(); ++i)
        result = JoinPath(result, pathParts[i]);
    return result;
}

YString YFile::GetParentPath(const YString& path)
{
    const int32_t separator = LastSeparator(path);
    return separator < 0 ? YString() : path.Mid(0, separator);
}

YString YFile::GetFileName(const YString& path)
{
    const int32_t separator = LastSeparator(path);
    return separator < 0 ? path : path.Mid(separator + 1, path.Length());
}

YString YFile::GetFileExtension(const YString& path)
{
    const YString name = GetFileName(path);
    // A leading dot counts like any other: ".profile" has the extension "profile" and an empty
    // name without extension.
    const int32_t dot = LastIndexOf(name, u'.');
    return dot < 0 ? YString() : name.Mid(dot + 1, name.Length());
}

YString YFile::GetFileNameWithoutExtension(const YString& path)
{
    const YString name = GetFileName(path);
    const int32_t dot = LastIndexOf(name, u'.');
    return dot < 0 ? name : name.Mid(0, dot);
}

YString YFile::SetFileExtension(const YString& path, const YString& extension)
{
    const int32_t separator = LastSeparator(path);
    const int32_t dot = LastIndexOf(path, u'.');
    YString result;
    // A dot left of the separator belongs to a folder. In "C:/a.b/c" the dot is at 4 and the
    // separator at 6, so a new "." is appended; in "C:/a/b.txt" the text is kept up to and
    // including the dot.
    if (dot >= 0 && dot >= separator)
        result = path.Mid(0, dot + 1);
    else
    {
        result = path;
        result.Append(YString::FromLiteral("."));
    }
    result.Append(extension);
    return result;
}

bool YFile::Exists(const YString& path)
{
    YNativeFiles::Kind kind;
    // The empty path is answered here without asking the system, since it stands for the top of
    // the file system.
    return path.IsEmpty() || GetKind(path, kind);
}

bool YFile::DirectoryExists(const YString& path)
{
    if (path.IsEmpty() || IsDriveRoot(path))
        return true;
    YNativeFiles::Kind kind;
    return GetKind(path, kind) && kind == YNativeFiles::Kind::Folder;
}

bool YFile::DirectoryExistsOnVolume(const YString& path)
{
    if (path.IsEmpty())
        return true;
    // A drive without a readable volume answers false before the folder is touched.
    if (!YNativeFiles::VolumeExists(path[0]))
        return false;
    YNativeFiles::Kind kind;
    return GetKind(path, kind) && kind == YNativeFiles::Kind::Folder;
}

bool YFile::IsFile(const YString& path)
{
    if (path.IsEmpty() || IsDriveRoot(path))
        return false;
    YNativeFiles::Kind kind;
    return GetKind(path, kind) && kind == YNativeFiles::Kind::File;
}

bool YFile::IsConfinedPath(const YString& path)
{
    const std::u16string text = path.ToStdU16();
    const std::u16string_view rest(text);
    std::size_t start = 0;
    // The bound is <= so that a trailing separator yields one more, empty component, which is
    // refused: for "a/" the second round starts at 2, the size. For "a" the next start is 2 with
    // size 1, and the loop ends. The empty path skips the loop and is accepted.
    while (start <= rest.size() && !rest.empty())
    {
        std::size_t end = start;
        while (end < rest.size() && !IsSeparator(rest[end]))
            ++end;
        if (!IsConfinedComponent(rest.substr(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

bool YFile::IsConfinedName(const YString& name)
{
    // The component is a view into a temporary string, which lives until the call has returned;
    // the view must not be kept longer.
    return IsConfinedComponent(name.ToStdU16());
}

bool YFile::IsRegularFile(const YString& path)
{
    return !path.IsEmpty() && !IsDriveRoot(path) && YNativeFiles::IsRegularFile(Units(path));
}

void YFile::CreatePath(const YString& path)
{
    if (DirectoryExists(path))
        return;
    // Makes each parent from the top down, since a folder needs its parent first. For "C:/a/b" the
    // loop asks for "C:" and "C:/a", and the call after it for the whole path; "C:" passes as
    // existing without a system call. Only '/' is recognised as the end of a parent. The test i >
    // 0 keeps a leading '/' from asking for an empty name.
    for (int32_t i = 0; i < path.Length(); ++i)
    {
        if (path[i] == u'/' && i > 0)
            CreateFolder(path.Mid(0, i));
    }
    if (path.Length() > 0 && path[path.Length() - 1] != u'/')
        CreateFolder(path);
    if (!DirectoryExists(path))
    {
        YNativeFiles::Kind kind;
        // When the path can be queried without error but is no folder, there is no system error to
        // report, so ENOTDIR supplies the reason.
        const int error = YNativeFiles::GetKind(Units(path), kind);
        ThrowFileError("Could not create path \"{0}\".", path, nullptr, error != 0 ? error : ENOTDIR);
    }
}

void YFile::CreateFolder(const YString& path)
{
    if (DirectoryExists(path))
        return;
    if (const int error = YNativeFiles::MakeFolder(Units(path)))
        ThrowFileError("Could not create path \"{0}\".", path, nullptr, error);
}

void YFile::Delete(const YString& path)
{
    // Read-only files need no attribute change first: deleting depends on the folder alone here.
    if (const int error = YNativeFiles::RemoveFile(Units(path)))
        ThrowFileError("Could not delete file \"{0}\".", path, nullptr, error);
}

void YFile::RemoveDirectory(const YString& path)
{
    if (const int error = YNativeFiles::RemoveFolder(Units(path)))
        ThrowFileError("Could not remove directory \"{0}\".", path, nullptr, error);
}

void YFile::Rename(const YString& oldPath, const YString& newPath)
{
    // Equal paths return before the system is asked, so this case succeeds even when nothing
    // exists at oldPath.
    if (oldPath.CompareNoAccent(0, newPath, 0, kWholeText) == 0)
        return;
    if (const int error = YNativeFiles::Rename(Units(oldPath), Units(newPath)))
        ThrowFileError("Could not rename file \"{0}\" to \"{1}\".", oldPath, &newPath, error);
}

void YFile::GetFileTimes(const YString& path, YDateTime* creation, YDateTime* lastWrite, YDateTime* lastAccess)
{
    YNativeFiles::Times times;
    // All times are read before an output is written, so a failure leaves the caller's values
    // untouched.
    if (const int error = YNativeFiles::GetTimes(Units(path), times))
        ThrowFileError("Cannot retrieve file time of  \"{0}\".", path, nullptr, error);
    if (creation != nullptr)
        *creation = ToDateTime(times.m_creation);
    if (lastWrite != nullptr)
        *lastWrite = ToDateTime(times.m_lastWrite);
    if (lastAccess != nullptr)
        *lastAccess = ToDateTime(times.m_lastAccess);
}

void YFile::Copy(const YString& source, const YString& destination)
{
    constexpr int64_t kChunk = 65536;
    YFileStream from(source, YFileStream::kRead);
    YFileStream to(destination, YFileStream::kWrite | YFileStream::kCreate);
    const std::unique_ptr<uint8_t[]> buffer(new uint8_t[kChunk]);
    for (;;)
    {
        // A read shorter than the chunk is taken as the end of the file. A file of exactly 65536
        // bytes therefore needs a second round, which reads and writes 0 bytes and then stops.
        const int64_t got = from.Read(buffer.get(), kChunk);
        to.Write(buffer.get(), got);
        if (got < kChunk)
            break;
    }
    // Closing puts the copy in place; an exception before this leaves any old destination as it was.
    to.Close();
}

YFile::Stamp YFile::GetFileStamp(const YString& path) noexcept
{
    Stamp stamp;
    // Converting the path allocates and may throw, which would end the process if it left this
    // noexcept function. Both failure paths return a fresh Stamp, so a half-filled one is never
    // handed out.
    try
    {
        if (YNativeFiles::GetStamp(Units(path), stamp.m_size, stamp.m_lastWrite) != 0)
            return Stamp();
    }
    catch (...)
    {
        return Stamp();
    }
    return stamp;
}

int64_t YFile::GetFileSize(const YString& path)
{
    try
    {
        YFileStream stream(path, YFileStream::kRead);
        const int64_t position = stream.GetPosition();
        // The position at the end of the stream is the size. Only a YException turns into -1; an
        // exception of another type passes on to the caller.
        stream.Seek(0, YStream::kSeekEnd);
        const int64_t size = stream.GetPosition();
        stream.Seek(position, YStream::kSeekStart);
        return size;
    }
    catch (const YException&)
    {
        return -1;
    }
}
