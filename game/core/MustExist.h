#pragma once
// For a piece a part of the game cannot do its work without (a designer-set control, effect or
// transform; the level's own controller while a level runs): a missing one means the scene was
// built wrongly, a bug. The part does without it as it always did, so a player never meets a
// crash; a debug build also reports the first miss at each place, so the bug is seen instead of
// passing in silence.

#include <source_location>

namespace Orvanta {

/// Reports `what` missing at `at` as an error, once per place (debug builds only).
void ReportMissing(const char* what, const std::source_location& at);

/// True when `piece` is there; false when it is missing, which a debug build reports once.
template <typename T>
bool MustExist(const T* piece, const char* what,
               const std::source_location& at = std::source_location::current()) {
#ifndef NDEBUG
    if (!piece) {
        ReportMissing(what, at);
    }
#else
    (void)what;
    (void)at;
#endif
    return piece != nullptr;
}

}  // namespace Orvanta
