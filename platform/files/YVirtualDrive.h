#pragma once

#include <string>
#include <string_view>

/// The one place where the framework's paths meet the system's: the system's file tree is shown as
/// one drive, "C:", whose root is a folder of the system ("/" unless set otherwise, so that tests
/// can point the drive at a scratch folder). "C:/home/ana/x.preset" reaches the system as
/// "<root>/home/ana/x.preset". Names are UTF-8 on disk; bytes that are not valid UTF-8 round-trip
/// (see `YUtf8`).
namespace YVirtualDrive
{

/// Makes the system folder osFolder (absolute, UTF-8 bytes) the root of "C:"; "/" restores the
/// whole file system. Thread-safe, though meant to be set before files are used.
void SetRoot(std::string_view osFolder);

/// The system folder that "C:" stands for, without a trailing '/' ("/" for the file system's root).
std::string GetRoot();

/// The system name of a framework path, in out. Either separator is accepted. "C:" (either case)
/// followed by '/' or nothing is the drive's root; a path that begins with one separator lies on
/// that drive too; "C:name" and paths without a drive are relative to the current folder. False,
/// with out empty, when the path names nothing this system has: the empty path (the top of the
/// file system), another drive, or a network path "//server/share".
bool ToNative(std::u16string_view path, std::string& out);

/// The framework path of an absolute system name: "C:" followed by its part below the root
/// ("C:/" for the root itself). Names outside the root read as if the root were "/".
std::u16string FromNative(std::string_view name);

/// True when letter names a drive of this system: 'C' or 'c'.
bool IsDrive(char16_t letter) noexcept;

} // namespace YVirtualDrive
