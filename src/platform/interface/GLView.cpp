#include "platform/interface/GLView.h"

#include "platform/app/Message.h"
#include "platform/interface/DisplayLink.h"
#include "platform/interface/GLLock.h"
#include "platform/interface/WidgetLock.h"
#include "platform/interface/Window.h"

#include <mutex>

static ArchivableRegistration sGLViewRegistration("BGLView", BGLView::Instantiate);

struct BGLView::Surface
{
    std::recursive_mutex lock; // held from LockGL to UnlockGL
    int depth = 0;
    GLSurfaceHandle handle;
};

BGLView::BGLView(BRect frame, const char* name, uint32 resizingMode, uint32 flags, uint32 options)
    : BView(frame, name, resizingMode, flags), mOptions(options), mSurface(new Surface)
{
}

BGLView::BGLView(BMessage* archive)
    : BView(archive), mOptions(BGL_RGB | BGL_DOUBLE | BGL_DEPTH), mSurface(new Surface)
{
    // An archive without the field keeps the defaults set above, 0x22: double buffering and depth.
    int32 options = 0;
    if (archive != nullptr && archive->FindInt32("_glopts", &options) == B_OK)
        mOptions = static_cast<uint32>(options);
}

BGLView::~BGLView()
{
    // Done here because virtual calls still reach this class's didDetach; in BView's destructor
    // they no longer would.
    RemoveSelf();
    releaseContext();
}

BArchivable* BGLView::Instantiate(BMessage* archive)
{
    if (!validate_instantiation(archive, "BGLView"))
        return nullptr;
    return new BGLView(archive);
}

status_t BGLView::Archive(BMessage* into, bool deep) const
{
    status_t status = BView::Archive(into, deep);
    if (status != B_OK)
        return status;
    into->AddInt32("_glopts", static_cast<int32>(mOptions));
    return B_OK;
}

void BGLView::willAttach()
{
    {
        // The inner scope drops the widget lock before makeContext takes the surface lock and
        // calls the display link.
        WidgetGuard guard(widget_lock());
        Window()->mGLViewCount++;
    }
    makeContext();
}

void BGLView::didDetach()
{
    releaseContext();
    WidgetGuard guard(widget_lock());
    Window()->mGLViewCount--;
}

void BGLView::makeContext()
{
    std::lock_guard<std::recursive_mutex> guard(mSurface->lock);
    // A repeated call keeps the existing context. Without a window or its native id the handle
    // stays empty, and LockGL tries again.
    if (mSurface->handle.context != nullptr || Window() == nullptr || Window()->mNativeId == 0)
        return;
    mSurface->handle = display_link().createGLContext(Window()->mNativeId);
}

void BGLView::releaseContext()
{
    std::lock_guard<std::recursive_mutex> guard(mSurface->lock);
    if (mSurface->handle.context == nullptr)
        return;
    if (mSurface->depth > 0) {
        display_link().makeCurrent(GLSurfaceHandle());
        mSurface->depth = 0;
        gl_unlock_frame();
    }
    display_link().deleteGLContext(mSurface->handle);
    mSurface->handle = GLSurfaceHandle();
}

bool BGLView::HasContext() const
{
    std::lock_guard<std::recursive_mutex> guard(mSurface->lock);
    return mSurface->handle.context != nullptr;
}

void BGLView::GetPixelRatio(float* across, float* down) const
{
    *across = 1;
    *down = 1;
    BWindow* window = Window();
    if (window == nullptr)
        return;
    BRect frame;
    int32 width = 0;
    int32 height = 0;
    window->frameAndDrawable(&frame, &width, &height);
    const float unitsAcross = frame.Width() + 1;
    const float unitsDown = frame.Height() + 1;
    if (width <= 0 || height <= 0 || unitsAcross <= 0 || unitsDown <= 0)
        return;
    *across = static_cast<float>(width) / unitsAcross;
    *down = static_cast<float>(height) / unitsDown;
}

void BGLView::LockGL()
{
    mSurface->lock.lock();
    if (mSurface->depth++ > 0)
        return;
    // The display thread makes the context in a sole turn, so it is asked before.
    if (mSurface->handle.context == nullptr)
        makeContext();
    gl_lock_frame();
    if (mSurface->handle.context != nullptr)
        display_link().makeCurrent(mSurface->handle);
}

void BGLView::UnlockGL()
{
    if (mSurface->depth == 0)
        return;
    // Released at the outermost unlock, so that another thread may take the context.
    if (--mSurface->depth == 0) {
        if (mSurface->handle.context != nullptr)
            display_link().makeCurrent(GLSurfaceHandle());
        gl_unlock_frame();
    }
    mSurface->lock.unlock();
}

void BGLView::SwapBuffers()
{
    // Inside a caller's own LockGL this only takes the depth from 1 to 2 and back, so the context
    // stays current afterwards.
    LockGL();
    if (mSurface->handle.context != nullptr)
        display_link().swapBuffers(mSurface->handle);
    UnlockGL();
}

void BGLView::SwapBuffers(bool)
{
    SwapBuffers();
}

void BGLView::EnableDirectMode(bool) {}

void BGLView::DirectConnected(direct_buffer_info*) {}
