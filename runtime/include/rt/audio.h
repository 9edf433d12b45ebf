// Sound interfaces: one wave sound at a time, and a MIDI device driven by
// the commands "open", "play" and "close" with a done event.
#pragma once
#include <functional>
#include <string>

namespace rt {

enum SoundFlag : int { SND_SYNC = 0, SND_ASYNC = 1 };

class WavePlayer {
public:
    virtual ~WavePlayer() = default;
    // `path` is an asset path ("kiv\y.wav"). SND_SYNC returns when the sound
    // has ended, SND_ASYNC at once. A new sound ends the one still playing.
    // A file that cannot be found or read plays the default sound instead.
    virtual void play(const std::string& path, int flags) = 0;
};

class MidiDevice {
public:
    virtual ~MidiDevice() = default;
    // Each command returns at once; nothing is reported back.
    virtual void open(const std::string& path) = 0;
    virtual void play() = 0;
    virtual void close() = 0;
    // Set by the owner: called on the audio side when the open piece has
    // played to its end (not on close). The App turns it into a UI event.
    std::function<void()> notify_done;
};

}  // namespace rt
