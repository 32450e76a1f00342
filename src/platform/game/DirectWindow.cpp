#include "platform/game/DirectWindow.h"

#include "platform/app/Message.h"

static ArchivableRegistration sDirectWindowRegistration("BDirectWindow",
                                                        BDirectWindow::Instantiate);

BDirectWindow::BDirectWindow(BRect frame, const char* title, window_look look, window_feel feel,
                             uint32 flags, uint32 workspace)
    : BWindow(frame, title, look, feel, flags, workspace)
{
}

BDirectWindow::BDirectWindow(BRect frame, const char* title, window_type type, uint32 flags,
                             uint32 workspace)
    : BWindow(frame, title, type, flags, workspace)
{
}

BDirectWindow::BDirectWindow(BMessage* archive) : BWindow(archive) {}

BDirectWindow::~BDirectWindow() = default;

BArchivable* BDirectWindow::Instantiate(BMessage* archive)
{
    if (!validate_instantiation(archive, "BDirectWindow"))
        return nullptr;
    return new BDirectWindow(archive);
}

void BDirectWindow::DirectConnected(direct_buffer_info*) {}

void BDirectWindow::windowShown()
{
    direct_buffer_info info;
    info.buffer_state = B_DIRECT_START;
    info.window_bounds = Frame();
    DirectConnected(&info);
}
