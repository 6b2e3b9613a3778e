/*
 * Keeps rendered songs on disk so that a score is synthesized once and loaded afterwards. Get
 * derives a path from the digest of the score, tries Load, and on nullptr renders the song and
 * hands it to Store. The digest in the file name is the only link between a score and its file, so
 * whatever affects the sound has to reach Digest. Cache trouble detected by Load or Store costs a
 * rendering, not the song.
 */
#include "engine/audio/SongCache.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <type_traits>

#include "engine/platform/Log.h"

namespace engine {

namespace {

// Raise this whenever the synthesis itself (Synth, RenderSong, the clip conversion) changes
// what a song sounds like: the digest only sees the score, and old files would still match.
constexpr uint32_t kRenderVersion = 1;

constexpr char kMagic[8] = {'O', 'R', 'V', 'S', 'O', 'N', 'G', '1'};

class Digester {
public:
    template <typename T>
    Digester& Add(const T& value) {
        // Only scalars are hashed byte by byte; a struct could carry padding bytes of no fixed
        // value, and equal scores would then digest differently.
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) {
            // One FNV-1a step: xor the byte in, then multiply, wrapping at 64 bits. The result
            // depends on the order of the bytes, so the order of the Add calls is part of the
            // digest.
            hash_ = (hash_ ^ b) * 1099511628211ull;
        }
        return *this;
    }
    // Goes field by field for the same reason. A field added to Tone that changes the sound must
    // be added here too, or stale files will still match.
    Digester& Add(const Tone& t) {
        Add(t.wave).Add(t.frequency).Add(t.endFrequency).Add(t.hold);
        Add(t.envelope.attack).Add(t.envelope.decay).Add(t.envelope.sustain);
        Add(t.envelope.release).Add(t.gain).Add(t.pan).Add(t.vibratoRate).Add(t.vibratoDepth);
        Add(t.duty).Add(t.filter.kind).Add(t.filter.cutoff).Add(t.filter.endCutoff);
        return Add(t.filter.resonance).Add(t.seed);
    }
    uint64_t Value() const { return hash_; }

private:
    uint64_t hash_ = 14695981039346656037ull;
};

// Written to disk as it lies in memory. The reserved word fills the gap before the 8-byte count,
// making 24 bytes with no hidden padding, so 1000 samples make a file of 2024 bytes.
struct Header {
    char magic[8];
    uint32_t channels;
    uint32_t reserved;
    uint64_t samples;
};

AudioClipRef Load(const std::string& path, const std::string& name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return nullptr;  // not made yet
    }
    Header header{};
    in.read(reinterpret_cast<char*>(&header), sizeof header);
    const auto size = std::filesystem::file_size(path);
    // The sample count is compared with the real file size before it sizes the vector below, so a
    // truncated file is turned down here instead of being loaded short.
    if (!in || std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 ||
        (header.channels != 1 && header.channels != 2) ||
        size != sizeof header + header.samples * sizeof(int16_t) ||
        header.samples % header.channels != 0) {
        Log::Warning("music cache: " + path + " is not a song file; rendering the song again");
        return nullptr;
    }
    std::vector<int16_t> samples(header.samples);
    in.read(reinterpret_cast<char*>(samples.data()),
            static_cast<std::streamsize>(samples.size() * sizeof(int16_t)));
    if (!in) {
        Log::Warning("music cache: cannot read " + path + "; rendering the song again");
        return nullptr;
    }
    return std::make_shared<const AudioClip>(name, static_cast<int>(header.channels),
                                             std::move(samples));
}

// Written beside its place and renamed over it, so a start that races another, or a crash in
// the middle, never leaves half a song to be loaded.
void Store(const std::string& path, const AudioClip& clip) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        Header header{};
        std::memcpy(header.magic, kMagic, sizeof kMagic);
        header.channels = static_cast<uint32_t>(clip.Channels());
        header.samples = clip.Samples().size();
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(clip.Samples().data()),
                  static_cast<std::streamsize>(clip.Samples().size() * sizeof(int16_t)));
        // Closing flushes the last buffered bytes, so a full disk shows up in the test below and
        // the partial file is never renamed into place.
        out.close();
        if (!out) {
            Log::Warning("music cache: cannot write " + path + "; the song is rendered each start");
            std::remove(temporary.c_str());
            return;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        Log::Warning("music cache: cannot replace " + path + ": " + std::strerror(errno));
        std::remove(temporary.c_str());
    }
}

}  // namespace

uint64_t SongCache::Digest(const Song& song, std::string_view name) {
    Digester d;
    d.Add(kRenderVersion).Add(AudioClip::kSampleRate).Add(song.bpm).Add(song.beats);
    for (char c : name) {
        d.Add(c);
    }
    // Counts go in ahead of the items they count, so the same notes split differently between
    // tracks, say 1 and 2 instead of 2 and 1, feed different bytes.
    d.Add(song.tracks.size());
    for (const Track& track : song.tracks) {
        d.Add(track.instrument).Add(track.notes.size());
        for (const Note& note : track.notes) {
            d.Add(note.beat).Add(note.beats).Add(note.midiNote).Add(note.velocity);
        }
    }
    return d.Value();
}

std::string SongCache::FileFor(const Song& song, std::string_view name, const std::string& folder) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Digest(song, name)));
    return (std::filesystem::path(folder) / (std::string(name) + "-" + hex + ".song")).string();
}

AudioClipRef SongCache::Get(const Song& song, const std::string& name, const std::string& folder) {
    const std::string path = FileFor(song, name, folder);
    if (AudioClipRef cached = Load(path, name)) {
        return cached;
    }
    AudioClipRef clip = RenderSong(song, name);
    // Store reports its own failures and returns nothing; the clip just rendered is good either
    // way.
    Store(path, *clip);
    return clip;
}

// The length follows from the score alone: 32 beats at 120 bpm last 32 × 0.5 = 16 seconds.
AudioClipRef SongCache::Silent(const Song& song, std::string name) {
    // The buffer RenderSong mixes into, with nothing mixed in: the same length to the sample.
    const Synth silence(static_cast<float>(song.beats) * (60.0f / song.bpm), 2, true);
    return silence.ToClip(std::move(name));
}

}  // namespace engine
