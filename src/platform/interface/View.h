#pragma once

// A rectangle of a window: the node of a window's view tree. Views are owned by their parent
// (or their window); deleting a view deletes its children. A view's state is touched on its
// window's thread with the window locked; what the display server draws of it is kept
// behind the display server's small widget lock, so drawing never waits on the window.

#include "platform/app/Archivable.h"
#include "platform/app/Handler.h"
#include "platform/interface/InterfaceDefs.h"
#include "platform/support/Rect.h"

#include <vector>

class BMessage;
class BMessageFilter;
class BWindow;
class WidgetPainter;

class BView : public BHandler, public BArchivable
{
public:
    BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
    // Rebuilds a view and its children ("_views") from an archive.
    explicit BView(BMessage* archive);
    // Removes the view from its parent first, then deletes its children.
    ~BView() override;

    static BArchivable* Instantiate(BMessage* archive);
    // Adds "class", the view's frame, name, resizing mode, flags and colour, and with deep
    // set the archives of its children.
    status_t Archive(BMessage* into, bool deep = true) const override;

    // Hooks, called on the window's thread (or on the thread building the window).
    virtual void AttachedToWindow();
    virtual void DetachedFromWindow();
    virtual void KeyDown(const char* bytes, int32 numBytes);
    virtual void FrameResized(float width, float height);
    virtual void FrameMoved(BPoint parentPoint);
    virtual void MakeFocus(bool focus = true);
    void MessageReceived(BMessage* message) override;

    bool IsFocus() const;
    BWindow* Window() const { return mWindow; }
    BView* Parent() const { return mParent; }

    // Bounds: the view in its own coordinates, from (0, 0). Frame: in the parent's.
    BRect Bounds() const;
    BRect Frame() const;
    void MoveTo(BPoint where);
    void MoveTo(float x, float y) { MoveTo(BPoint(x, y)); }
    void MoveBy(float dx, float dy);
    void ResizeTo(float width, float height);
    void ResizeBy(float dx, float dy);
    // The frame in the window's coordinates.
    BRect FrameInWindow() const;

    uint32 ResizingMode() const { return mResizingMode; }
    void SetResizingMode(uint32 mode) { mResizingMode = mode; }
    uint32 Flags() const { return mFlags; }
    void SetFlags(uint32 flags) { mFlags = flags; }

    void SetViewColor(rgb_color color);
    void SetViewColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255)
    {
        SetViewColor(make_color(red, green, blue, alpha));
    }
    rgb_color ViewColor() const;
    // The size of the view's text in points; 12 unless set.
    void SetFontSize(float points);
    float FontSize() const;

    // Children, in the order added. AddChild takes ownership; RemoveChild gives it back.
    void AddChild(BView* child, BView* before = nullptr);
    bool RemoveChild(BView* child);
    bool RemoveSelf();
    int32 CountChildren() const;
    BView* ChildAt(int32 index) const;
    // This view or the first descendant with that name, depth first.
    BView* FindView(const char* name) const;

    // Filters of the messages dispatched to this view; the view owns them.
    void AddFilter(BMessageFilter* filter);
    bool RemoveFilter(BMessageFilter* filter);
    const std::vector<BMessageFilter*>& FilterList() const { return mFilters; }

protected:
    // Draws the view with the display server's painter, on the display server's thread
    // with the widget lock held; frame is the view's frame in window coordinates. Plain
    // views fill themselves with their colour when one was set.
    virtual void paint(WidgetPainter& painter, const BRect& frame);
    // Called before AttachedToWindow, once the view has a window.
    virtual void willAttach() {}
    // Called after DetachedFromWindow, while the view still knows its window.
    virtual void didDetach() {}
    // Whether Tab and Shift+Tab bring the view the keyboard focus. Only the controls made to
    // be worked from the keyboard ask for it (the check box, the slider): a window whose
    // views take every key as one of their own, as a key capture does, keeps its Tab.
    virtual bool inTabOrder() const { return false; }

private:
    friend class BWindow;
    friend class WidgetPainter;

    void attachTo(BWindow* window);
    void detachFromWindow();
    void paintTree(WidgetPainter& painter, BPoint origin);
    void followParentResize(float dx, float dy);
    void resizeAndNotify(float dx, float dy);
    bool containsView(const BView* view) const;

    BRect mFrame;
    uint32 mResizingMode;
    uint32 mFlags;
    rgb_color mViewColor = make_color(255, 255, 255);
    bool mHasViewColor = false;
    float mFontSize = 12;
    BView* mParent = nullptr;
    BWindow* mWindow = nullptr;
    std::vector<BView*> mChildren;
    std::vector<BMessageFilter*> mFilters;
};
