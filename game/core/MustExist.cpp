#include "game/core/MustExist.h"

#include <set>
#include <string>
#include <utility>

#include "engine/platform/Log.h"

namespace Orvanta {

void ReportMissing(const char* what, const std::source_location& at) {
    // Once per place: a missing piece of something that runs every frame would drown the log.
    static std::set<std::pair<std::string, unsigned>> reported;
    if (!reported.emplace(at.file_name(), static_cast<unsigned>(at.line())).second) {
        return;
    }
    engine::Log::Error(std::string(what) + " is missing at " + at.file_name() + ":" +
                       std::to_string(at.line()) + " (" + at.function_name() +
                       "); the scene was built without it");
}

}  // namespace Orvanta
