#include "game/core/MustExist.h"

#include <set>
#include <string>
#include <utility>

#include "engine/platform/Log.h"

namespace Orvanta {

void ReportMissing(const char* what, const char* file, int line, const char* function) {
    // Once per place: a missing piece of something that runs every frame would drown the log.
    static std::set<std::pair<std::string, int>> reported;
    if (!reported.emplace(file, line).second) {
        return;
    }
    engine::Log::Error(std::string(what) + " is missing at " + file + ":" + std::to_string(line) +
                       " (" + function + "); the scene was built without it");
}

}  // namespace Orvanta
