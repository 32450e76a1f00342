#pragma once

// SDL_mixer, opened the first time a sound device is wanted rather than when the program
// loads. Its decoders bring some forty libraries (synthesisers, GLib, audio servers); loaded
// at start they would cost every start several milliseconds before main, and widen the
// symbol scope that the GL driver is then linked against.

#include <SDL_mixer.h>

struct MixerLibrary
{
    decltype(&Mix_OpenAudio) openAudio = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&Mix_LoadWAV_RW) loadWAV = nullptr;
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
    decltype(&Mix_GroupAvailable) groupAvailable = nullptr;
    decltype(&Mix_PlayChannelTimed) playChannel = nullptr;
    decltype(&Mix_Playing) playing = nullptr;
    decltype(&Mix_GetChunk) getChunk = nullptr;
    decltype(&Mix_HaltChannel) haltChannel = nullptr;
    decltype(&Mix_Volume) volume = nullptr;
};

// The library's functions, or null (with one line on standard error) when it cannot be
// opened or lacks one of them. Opened once a process, by the first thread that asks.
const MixerLibrary* open_mixer_library();
