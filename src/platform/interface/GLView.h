#pragma once

// A view that is drawn with OpenGL (GL 2.1, compatibility profile). Each view has a GL
// context of its own, made by the display server with the window. LockGL makes it current
// on the calling thread (normally the window's), waiting while another thread has it, and
// holds a frame turn (GLLock.h) meanwhile, so that views on several threads draw side by
// side as far as the renderer allows; UnlockGL releases both. SwapBuffers takes a sole
// turn. A window with a GL view is drawn by the view alone.

#include "platform/interface/View.h"

#include <memory>

struct direct_buffer_info;

// Options of the GL view.
enum : uint32
{
    BGL_RGB = 0,
    BGL_INDEX = 1,
    BGL_SINGLE = 0,
    BGL_DOUBLE = 2,
    BGL_DIRECT = 0,
    BGL_INDIRECT = 4,
    BGL_ACCUM = 8,
    BGL_ALPHA = 0x10,
    BGL_DEPTH = 0x20,
    BGL_OVERLAY = 0x40,
    BGL_UNDERLAY = 0x80,
    BGL_STENCIL = 0x200,
};

class BGLView : public BView
{
public:
    BGLView(BRect frame, const char* name, uint32 resizingMode, uint32 flags, uint32 options);
    explicit BGLView(BMessage* archive);
    ~BGLView() override;

    static BArchivable* Instantiate(BMessage* archive);
    // The view's fields, then "_glopts".
    status_t Archive(BMessage* into, bool deep = true) const override;

    // Nest on one thread; each LockGL needs its UnlockGL.
    void LockGL();
    void UnlockGL();
    // Shows what was drawn; between LockGL and UnlockGL.
    void SwapBuffers();
    void SwapBuffers(bool vSync);
    // The drawing surface of this platform is always the window's own.
    void EnableDirectMode(bool enabled);
    virtual void DirectConnected(direct_buffer_info* info);
    uint32 Options() const { return mOptions; }
    // Whether the view has a GL context (it gets one when added to a window).
    bool HasContext() const;
    // How many pixels of its window's drawable one unit of the view's coordinates covers,
    // across and down: 1 unless the back end gives the window more pixels than its frame has
    // units, as on high-DPI screens (and 1 while the drawable is not known). A viewport is
    // the view's size times these. On the window's thread.
    void GetPixelRatio(float* across, float* down) const;

protected:
    void willAttach() override;
    void didDetach() override;

private:
    struct Surface;
    void makeContext();
    void releaseContext();

    uint32 mOptions;
    std::unique_ptr<Surface> mSurface;
};
