// YFile's hand-over of files, folders and addresses to the system.
#include "runtime/files/YFile.h"

#include "foundation/core/YCatchAll.h"
#include "platform/files/YVirtualDrive.h"
#include "platform/system/YProcessLauncher.h"
#include "platform/text/YUtf8.h"
#include "runtime/files/detail/YFileErrors.h"

#include <cerrno>
#include <string>

namespace
{
// The desktop's handler of files, folders and addresses.
constexpr const char* kOpener = "xdg-open";

bool IsSchemeChar(char16_t c, bool first) noexcept
{
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    if (first)
        return letter;
    return letter || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

// The length of the address scheme before ':' ("https" in "https://x"), or 0 for a path: a scheme
// has at least two characters, so that "C:" stays a drive.
int32_t SchemeLength(const YString& text) noexcept
{
    for (int32_t i = 0; i < text.Length(); ++i)
    {
        if (text[i] == u':')
            return i >= 2 ? i : 0;
        if (!IsSchemeChar(text[i], i == 0))
            return 0;
    }
    return 0;
}

bool IsScheme(const YString& text, int32_t length, const char* scheme) noexcept
{
    // ASCII letters only: an accented look-alike must not pass for an allowed scheme.
    if (static_cast<int32_t>(std::char_traits<char>::length(scheme)) != length)
        return false;
    for (int32_t i = 0; i < length; ++i)
    {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != static_cast<char16_t>(scheme[i]))
            return false;
    }
    return true;
}

// The file text as the failure message shows it: every '/' written as '\'.
YString Shown(const YString& file)
{
    YString shown = file;
    shown.ReplaceChar(u'/', u'\\');
    return shown;
}

[[noreturn]] void ThrowExecuteError(const YString& file, int error)
{
    YFileDetail::ThrowFileError("Could not execute file \"{0}\".", Shown(file), nullptr, error);
}

std::string Utf8(const YString& text)
{
    return YUtf8::Encode(text.ToStdU16());
}

// The system path of a framework path, or empty when it names nothing here.
std::string Native(const YString& path)
{
    std::string name;
    YVirtualDrive::ToNative(path.ToStdU16(), name);
    return name;
}

bool HasFolderPart(const YString& file) noexcept
{
    for (int32_t i = 0; i < file.Length(); ++i)
        if (file[i] == u'/' || file[i] == u'\\' || file[i] == u':')
            return true;
    return false;
}

// The handler, given one address or one system path: the opener takes no further arguments.
int Open(const std::string& target, const std::string& workingFolder, bool wait)
{
    YProcessStart start;
    start.m_program = kOpener;
    start.m_searchPath = true;
    start.m_arguments.push_back(target);
    start.m_workingFolder = workingFolder;
    start.m_wait = wait;
    return YProcessLauncher::Current().Launch(start);
}

} // namespace

// Percent-encoding of UTF-8 bytes (RFC 3986); unreserved characters and those in keep stay.
YString YFile::PercentEncode(const YString& text, const char* keep)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::string bytes = Utf8(text);
    std::string out;
    for (const char c : bytes)
    {
        const unsigned char b = static_cast<unsigned char>(c);
        const bool unreserved = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
                                b == '-' || b == '.' || b == '_' || b == '~';
        if (unreserved || (b != 0 && std::char_traits<char>::find(keep, std::char_traits<char>::length(keep), c)))
            out += c;
        else
        {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return YString(std::u16string_view(YUtf8::Decode(out)));
}
int32_t YFile::Execute(const YString& file, const YStringArray* arguments, const YString& workingFolder, bool wait,
                       bool shellOnly)
{
    const std::string folder = workingFolder.IsEmpty() ? std::string() : Native(NormalizePath(workingFolder));
    const int32_t scheme = SchemeLength(file);
    if (scheme > 0)
    {
        // Addresses go to the desktop's handler alone, and only the kinds it opens safely: never
        // started as programs, never other schemes (which could name local handlers).
        if (!IsScheme(file, scheme, "http") && !IsScheme(file, scheme, "https") && !IsScheme(file, scheme, "mailto"))
            ThrowExecuteError(file, EINVAL);
        const int result = Open(Utf8(file), folder, wait);
        if (result < 0)
            ThrowExecuteError(file, -result);
        return wait ? result : 0;
    }

    if (!shellOnly && !file.IsEmpty())
    {
        YProcessStart start;
        start.m_searchPath = !HasFolderPart(file);
        start.m_program = start.m_searchPath ? Utf8(file) : Native(file);
        if (arguments != nullptr)
            for (const YString& argument : *arguments)
                start.m_arguments.push_back(Utf8(argument));
        start.m_workingFolder = folder;
        start.m_wait = wait;
        // Only what is no program (a folder, a document, a missing file) goes on to the handler.
        if (!start.m_program.empty())
        {
            const int result = YProcessLauncher::Current().Launch(start);
            if (result >= 0)
                return result;
        }
    }

    const YString path = NormalizePath(file);
    if (path.IsEmpty() || !Exists(path))
        ThrowExecuteError(file, ENOENT);
    const int result = Open(Native(path), folder, wait);
    if (result < 0)
        ThrowExecuteError(file, -result);
    return wait ? result : 0;
}

void YFile::ExecuteWWW(const YString& address)
{
    if (address.IsEmpty())
        return;
    // An address or a document goes to the desktop's handler only: a text from a setting or a
    // description must never start a program of its name.
    YCatchAll::Run("YFile::ExecuteWWW", [&] { Execute(address, nullptr, YString(), false, true); });
}

void YFile::ExecuteMail(const YString& address, const YString& subject)
{
    // The address and the subject are encoded, so that neither can add header fields ("?cc=",
    // "&body=") of its own or break the address apart.
    YString text = YString::FromLiteral("mailto:");
    text.Append(PercentEncode(address, "@!$'*+=,"));
    if (!subject.IsEmpty())
    {
        text.Append(YString::FromLiteral("?subject="));
        text.Append(PercentEncode(subject, ""));
    }
    YCatchAll::Run("YFile::ExecuteMail", [&] { Execute(text, nullptr, YString(), false, false); });
}
