// The command line: the input's lines are the arguments; every list runs, asks for help or is
// refused with one line.

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/CommandLine.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = orvanta_fuzz::Text(data, size);
    std::vector<std::string> args;
    while (!text.empty()) {
        const auto end = text.find('\n');
        args.emplace_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    engine::AppOptions options;
    std::string error;
    const engine::ParseResult result = engine::ParseCommandLine(args, options, error);
    if (result == engine::ParseResult::Error &&
        (error.empty() || error.find('\n') != std::string::npos)) {
        std::abort();
    }
    return 0;
}
