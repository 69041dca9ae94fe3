#pragma once

namespace YSystemPathTable
{

/// Empties the table of system folders, so that the next `YFile::GetSystemPath` reads the system
/// again. The table is otherwise built once per process; tests that point the folders elsewhere
/// call this between their set-ups.
void Forget();

} // namespace YSystemPathTable
