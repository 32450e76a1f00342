// Test programs that link this run on an Xvfb of their own: it is started before the first
// test, with the back end's display server and sound device on it, and stopped after the
// last.
#include "HangWatch.h"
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
        // The tests have run by now: a tear-down that hangs shows where, and the program
        // ends with their result. The game's own quit is checked by the program tests.
        HangWatch watch("the test environment's tear-down", std::chrono::seconds(60),
                        [] { return ::testing::UnitTest::GetInstance()->Passed() ? 0 : 1; });
#if defined(__SANITIZE_ADDRESS__)
        keepLibrariesLoaded();
#endif
        // SDL must let go of the server before it goes away.
        stop_display_server();
        mServer.reset();
    }

private:
    // SDL unloads the GL driver when it closes; what the driver never freed would then be
    // reported by the leak checker without the name of the library it belongs to, and could
    // not be told from our own leaks. The names are gathered first and opened after:
    // dlopen inside dl_iterate_phdr takes the loader's locks in the order opposite to a
    // dlopen or dlclose on another thread (SDL opens and lets go of libraries on the display
    // thread, and ThreadSanitizer's hooks on those calls walk the list too), and the two
    // would wait for each other for ever.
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
