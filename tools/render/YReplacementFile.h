#pragma once

#include "platform/files/YNativeFiles.h"

#include <cstdio>
#include <string>

/// A file the tool writes in the place of target, through the framework's one way of replacing a
/// file (`YNativeFiles::CreateReplacement`): unnamed until its commit where the file system allows
/// it, else under a temporary name of its own in the target's folder, created exclusively and never
/// through a link; with the permission bits of any file it replaces. `Commit` puts it in the
/// target's place in one step; without a commit it is removed.
class YReplacementFile
{
public:
    /// Creates the temporary file. Throws the tool's failure "cannot write \"<target>\": ...".
    explicit YReplacementFile(const std::string& target);
    /// Removes the temporary file unless it was committed; never throws.
    ~YReplacementFile();
    YReplacementFile(const YReplacementFile&) = delete;
    YReplacementFile& operator=(const YReplacementFile&) = delete;

    /// The open temporary file; null after `TakeDescriptor` or `Commit`.
    std::FILE* File() const noexcept { return m_file; }
    /// Hands the file over as a descriptor of its own (for a library that writes through one);
    /// the caller closes it before `Commit`.
    int TakeDescriptor();
    /// Closes what is still open and moves the file to the target's name (synced to the disk).
    /// Throws the tool's failure, the temporary file removed, when a write or the move failed.
    void Commit();

    /// Makes the signals that end the program (interrupt, termination, hang-up, quit) remove the
    /// temporary files of the replacements still open before the program ends by them (an
    /// unnamed file needs nothing: it goes with the program).
    static void RemoveTemporariesOnSignals();

private:
    std::string m_target;
    YNativeFiles::Replacement m_replacement;
    std::FILE* m_file = nullptr;
    bool m_committed = false;
    /// The handler's slot of the temporary name, or -1.
    int m_signalSlot = -1;
};
