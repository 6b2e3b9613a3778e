/*
 * Takes an exclusive flock on a file in the data folder and keeps its descriptor in a static, so
 * the lock lasts as long as the process.
 */
#include "engine/platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

bool DataFolderLock::Acquire(const std::string& folder, std::string& error) {
    const std::string path = (std::filesystem::path(folder) / "orvanta.lock").string();
    // Kept open on purpose: closing the descriptor would release the lock.
    static int held = -1;
    // A second open of the same file would be refused by our own flock.
    if (held >= 0) {
        return true;
    }
    // O_CLOEXEC keeps programs we start from inheriting the descriptor, and with it the lock.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot lock the data folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, as close may overwrite errno.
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
