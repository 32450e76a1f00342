/*
 * Forwards the back end's start and stop calls to DisplayServer.
 */
#include "platform/display/DisplayServer.h"
#include "platform/game/BackEnd.h"

status_t start_display_server()
{
    return DisplayServer::start();
}

void stop_display_server()
{
    DisplayServer::stop();
}
