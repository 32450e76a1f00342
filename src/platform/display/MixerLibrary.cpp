#include "platform/display/MixerLibrary.h"

#include <cstdio>
#include <dlfcn.h>

namespace {

const char* const kLibraryName = "libSDL2_mixer-2.0.so.0";

// The function type comes from the member passed in, which the mixer's header declares, so the
// cast follows that header's signature.
template <typename Function> bool find(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

bool findAll(void* library, MixerLibrary& mixer)
{
    return find(library, "Mix_OpenAudio", mixer.openAudio) &&
           find(library, "Mix_CloseAudio", mixer.closeAudio) &&
           find(library, "Mix_AllocateChannels", mixer.allocateChannels) &&
           find(library, "Mix_LoadWAV_RW", mixer.loadWAV) &&
           find(library, "Mix_FreeChunk", mixer.freeChunk) &&
           find(library, "Mix_GroupAvailable", mixer.groupAvailable) &&
           find(library, "Mix_PlayChannelTimed", mixer.playChannel) &&
           find(library, "Mix_Playing", mixer.playing) &&
           find(library, "Mix_GetChunk", mixer.getChunk) &&
           find(library, "Mix_HaltChannel", mixer.haltChannel) &&
           find(library, "Mix_Volume", mixer.volume);
}

const MixerLibrary* load()
{
    // Local, so that its dependencies' symbols do not join the program's own scope. It
    // stays loaded: its audio thread may outlive any point where it could be let go.
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (library == nullptr) {
        std::fprintf(stderr, "quellorbs: no sound: %s\n", dlerror());
        return nullptr;
    }
    // Static, as the pointer returned must stay good for the rest of the process.
    static MixerLibrary mixer;
    if (!findAll(library, mixer)) {
        std::fprintf(stderr, "quellorbs: no sound: %s lacks a function it should have\n",
                     kLibraryName);
        return nullptr;
    }
    return &mixer;
}

} // namespace

const MixerLibrary* open_mixer_library()
{
    // C++ runs this initialiser once even when several threads arrive together. A failure is kept
    // too, so later calls return null without another attempt.
    static const MixerLibrary* const sMixer = load();
    return sMixer;
}
