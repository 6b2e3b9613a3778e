#include "engine/platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/platform/Log.h"

namespace engine {

bool DataFolderLock::Acquire(const std::string& folder, std::string& error) {
    const std::string path = (std::filesystem::path(folder) / "orvanta.lock").string();
    // Kept open on purpose: closing the descriptor would release the lock.
    static int held = -1;
    static bool skipped = false;
    if (held >= 0 || skipped) {
        return true;
    }
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int reason = errno;
        // A folder we cannot write still locks through a lock file that is already there: a
        // lock needs no write access to its file.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const bool unwritable =
            reason == EROFS || reason == EACCES || reason == EPERM || reason == ENOENT;
        if (fd < 0 && errno == ENOENT && unwritable) {
            // No lock file and none can be made (nor, for a folder that is missing, the folder):
            // no copy of the game can write there either, so two copies cannot overwrite each
            // other's progress.
            skipped = true;
            Log::Warning("cannot make the lock file of the data folder " + folder + " (" +
                         std::strerror(reason) + "); playing without it, with saving off");
            return true;
        }
        if (fd < 0) {
            error = "cannot lock the data folder " + folder + ": " + std::strerror(reason);
            return false;
        }
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        ::close(fd);
        error = reason == EWOULDBLOCK
                    ? "another copy of the game is using the data folder " + folder
                    : "cannot lock the data folder " + folder + ": " + std::strerror(reason);
        return false;
    }
    held = fd;
    return true;
}

}  // namespace engine
