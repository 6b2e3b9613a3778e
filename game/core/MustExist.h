#pragma once
// For a piece a part of the game cannot do its work without (a designer-set control, effect or
// transform; the level's own controller while a level runs): a missing one means the scene was
// built wrongly, a bug. The part does without it as it always did, so a player never meets a
// crash; a debug build also reports the first miss at each place, so the bug is seen instead of
// passing in silence.

namespace Orvanta {

/// Reports `what` missing at `file`:`line` (in `function`) as an error, once per place.
void ReportMissing(const char* what, const char* file, int line, const char* function);

/// True when `piece` is there; false when it is missing, which a debug build reports once. The
/// place is the caller's (the compiler's builtins stand in for std::source_location, which the
/// browser build's library lacks).
template <typename T>
bool MustExist(const T* piece, const char* what, const char* file = __builtin_FILE(),
               int line = __builtin_LINE(), const char* function = __builtin_FUNCTION()) {
#ifndef NDEBUG
    if (!piece) {
        ReportMissing(what, file, line, function);
    }
#else
    (void)what;
    (void)file;
    (void)line;
    (void)function;
#endif
    return piece != nullptr;
}

}  // namespace Orvanta
