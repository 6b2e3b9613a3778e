#pragma once
// One copy of the game per data folder: two copies writing one preference store would each
// overwrite the other's progress with their own record. The lock is a file lock on
// "<data folder>/orvanta.lock", held until the process ends; the system drops it when the
// process dies, however it dies, so a crash never leaves the folder locked.

#include <string>

namespace engine {

class DataFolderLock {
public:
    /// Takes the lock of `folder` for the rest of the process; false, with one line naming
    /// the folder in `error`, when another process holds it or the folder cannot be used at
    /// all. In a folder we may not write, an existing lock file is still locked; without one,
    /// the lock is skipped with one warning (nothing can be saved there anyway).
    static bool Acquire(const std::string& folder, std::string& error);
};

}  // namespace engine
