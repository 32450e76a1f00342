// Test programs that link this run on an Xvfb of their own: it is started before the first
// test, with the back end's display server and sound device on it, and stopped after the
// last.
#include "platform/game/BackEnd.h"
#include "x11/XvfbServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <memory>
#include <string>
#include <vector>

namespace {

class XvfbEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        mServer = std::make_unique<XvfbServer>();
        ASSERT_TRUE(mServer->started()) << "Xvfb did not start; is the xvfb package installed?";
        setenv("DISPLAY", mServer->display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        start_display_server();
        start_sound_device();
    }

    void TearDown() override
    {
        keepLibrariesLoaded();
        // SDL must let go of the server before it goes away.
        stop_display_server();
        mServer.reset();
    }

private:
    // SDL unloads the GL driver when it closes; what the driver never freed would then be
    // reported without the name of the library it belongs to, and could not be told from
    // our own leaks. The names are gathered first and opened after: dlopen inside
    // dl_iterate_phdr takes the loader's two locks in the order opposite to a dlclose on
    // another thread (the display thread unloads GL when its last GL window goes), and the
    // two would wait for each other for ever.
    static void keepLibrariesLoaded()
    {
        std::vector<std::string> names;
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* found) {
                if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                    static_cast<std::vector<std::string>*>(found)->emplace_back(info->dlpi_name);
                return 0;
            },
            &names);
        for (const std::string& name : names)
            dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }

    std::unique_ptr<XvfbServer> mServer;
};

::testing::Environment* const sXvfb = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

} // namespace
