#pragma once
// Rendering a music loop takes a large part of a second, more than everything else a start does.
// A rendered song is kept as a file in the user's cache folder, named by a digest of everything
// the rendering reads, so a later start loads it and a changed score is rendered anew.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"

namespace engine {

class SongCache {
public:
    SongCache() = delete;

    /// `song` as RenderSong makes it: loaded from `folder` when a file for this very song is
    /// there, else rendered and written there (replacing the file whole). A file that cannot
    /// be read or written is logged and the song rendered; the result is the same clip.
    static AudioClipRef Get(const Song& song, const std::string& name, const std::string& folder);
    /// A silent loop as long as `song`, for runs that nobody hears (headless).
    static AudioClipRef Silent(const Song& song, std::string name);
    /// The digest of everything the rendering of `song` under `name` reads.
    static uint64_t Digest(const Song& song, std::string_view name);
    /// The file `Get` keeps the song in.
    static std::string FileFor(const Song& song, std::string_view name, const std::string& folder);
};

}  // namespace engine
