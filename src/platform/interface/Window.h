#pragma once

// A top-level window: a looper that owns a tree of views. The display server (its own
// thread) keeps the window on the screen and turns the user's input into messages to it:
// key downs ("bytes", "key", "modifiers") for the focus view, the close box as a quit
// request, activation, moves and resizes, and clicks on controls. The window's thread starts
// at the first Show().

#include "platform/app/Archivable.h"
#include "platform/app/Looper.h"
#include "platform/interface/InterfaceDefs.h"
#include "platform/support/Rect.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class BMenuBar;
class BMessageFilter;
class BView;
class DisplayBridge;
class WidgetPainter;

class BWindow : public BLooper, public BArchivable
{
public:
    // frame: the content area in screen coordinates, edges inclusive, so (200, 50, 550, 400)
    // is 351 pixels square.
    BWindow(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
            uint32 workspace = B_CURRENT_WORKSPACE);
    BWindow(BRect frame, const char* title, window_type type, uint32 flags,
            uint32 workspace = B_CURRENT_WORKSPACE);
    // Rebuilds a window and its views from an archive made by Archive().
    explicit BWindow(BMessage* archive);
    ~BWindow() override;

    static BArchivable* Instantiate(BMessage* archive);
    // "class", then the frame, title, look, feel, flags, workspaces and size limits, and
    // with deep set the archives of the window's views ("_views").
    status_t Archive(BMessage* into, bool deep = true) const override;
    // B_OK when the window got its place on the screen.
    status_t InitCheck() const;

    // Show starts the window's thread the first time. Hide and Show nest: the window is on
    // screen while it has been shown as often as hidden, plus once.
    virtual void Show();
    virtual void Hide();
    bool IsHidden() const;
    void Activate(bool active = true);
    bool IsActive() const;
    // Hooks, called on the window's thread.
    virtual void WindowActivated(bool active);
    virtual void FrameMoved(BPoint newPosition);
    virtual void FrameResized(float newWidth, float newHeight);

    void MoveTo(BPoint where);
    void MoveTo(float x, float y) { MoveTo(BPoint(x, y)); }
    void MoveBy(float dx, float dy);
    void ResizeTo(float width, float height);
    void ResizeBy(float dx, float dy);
    void SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight);
    void GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight, float* maxHeight) const;

    void SetTitle(const char* title);
    // Valid until the next SetTitle.
    const char* Title() const;
    // The content area in screen coordinates; may be read from any thread.
    BRect Frame() const;
    // The content area in the window's own coordinates, from (0, 0).
    BRect Bounds() const;
    window_look Look() const { return mLook; }
    window_feel Feel() const { return mFeel; }
    uint32 Flags() const { return mFlags; }
    uint32 Workspaces() const { return mWorkspaces; }

    // The window's top-level views. AddChild takes ownership.
    void AddChild(BView* child, BView* before = nullptr);
    bool RemoveChild(BView* child);
    int32 CountChildren() const;
    BView* ChildAt(int32 index) const;
    // The first view with that name, depth first through the top-level views.
    BView* FindView(const char* name) const;
    // The view that receives key downs, or null.
    BView* CurrentFocus() const;
    // The first menu bar among the views, which receives the window's shortcuts.
    BMenuBar* KeyMenuBar() const;

    // Filters of every message the window dispatches; the window owns them.
    void AddCommonFilter(BMessageFilter* filter);
    void AddFilter(BMessageFilter* filter) { AddCommonFilter(filter); }
    bool RemoveCommonFilter(BMessageFilter* filter);

    // The close box asks QuitRequested through a quit-request message; the base agrees.
    bool QuitRequested() override;
    // Hides the window and ends it; see BLooper::Quit.
    void Quit() override;
    thread_id Run() override;
    // Routes key downs to the focus view (after the filters of the window and the view),
    // the menu shortcuts to their items, Tab to the next view that takes the focus from it,
    // and the display server's notices to their hooks.
    void DispatchMessage(BMessage* message, BHandler* handler) override;
    // Handles the move request (B_WINDOW_MOVE_TO with "data"); drops the rest.
    void MessageReceived(BMessage* message) override;

protected:
    // Called once on the window's thread when it is first shown, before other messages.
    virtual void windowShown() {}
    // The display link's name for the window; 0 when it has no place on a screen.
    uint32 nativeWindowId() const { return mNativeId; }

private:
    friend class BGLView;
    friend class BView;
    friend class DisplayBridge;

    void initialize(BRect frame, const char* title);
    void setFocus(BView* view, BView* asking);
    void viewDetached(BView* view);
    bool applyFilters(const std::vector<BMessageFilter*>& filters, BMessage* message,
                      BHandler** target);
    void dispatchKeyDown(BMessage* message);
    // Tab and Shift+Tab move the focus along the views in the tab order, while the focus is
    // on none or on one of them; true when the key did so.
    bool moveFocusByTab(BMessage* message);
    void deliverKeyDown(BMessage* message, BView* view);
    bool handleShortcut(BMessage* message);
    void handleResize(float width, float height);
    bool ownsView(const BView* view) const;
    void paintViews(WidgetPainter& painter);
    bool hasGLView() const;
    void setActiveFromDisplay(bool active);
    // The frame as the screen has it, and the size in pixels of the drawable behind it.
    void setFrameFromDisplay(BRect frame, int32 drawableWidth, int32 drawableHeight);
    void setDrawableFromDisplay(int32 drawableWidth, int32 drawableHeight);
    // The frame and its drawable's size, read together; the size is 0 by 0 until known.
    void frameAndDrawable(BRect* frame, int32* drawableWidth, int32* drawableHeight) const;

    mutable std::mutex mStateLock; // the frame, title and hidden count, read from any thread
    BRect mFrame;
    int32 mDrawableWidth = 0;
    int32 mDrawableHeight = 0;
    BRect mBoundsSeen; // the size the views were last laid out for
    std::string mTitle;
    int32 mHiddenCount = 1;
    window_look mLook = B_TITLED_WINDOW_LOOK;
    window_feel mFeel = B_NORMAL_WINDOW_FEEL;
    uint32 mFlags = 0;
    uint32 mWorkspaces = B_CURRENT_WORKSPACE;
    float mMinWidth = 0;
    float mMaxWidth = 32768;
    float mMinHeight = 0;
    float mMaxHeight = 32768;
    std::atomic<bool> mActive{false};
    bool mRunning = false;
    bool mShownOnce = false;
    uint32 mNativeId = 0;
    std::vector<BView*> mViews;
    int32 mGLViewCount = 0; // GL views draw the window themselves
    BView* mFocus = nullptr;
    std::vector<BMessageFilter*> mFilters;
};
