#include "app/zuffApp.h"

#include "platform/game/BackEnd.h"

int main()
{
    start_display_server();
    start_sound_device();
    zuffApp* app = new zuffApp();
    app->Run();
    delete app;
    stop_display_server();
    return 0;
}
