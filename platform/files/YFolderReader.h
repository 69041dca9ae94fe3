#pragma once

#include <string>
#include <string_view>

/// Reads the entries of one system folder, named by a framework path (see `YVirtualDrive`), one
/// at a time in the order the system gives them. "." and ".." are passed on like any other name;
/// the caller decides what to skip. Owned and used by one thread.
class YFolderReader
{
public:
    /// One entry of the folder.
    struct Entry
    {
        std::u16string m_name; ///< the entry's name (UTF-16; bytes that are not UTF-8 round-trip)
        bool m_folder = false; ///< a folder, or a symbolic link that points at a folder
        bool m_link = false;   ///< the entry itself is a symbolic link
    };

    YFolderReader() noexcept = default;
    /// Closes the folder.
    ~YFolderReader();
    YFolderReader(const YFolderReader&) = delete;
    YFolderReader& operator=(const YFolderReader&) = delete;

    /// Opens the folder at path for reading; 0 or the system's error number (ENOENT for a path that
    /// names nothing on this system). A folder already open is closed first.
    int Open(std::u16string_view path);
    /// The next entry into entry; false, with the folder closed, when there is none.
    bool Next(Entry& entry);
    /// Closes the folder; reading then gives nothing.
    void Close() noexcept;
    /// True while a folder is open.
    bool IsOpen() const noexcept { return m_folder != nullptr; }

private:
    void* m_folder = nullptr; // the system's DIR handle
};
