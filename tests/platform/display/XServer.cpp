#include "XServer.h"

#include "platform/game/BackEnd.h"
#include "x11/XConnection.h"
#include "x11/Xdotool.h"
#include "x11/XvfbServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <memory>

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
    // our own leaks.
    static void keepLibrariesLoaded()
    {
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void*) {
                if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                    dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
                return 0;
            },
            nullptr);
    }

    std::unique_ptr<XvfbServer> mServer;
};

::testing::Environment* const sXvfb = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

} // namespace

namespace xserver {

bool findWindowFrame(const std::string& title, BRect* frame)
{
    ScreenWindow window = XConnection().findMapped(title);
    if (window.id == 0)
        return false;
    frame->Set(window.frame.left, window.frame.top, window.frame.right, window.frame.bottom);
    return true;
}

bool clickCloseBox(const std::string& title)
{
    XConnection connection;
    ScreenWindow window = connection.findMapped(title);
    return window.id != 0 && connection.requestClose(window.id);
}

bool xdotool(const std::string& arguments)
{
    return runXdotool(std::string(), arguments);
}

} // namespace xserver
