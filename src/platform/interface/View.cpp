/*
 * Keeps the tree of views, their frames and their tie to a window. Adding a view to an attached
 * parent runs attachTo() down its subtree, and removing it runs detachFromWindow() from the leaves
 * up, so hooks see a valid window both times. Size changes pass from parent to child as
 * differences, which each child applies by its resizing mode. Frames and child lists change under
 * the widget lock, because the display server walks them in paintTree(); hooks are called after
 * that lock is released.
 */
#include "platform/interface/View.h"

#include "platform/app/Message.h"
#include "platform/app/MessageFilter.h"
#include "platform/interface/WidgetLock.h"
#include "platform/interface/WidgetPainter.h"
#include "platform/interface/Window.h"

#include <algorithm>
#include <cstring>

static ArchivableRegistration sViewRegistration("BView", BView::Instantiate);

BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : BHandler(name), mFrame(frame), mResizingMode(resizingMode), mFlags(flags)
{
}

BView::BView(BMessage* archive)
    : BHandler(nullptr), BArchivable(archive), mResizingMode(B_FOLLOW_LEFT | B_FOLLOW_TOP),
      mFlags(0)
{
    // A field the archive lacks keeps the default set above or in the class.
    if (archive == nullptr)
        return;
    const char* name = nullptr;
    if (archive->FindString("_name", &name) == B_OK)
        SetName(name);
    archive->FindRect("_frame", &mFrame);
    int32 value = 0;
    if (archive->FindInt32("_resize_mode", &value) == B_OK)
        mResizingMode = static_cast<uint32>(value);
    if (archive->FindInt32("_flags", &value) == B_OK)
        mFlags = static_cast<uint32>(value);
    if (archive->FindInt32("_viewcolor", &value) == B_OK) {
        mViewColor = unpack_color(value);
        mHasViewColor = true;
    }
    archive->FindFloat("_fsize", &mFontSize);
    BMessage childArchive;
    for (int32 i = 0; archive->FindMessage("_views", i, &childArchive) == B_OK; i++) {
        // The archive names the class to build. An object that is not a view has no place in the
        // tree and is deleted here, as nothing else would own it. No window is known yet, so the
        // children are attached later, along with this view.
        BArchivable* object = instantiate_object(&childArchive);
        BView* child = dynamic_cast<BView*>(object);
        if (child != nullptr)
            AddChild(child);
        else
            delete object;
    }
}

BView::~BView()
{
    // Goes first, so that the window and the parent drop their pointers before anything is torn
    // down.
    RemoveSelf();
    std::vector<BView*> children;
    {
        WidgetGuard guard(widget_lock());
        // The children are taken out of the list and lose their parent before they are deleted.
        // Each child's destructor calls RemoveSelf(), which would otherwise erase from the list
        // being walked.
        children.swap(mChildren);
        for (BView* child : children)
            child->mParent = nullptr;
    }
    for (BView* child : children)
        delete child;
    for (BMessageFilter* filter : mFilters)
        delete filter;
}

BArchivable* BView::Instantiate(BMessage* archive)
{
    if (!validate_instantiation(archive, "BView"))
        return nullptr;
    return new BView(archive);
}

status_t BView::Archive(BMessage* into, bool deep) const
{
    status_t status = BArchivable::Archive(into, deep);
    if (status != B_OK)
        return status;
    into->AddString("_name", Name());
    into->AddRect("_frame", Frame());
    into->AddInt32("_resize_mode", static_cast<int32>(mResizingMode));
    into->AddInt32("_flags", static_cast<int32>(mFlags));
    // Written only when a colour was set, so that a rebuilt view without one still leaves its
    // background unfilled.
    if (mHasViewColor)
        into->AddInt32("_viewcolor", pack_color(ViewColor()));
    into->AddFloat("_fsize", FontSize());
    if (deep) {
        for (int32 i = 0; i < CountChildren(); i++) {
            BMessage childArchive;
            // A child that fails to archive is left out, and the rest are still written.
            if (ChildAt(i)->Archive(&childArchive, true) == B_OK)
                into->AddMessage("_views", &childArchive);
        }
    }
    return B_OK;
}

void BView::AttachedToWindow() {}

void BView::DetachedFromWindow() {}

void BView::KeyDown(const char*, int32) {}

void BView::FrameResized(float, float) {}

void BView::FrameMoved(BPoint) {}

void BView::MakeFocus(bool focus)
{
    // Passes itself as the asking view, so that giving up the focus has no effect when another
    // view holds it by then.
    if (mWindow != nullptr)
        mWindow->setFocus(focus ? this : nullptr, this);
}

bool BView::IsFocus() const
{
    return mWindow != nullptr && mWindow->CurrentFocus() == this;
}

void BView::MessageReceived(BMessage* message)
{
    BHandler::MessageReceived(message);
}

BRect BView::Bounds() const
{
    BRect frame = Frame();
    return BRect(0, 0, frame.Width(), frame.Height());
}

BRect BView::Frame() const
{
    WidgetGuard guard(widget_lock());
    return mFrame;
}

void BView::MoveTo(BPoint where)
{
    BRect frame = Frame();
    MoveBy(where.x - frame.left, where.y - frame.top);
}

void BView::MoveBy(float dx, float dy)
{
    if (dx == 0 && dy == 0)
        return;
    BPoint where;
    {
        WidgetGuard guard(widget_lock());
        mFrame.OffsetBy(dx, dy);
        where = mFrame.LeftTop();
    }
    widgets_changed();
    if (mWindow != nullptr && (mFlags & B_FRAME_EVENTS) != 0)
        FrameMoved(where);
}

void BView::ResizeTo(float width, float height)
{
    BRect frame = Frame();
    // Turned into a difference because the children follow by the change in size, not by the size
    // itself.
    ResizeBy(width - frame.Width(), height - frame.Height());
}

void BView::ResizeBy(float dx, float dy)
{
    if (dx == 0 && dy == 0)
        return;
    resizeAndNotify(dx, dy);
}

void BView::resizeAndNotify(float dx, float dy)
{
    {
        WidgetGuard guard(widget_lock());
        mFrame.right += dx;
        mFrame.bottom += dy;
    }
    widgets_changed();
    // The children are resized before this view's own hook, so FrameResized() finds them already
    // in their new places. Each child that changes size does the same for its own children.
    for (int32 i = 0; i < CountChildren(); i++)
        ChildAt(i)->followParentResize(dx, dy);
    if (mWindow != nullptr && (mFlags & B_FRAME_EVENTS) != 0) {
        BRect bounds = Bounds();
        FrameResized(bounds.Width(), bounds.Height());
    }
}

// Moves the edges that keep their distance to the parent's right or bottom edge (or to its
// centre) by the parent's change of size.
void BView::followParentResize(float dx, float dy)
{
    // Tells how far one edge moves: by the whole change if it follows the parent's far edge, by
    // half if it follows the centre, and not at all if it follows the near edge.
    auto shift = [](uint32 rule, float delta, uint32 farRule) {
        if (rule == farRule)
            return delta;
        if (rule == kFollowRuleCenter)
            return delta / 2;
        return 0.0f;
    };
    // The mode packs one rule for each edge into four bits: top in bits 12 to 15, left in 8 to 11,
    // bottom in 4 to 7 and right in 0 to 3.
    uint32 mode = mResizingMode;
    float left = shift((mode >> 8) & 0xf, dx, kFollowRuleRight);
    float right = shift(mode & 0xf, dx, kFollowRuleRight);
    float top = shift((mode >> 12) & 0xf, dy, kFollowRuleBottom);
    float bottom = shift((mode >> 4) & 0xf, dy, kFollowRuleBottom);
    // Moving shifts both edges, so the size then changes only by the difference between them. If
    // the parent grows by 10, a child following left and right has shifts 0 and 10 and widens by
    // 10; one following the right edge with both has 10 and 10 and only moves.
    if (left != 0 || top != 0)
        MoveBy(left, top);
    float growX = right - left;
    float growY = bottom - top;
    if (growX != 0 || growY != 0)
        resizeAndNotify(growX, growY);
}

BRect BView::FrameInWindow() const
{
    // Held for the whole walk, so that the frames added up belong to the same moment. The walk
    // ends at a top-level view, whose frame is already in window coordinates.
    WidgetGuard guard(widget_lock());
    BRect frame = mFrame;
    for (BView* parent = mParent; parent != nullptr; parent = parent->mParent)
        frame.OffsetBy(parent->mFrame.left, parent->mFrame.top);
    return frame;
}

void BView::SetViewColor(rgb_color color)
{
    {
        WidgetGuard guard(widget_lock());
        mViewColor = color;
        mHasViewColor = true;
    }
    widgets_changed();
}

rgb_color BView::ViewColor() const
{
    WidgetGuard guard(widget_lock());
    return mViewColor;
}

void BView::SetFontSize(float points)
{
    {
        WidgetGuard guard(widget_lock());
        mFontSize = points;
    }
    widgets_changed();
}

float BView::FontSize() const
{
    WidgetGuard guard(widget_lock());
    return mFontSize;
}

void BView::AddChild(BView* child, BView* before)
{
    // A view has one owner at most, so one that is still in a tree or window is refused and must
    // be removed first.
    if (child == nullptr || child == this || child->mParent != nullptr || child->mWindow != nullptr)
        return;
    {
        WidgetGuard guard(widget_lock());
        // When before is null or not a child of this view, the search ends at end() and the child
        // is added last.
        auto at = std::find(mChildren.begin(), mChildren.end(), before);
        mChildren.insert(at, child);
        child->mParent = this;
    }
    widgets_changed();
    // Done after the lock is released, because attaching calls hooks that may take time or call
    // back into the tree.
    if (mWindow != nullptr)
        child->attachTo(mWindow);
}

bool BView::RemoveChild(BView* child)
{
    if (child == nullptr || child->mParent != this)
        return false;
    return child->RemoveSelf();
}

bool BView::RemoveSelf()
{
    // Detaching comes first, while the parent links are intact. A top-level view has no parent,
    // and leaves its window's list during this step.
    if (mWindow != nullptr)
        detachFromWindow();
    WidgetGuard guard(widget_lock());
    if (mParent != nullptr) {
        auto& siblings = mParent->mChildren;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        mParent = nullptr;
        widgets_changed();
        return true;
    }
    return false;
}

int32 BView::CountChildren() const
{
    WidgetGuard guard(widget_lock());
    return static_cast<int32>(mChildren.size());
}

BView* BView::ChildAt(int32 index) const
{
    WidgetGuard guard(widget_lock());
    if (index < 0 || index >= static_cast<int32>(mChildren.size()))
        return nullptr;
    return mChildren[index];
}

BView* BView::FindView(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    if (std::strcmp(Name(), name) == 0)
        return const_cast<BView*>(this);
    for (int32 i = 0; i < CountChildren(); i++) {
        if (BView* found = ChildAt(i)->FindView(name))
            return found;
    }
    return nullptr;
}

bool BView::containsView(const BView* view) const
{
    // Compares addresses and does not read through the given pointer, so the window can ask about
    // a view that may have been deleted since.
    if (view == this)
        return true;
    for (int32 i = 0; i < CountChildren(); i++) {
        if (ChildAt(i)->containsView(view))
            return true;
    }
    return false;
}

void BView::AddFilter(BMessageFilter* filter)
{
    if (filter == nullptr)
        return;
    // The filter now belongs to this view, which deletes it in its destructor. RemoveFilter()
    // hands it back to the caller.
    filter->SetOwner(this);
    mFilters.push_back(filter);
}

bool BView::RemoveFilter(BMessageFilter* filter)
{
    auto at = std::find(mFilters.begin(), mFilters.end(), filter);
    if (at == mFilters.end())
        return false;
    mFilters.erase(at);
    filter->SetOwner(nullptr);
    return true;
}

void BView::paint(WidgetPainter& painter, const BRect& frame)
{
    if (mHasViewColor)
        painter.fill(frame, mViewColor);
}

void BView::paintTree(WidgetPainter& painter, BPoint origin)
{
    // Reads mFrame and mChildren directly, relying on the display server to hold the widget lock.
    // The origin is the parent's top-left corner in the window. A view is painted before its
    // children, which therefore lie on top of it, and later siblings cover earlier ones.
    BRect frame = mFrame;
    frame.OffsetBy(origin.x, origin.y);
    paint(painter, frame);
    for (BView* child : mChildren)
        child->paintTree(painter, frame.LeftTop());
}

void BView::attachTo(BWindow* window)
{
    // The window is set and knows the handler before the hooks run, so they can use Window().
    // Parents are attached before their children.
    mWindow = window;
    window->AddHandler(this);
    willAttach();
    AttachedToWindow();
    for (int32 i = 0; i < CountChildren(); i++)
        ChildAt(i)->attachTo(window);
}

void BView::detachFromWindow()
{
    // Runs in the opposite order to attachTo(): children first, then the hooks, and mWindow is
    // cleared last because the hooks and the calls below need it.
    for (int32 i = 0; i < CountChildren(); i++)
        ChildAt(i)->detachFromWindow();
    DetachedFromWindow();
    didDetach();
    mWindow->viewDetached(this);
    mWindow->RemoveHandler(this);
    mWindow = nullptr;
}
