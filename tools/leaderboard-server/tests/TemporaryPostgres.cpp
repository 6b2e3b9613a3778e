#include "TemporaryPostgres.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace orvanta_board_test {

namespace {
constexpr const char* kBin = "/usr/lib/postgresql/15/bin";
}

int FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

TemporaryPostgres::TemporaryPostgres() : bin_(kBin) {
    if (!std::filesystem::exists(bin_ + "/initdb") || !std::filesystem::exists(bin_ + "/pg_ctl")) {
        skipReason_ =
            "PostgreSQL is not installed (no " + bin_ + "/initdb); scripts/setup installs it";
        return;
    }
    char pattern[] = "/tmp/orvanta-pg-XXXXXX";
    if (!mkdtemp(pattern)) {
        skipReason_ = "cannot make a temporary folder";
        return;
    }
    dir_ = pattern;
    if (geteuid() == 0) {
        if (!std::filesystem::exists("/usr/bin/setpriv") ||
            std::system(("chown nobody:nogroup " + dir_.string()).c_str()) != 0) {
            skipReason_ = "running as root, and PostgreSQL cannot be run as the user nobody";
            return;
        }
        asUser_ = "/usr/bin/setpriv --reuid=nobody --regid=nogroup --clear-groups ";
    }
    port_ = FreeLoopbackPort();
    if (!Run(bin_ + "/initdb -D " + dir_.string() + "/data -U board --auth=trust -E UTF8" +
             " --locale=C >" + dir_.string() + "/initdb.log 2>&1") ||
        !Start()) {
        skipReason_ = "the test's PostgreSQL did not start (see " + dir_.string() + ")";
    }
}

TemporaryPostgres::~TemporaryPostgres() {
    if (running_) {
        Run(bin_ + "/pg_ctl -D " + dir_.string() + "/data -w -m immediate stop >/dev/null 2>&1");
    }
    if (!dir_.empty() && skipReason_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
}

std::string TemporaryPostgres::Address() const {
    return "postgresql://board@127.0.0.1:" + std::to_string(port_) + "/postgres";
}

bool TemporaryPostgres::Run(const std::string& command) const {
    return std::system((asUser_ + command).c_str()) == 0;
}

bool TemporaryPostgres::Stop() {
    running_ = !Run(bin_ + "/pg_ctl -D " + dir_.string() + "/data -w -m fast stop >/dev/null");
    return !running_;
}

bool TemporaryPostgres::Start() {
    running_ =
        Run(bin_ + "/pg_ctl -D " + dir_.string() + "/data -l " + dir_.string() +
            "/server.log -w -t 60 -o \"-p " + std::to_string(port_) + " -k " + dir_.string() +
            " -c listen_addresses=127.0.0.1 -c max_connections=200\"" + " start >/dev/null");
    return running_;
}

}  // namespace orvanta_board_test
