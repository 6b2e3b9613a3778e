#pragma once
// What every fuzz target shares: the logs silenced (a reader may log once per input, and a
// million lines would only slow the run), and the input as text.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/platform/Log.h"

namespace orvanta_fuzz {

inline std::string_view Text(const uint8_t* data, std::size_t size) {
    static const bool silenced = [] {
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)silenced;
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace orvanta_fuzz
