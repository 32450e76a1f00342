#include "platform/interface/Window.h"

#include "platform/app/AppDefs.h"
#include "platform/app/Message.h"
#include "platform/app/MessageFilter.h"
#include "platform/interface/Control.h"
#include "platform/interface/DisplayCodes.h"
#include "platform/interface/DisplayLink.h"
#include "platform/interface/GLView.h"
#include "platform/interface/MenuBar.h"
#include "platform/interface/MenuItem.h"
#include "platform/interface/View.h"
#include "platform/interface/WidgetLock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

static ArchivableRegistration sWindowRegistration("BWindow", BWindow::Instantiate);

namespace {

// Windows run at the display priority with a queue of a hundred messages.
const int32 kWindowPriority = B_DISPLAY_PRIORITY;
const int32 kWindowQueueCapacity = 100;

window_look lookOfType(window_type type)
{
    switch (type) {
    case B_MODAL_WINDOW:
        return B_MODAL_WINDOW_LOOK;
    case B_DOCUMENT_WINDOW:
        return B_DOCUMENT_WINDOW_LOOK;
    case B_BORDERED_WINDOW:
        return B_BORDERED_WINDOW_LOOK;
    case B_FLOATING_WINDOW:
        return B_FLOATING_WINDOW_LOOK;
    default:
        return B_TITLED_WINDOW_LOOK;
    }
}

window_feel feelOfType(window_type type)
{
    switch (type) {
    case B_MODAL_WINDOW:
        return B_MODAL_APP_WINDOW_FEEL;
    case B_FLOATING_WINDOW:
        return B_FLOATING_APP_WINDOW_FEEL;
    default:
        return B_NORMAL_WINDOW_FEEL;
    }
}

int pixels(float length)
{
    // A rectangle's width is right minus left, one less than the pixels it covers: 99 becomes 100
    // pixels. Fractions are rounded up first, so 99.5 becomes 101.
    return static_cast<int>(std::ceil(length)) + 1;
}

} // namespace

BWindow::BWindow(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
                 uint32 workspace)
    : BLooper(title, kWindowPriority, kWindowQueueCapacity), mLook(look), mFeel(feel),
      mFlags(flags), mWorkspaces(workspace)
{
    initialize(frame, title);
}

BWindow::BWindow(BRect frame, const char* title, window_type type, uint32 flags, uint32 workspace)
    : BLooper(title, kWindowPriority, kWindowQueueCapacity), mLook(lookOfType(type)),
      mFeel(feelOfType(type)), mFlags(flags), mWorkspaces(workspace)
{
    initialize(frame, title);
}

BWindow::BWindow(BMessage* archive)
    : BLooper(nullptr, kWindowPriority, kWindowQueueCapacity), BArchivable(archive)
{
    BRect frame;
    const char* title = "";
    if (archive != nullptr) {
        archive->FindRect("_frame", &frame);
        archive->FindString("_title", &title);
        int32 value = 0;
        if (archive->FindInt32("_wlook", &value) == B_OK)
            mLook = static_cast<window_look>(value);
        if (archive->FindInt32("_wfeel", &value) == B_OK)
            mFeel = static_cast<window_feel>(value);
        if (archive->FindInt32("_flags", &value) == B_OK)
            mFlags = static_cast<uint32>(value);
        if (archive->FindInt32("_wspace", &value) == B_OK)
            mWorkspaces = static_cast<uint32>(value);
        // The four limits share one field name and are told apart by index: least width, greatest
        // width, least height, greatest height. They are read before initialize(), which passes
        // them to the native window.
        float limit = 0;
        if (archive->FindFloat("_sizel", 0, &limit) == B_OK)
            mMinWidth = limit;
        if (archive->FindFloat("_sizel", 1, &limit) == B_OK)
            mMaxWidth = limit;
        if (archive->FindFloat("_sizel", 2, &limit) == B_OK)
            mMinHeight = limit;
        if (archive->FindFloat("_sizel", 3, &limit) == B_OK)
            mMaxHeight = limit;
    }
    // The looper was built without a name, as the title is known only once the archive has been
    // read.
    std::string name = title;
    SetName(name.c_str());
    initialize(frame, name.c_str());
    if (archive == nullptr)
        return;
    // The views come after initialize(), so their attach hooks run when the native window has been
    // made.
    BMessage viewArchive;
    for (int32 i = 0; archive->FindMessage("_views", i, &viewArchive) == B_OK; i++) {
        BArchivable* object = instantiate_object(&viewArchive);
        BView* view = dynamic_cast<BView*>(object);
        if (view != nullptr)
            AddChild(view);
        else
            delete object;
    }
}

void BWindow::initialize(BRect frame, const char* title)
{
    mFrame = frame;
    // The views start out laid out for this size; handleResize() measures later changes against
    // it.
    mBoundsSeen = BRect(0, 0, frame.Width(), frame.Height());
    mTitle = title ? title : "";
    DisplayLink& display = display_link();
    mNativeId = display.createWindow(this, frame, mTitle.c_str(), mLook, mFeel, mFlags);
    // An id of 0 means that no native window was made, which InitCheck() reports as B_NO_INIT. The
    // limits are sent only when at least one is tighter than the range from 0 to 32768.
    if (mNativeId != 0 &&
        (mMinWidth > 0 || mMinHeight > 0 || mMaxWidth < 32768 || mMaxHeight < 32768))
        display.setSizeLimits(mNativeId, pixels(mMinWidth), pixels(mMaxWidth), pixels(mMinHeight),
                              pixels(mMaxHeight));
}

BWindow::~BWindow()
{
    std::vector<BView*> views;
    {
        WidgetGuard guard(widget_lock());
        // Works from a copy, because each RemoveSelf() erases the view from mViews through
        // viewDetached().
        views = mViews;
    }
    for (BView* view : views) {
        view->RemoveSelf();
        delete view;
    }
    // The native window goes after the views, so that their detach hooks still run while it
    // exists.
    if (mNativeId != 0)
        display_link().destroyWindow(mNativeId);
    for (BMessageFilter* filter : mFilters)
        delete filter;
}

BArchivable* BWindow::Instantiate(BMessage* archive)
{
    if (!validate_instantiation(archive, "BWindow"))
        return nullptr;
    return new BWindow(archive);
}

status_t BWindow::Archive(BMessage* into, bool deep) const
{
    status_t status = BArchivable::Archive(into, deep);
    if (status != B_OK)
        return status;
    into->AddRect("_frame", Frame());
    into->AddString("_title", Title());
    into->AddInt32("_wlook", static_cast<int32>(mLook));
    into->AddInt32("_wfeel", static_cast<int32>(mFeel));
    into->AddInt32("_flags", static_cast<int32>(mFlags));
    into->AddInt32("_wspace", static_cast<int32>(mWorkspaces));
    // The order of these four must match the indexes the archive constructor reads.
    into->AddFloat("_sizel", mMinWidth);
    into->AddFloat("_sizel", mMaxWidth);
    into->AddFloat("_sizel", mMinHeight);
    into->AddFloat("_sizel", mMaxHeight);
    if (deep) {
        for (int32 i = 0; i < CountChildren(); i++) {
            BMessage viewArchive;
            if (ChildAt(i)->Archive(&viewArchive, true) == B_OK)
                into->AddMessage("_views", &viewArchive);
        }
    }
    return B_OK;
}

status_t BWindow::InitCheck() const
{
    return mNativeId != 0 ? B_OK : B_NO_INIT;
}

thread_id BWindow::Run()
{
    // Show() and the program may both call this; the flag keeps the thread from being started
    // twice.
    if (mRunning)
        return Thread();
    mRunning = true;
    return BLooper::Run();
}

void BWindow::Show()
{
    bool nowShown = false;
    bool first = false;
    {
        std::lock_guard<std::mutex> guard(mStateLock);
        // Hides and shows are counted, and the window appears only when the count reaches exactly
        // 0. After two calls of Hide() on a visible window the count is 2, so the first Show()
        // changes nothing on screen and the second brings the window back.
        mHiddenCount--;
        nowShown = mHiddenCount == 0;
        if (nowShown && !mShownOnce) {
            mShownOnce = true;
            first = true;
        }
    }
    // Posted once in the window's life, before the native window is shown, so that windowShown()
    // runs on the window's own thread and ahead of messages that the showing itself brings. The
    // state lock is already released here.
    if (first)
        PostMessage(kMsgWindowShown);
    if (!mRunning)
        Run();
    if (nowShown)
        display_link().showWindow(mNativeId, true);
}

void BWindow::Hide()
{
    bool nowHidden = false;
    {
        std::lock_guard<std::mutex> guard(mStateLock);
        mHiddenCount++;
        // Only the step from 0 to 1 hides the native window; deeper calls just raise the count.
        nowHidden = mHiddenCount == 1;
    }
    if (nowHidden)
        display_link().showWindow(mNativeId, false);
}

bool BWindow::IsHidden() const
{
    std::lock_guard<std::mutex> guard(mStateLock);
    return mHiddenCount > 0;
}

void BWindow::Activate(bool active)
{
    // A request to deactivate does nothing, and neither does activating a hidden window.
    if (active && !IsHidden())
        display_link().activateWindow(mNativeId);
}

bool BWindow::IsActive() const
{
    return mActive;
}

void BWindow::WindowActivated(bool) {}

void BWindow::FrameMoved(BPoint) {}

void BWindow::FrameResized(float, float) {}

void BWindow::MoveTo(BPoint where)
{
    {
        // Frame() answers with the new place at once, without waiting for the display. The stored
        // frame keeps its fractions, while the native window goes to the nearest whole pixel: 10.6
        // is sent as 11.
        std::lock_guard<std::mutex> guard(mStateLock);
        mFrame.OffsetTo(where.x, where.y);
    }
    display_link().moveWindow(mNativeId, static_cast<int>(std::lround(where.x)),
                              static_cast<int>(std::lround(where.y)));
}

void BWindow::MoveBy(float dx, float dy)
{
    BRect frame = Frame();
    MoveTo(frame.left + dx, frame.top + dy);
}

void BWindow::ResizeTo(float width, float height)
{
    width = std::min(std::max(width, mMinWidth), mMaxWidth);
    height = std::min(std::max(height, mMinHeight), mMaxHeight);
    {
        std::lock_guard<std::mutex> guard(mStateLock);
        // The drawable keeps its pixels per unit until the screen reports its new size, so
        // that views fitting themselves meanwhile fit the size to come.
        const float oldWidth = mFrame.Width() + 1;
        const float oldHeight = mFrame.Height() + 1;
        if (mDrawableWidth > 0 && mDrawableHeight > 0 && oldWidth > 0 && oldHeight > 0) {
            mDrawableWidth =
                static_cast<int32>(std::lround(mDrawableWidth * (width + 1) / oldWidth));
            mDrawableHeight =
                static_cast<int32>(std::lround(mDrawableHeight * (height + 1) / oldHeight));
        }
        mFrame.right = mFrame.left + width;
        mFrame.bottom = mFrame.top + height;
    }
    display_link().resizeWindow(mNativeId, pixels(width), pixels(height));
    // The views follow at once, as the caller expects; the display's own notice of the
    // new size then finds nothing left to do.
    if (IsLocked() || !mRunning)
        handleResize(width, height);
}

void BWindow::ResizeBy(float dx, float dy)
{
    BRect frame = Frame();
    ResizeTo(frame.Width() + dx, frame.Height() + dy);
}

void BWindow::SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight)
{
    // The limits bind the next ResizeTo(); the stored frame is not fitted to them here.
    mMinWidth = minWidth;
    mMaxWidth = maxWidth;
    mMinHeight = minHeight;
    mMaxHeight = maxHeight;
    display_link().setSizeLimits(mNativeId, pixels(minWidth), pixels(maxWidth), pixels(minHeight),
                                 pixels(maxHeight));
}

void BWindow::GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight,
                            float* maxHeight) const
{
    if (minWidth)
        *minWidth = mMinWidth;
    if (maxWidth)
        *maxWidth = mMaxWidth;
    if (minHeight)
        *minHeight = mMinHeight;
    if (maxHeight)
        *maxHeight = mMaxHeight;
}

void BWindow::SetTitle(const char* title)
{
    {
        std::lock_guard<std::mutex> guard(mStateLock);
        mTitle = title ? title : "";
    }
    SetName(title);
    display_link().setTitle(mNativeId, title);
}

const char* BWindow::Title() const
{
    std::lock_guard<std::mutex> guard(mStateLock);
    // The pointer leads into mTitle and holds only until the title is next changed.
    return mTitle.c_str();
}

BRect BWindow::Frame() const
{
    std::lock_guard<std::mutex> guard(mStateLock);
    return mFrame;
}

BRect BWindow::Bounds() const
{
    BRect frame = Frame();
    return BRect(0, 0, frame.Width(), frame.Height());
}

void BWindow::setFrameFromDisplay(BRect frame, int32 drawableWidth, int32 drawableHeight)
{
    std::lock_guard<std::mutex> guard(mStateLock);
    mFrame = frame;
    mDrawableWidth = drawableWidth;
    mDrawableHeight = drawableHeight;
}

void BWindow::setDrawableFromDisplay(int32 drawableWidth, int32 drawableHeight)
{
    std::lock_guard<std::mutex> guard(mStateLock);
    mDrawableWidth = drawableWidth;
    mDrawableHeight = drawableHeight;
}

void BWindow::frameAndDrawable(BRect* frame, int32* drawableWidth, int32* drawableHeight) const
{
    std::lock_guard<std::mutex> guard(mStateLock);
    *frame = mFrame;
    *drawableWidth = mDrawableWidth;
    *drawableHeight = mDrawableHeight;
}

void BWindow::setActiveFromDisplay(bool active)
{
    mActive = active;
}

void BWindow::AddChild(BView* child, BView* before)
{
    // A top-level view has a window but no parent, so both must be checked to refuse a view that
    // is already in use.
    if (child == nullptr || child->Parent() != nullptr || child->Window() != nullptr)
        return;
    {
        WidgetGuard guard(widget_lock());
        // A null or unknown before gives end(), so the child is added last.
        auto at = std::find(mViews.begin(), mViews.end(), before);
        mViews.insert(at, child);
    }
    widgets_changed();
    child->attachTo(this);
}

bool BWindow::RemoveChild(BView* child)
{
    // Accepts top-level views only; a nested view has a parent and must be removed through that
    // parent. The caller owns the view afterwards.
    if (child == nullptr || child->Parent() != nullptr || child->Window() != this)
        return false;
    child->RemoveSelf();
    return true;
}

void BWindow::viewDetached(BView* view)
{
    WidgetGuard guard(widget_lock());
    // Called for each view of a subtree that is leaving. Nested views are not in this list, so for
    // them the erase changes nothing, but the focus check below still matters: without it mFocus
    // could point to a deleted view.
    mViews.erase(std::remove(mViews.begin(), mViews.end(), view), mViews.end());
    if (mFocus == view)
        mFocus = nullptr;
    widgets_changed();
}

int32 BWindow::CountChildren() const
{
    WidgetGuard guard(widget_lock());
    return static_cast<int32>(mViews.size());
}

BView* BWindow::ChildAt(int32 index) const
{
    WidgetGuard guard(widget_lock());
    if (index < 0 || index >= static_cast<int32>(mViews.size()))
        return nullptr;
    return mViews[index];
}

BView* BWindow::FindView(const char* name) const
{
    for (int32 i = 0; i < CountChildren(); i++) {
        if (BView* found = ChildAt(i)->FindView(name))
            return found;
    }
    return nullptr;
}

BView* BWindow::CurrentFocus() const
{
    WidgetGuard guard(widget_lock());
    return mFocus;
}

void BWindow::setFocus(BView* view, BView* asking)
{
    {
        WidgetGuard guard(widget_lock());
        if (view == nullptr) {
            // The focus is cleared only for the view that holds it. If A had the focus and B has
            // taken it since, a late MakeFocus(false) from A leaves B focused.
            if (mFocus == asking)
                mFocus = nullptr;
        } else {
            mFocus = view;
        }
    }
    widgets_changed();
}

bool BWindow::ownsView(const BView* view) const
{
    // Used to check view pointers that arrive in messages. The view may have been removed between
    // the click and its handling, so the pointer is only compared with the views in the tree until
    // it is found there.
    for (int32 i = 0; i < CountChildren(); i++) {
        if (ChildAt(i)->containsView(view))
            return true;
    }
    return false;
}

BMenuBar* BWindow::KeyMenuBar() const
{
    // Searches level by level, so a menu bar nearer the top wins over one nested deeper, and among
    // equals the one added first is found.
    std::vector<BView*> pending;
    for (int32 i = 0; i < CountChildren(); i++)
        pending.push_back(ChildAt(i));
    while (!pending.empty()) {
        BView* view = pending.front();
        pending.erase(pending.begin());
        if (BMenuBar* bar = dynamic_cast<BMenuBar*>(view))
            return bar;
        for (int32 i = 0; i < view->CountChildren(); i++)
            pending.push_back(view->ChildAt(i));
    }
    return nullptr;
}

bool BWindow::hasGLView() const
{
    return mGLViewCount > 0;
}

void BWindow::paintViews(WidgetPainter& painter)
{
    // Goes through the list without taking the widget lock, which the display server already holds
    // while it builds a frame.
    for (BView* view : mViews)
        view->paintTree(painter, BPoint(0, 0));
}

void BWindow::AddCommonFilter(BMessageFilter* filter)
{
    if (filter == nullptr)
        return;
    // The window owns the filter from here and deletes it in its destructor, unless
    // RemoveCommonFilter() gives it back first.
    filter->SetOwner(this);
    mFilters.push_back(filter);
}

bool BWindow::RemoveCommonFilter(BMessageFilter* filter)
{
    auto at = std::find(mFilters.begin(), mFilters.end(), filter);
    if (at == mFilters.end())
        return false;
    mFilters.erase(at);
    filter->SetOwner(nullptr);
    return true;
}

bool BWindow::QuitRequested()
{
    return true;
}

void BWindow::Quit()
{
    // The native window is taken off the screen before the looper ends, so nothing here touches
    // the object after BLooper::Quit().
    if (mNativeId != 0)
        display_link().showWindow(mNativeId, false);
    BLooper::Quit();
}

bool BWindow::applyFilters(const std::vector<BMessageFilter*>& filters, BMessage* message,
                           BHandler** target)
{
    // A filter may remove itself or others, so the list is copied first.
    std::vector<BMessageFilter*> copy = filters;
    for (BMessageFilter* filter : copy) {
        // False tells the caller to drop the message, either because a filter said so or because
        // it left no target. A filter may also change the target, and the next filter then sees
        // the new one.
        if (filter->Apply(message, target) == B_SKIP_MESSAGE)
            return false;
        if (*target == nullptr)
            return false;
    }
    return true;
}

void BWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
    if (message == nullptr)
        return;
    if (handler == nullptr)
        handler = this;
    // The display's own codes are handled here and return, so they reach neither the common
    // filters nor the views' filters. Other messages go on below the switch.
    switch (message->what) {
    case kMsgWindowActivated: {
        bool active = false;
        if (message->FindBool("active", &active) == B_OK)
            WindowActivated(active);
        return;
    }
    case kMsgWindowMoved: {
        BPoint where;
        if (message->FindPoint("where", &where) == B_OK)
            FrameMoved(where);
        return;
    }
    case kMsgWindowResized: {
        float width = 0;
        float height = 0;
        // Both measures must be present. handleResize() lays out the views and then calls
        // FrameResized().
        if (message->FindFloat("width", &width) == B_OK &&
            message->FindFloat("height", &height) == B_OK)
            handleResize(width, height);
        return;
    }
    case kMsgFocusView: {
        void* view = nullptr;
        // ownsView() must come before the call, because the view may be gone by the time the
        // message is handled.
        if (message->FindPointer("view", &view) == B_OK && ownsView(static_cast<BView*>(view)))
            static_cast<BView*>(view)->MakeFocus(true);
        return;
    }
    case kMsgInvokeControl: {
        void* control = nullptr;
        if (message->FindPointer("control", &control) == B_OK &&
            ownsView(static_cast<BView*>(control))) {
            // The painter collects controls as BView pointers, so the untyped pointer is turned
            // back into that type first, and the dynamic cast then finds the control. A direct
            // cast from void* to BControl* could give a wrong address.
            BView* view = static_cast<BView*>(control);
            if (BControl* asControl = dynamic_cast<BControl*>(view))
                asControl->clicked();
        }
        return;
    }
    case kMsgInvokeMenuItem: {
        void* item = nullptr;
        BMenuBar* bar = KeyMenuBar();
        // The item is used only after the menu bar confirms that it still holds it; otherwise the
        // choice is dropped.
        if (message->FindPointer("item", &item) == B_OK && bar != nullptr &&
            bar->containsItem(static_cast<BMenuItem*>(item)))
            static_cast<BMenuItem*>(item)->Invoke();
        return;
    }
    case kMsgWindowShown:
        windowShown();
        return;
    default:
        break;
    }

    // Starts as the handler the message was meant for; the filters may point it elsewhere.
    BHandler* target = handler;
    if (!applyFilters(mFilters, message, &target))
        return;
    // A key still aimed at the window itself tries the shortcuts and then the focus. A key
    // addressed to a view, or sent to one by a filter, skips the shortcuts and goes straight to
    // that view.
    if (message->what == B_KEY_DOWN && target == this) {
        dispatchKeyDown(message);
        return;
    }
    if (BView* view = dynamic_cast<BView*>(target)) {
        // Returns here because deliverKeyDown() runs the view's filters itself; going on would run
        // them twice.
        if (message->what == B_KEY_DOWN) {
            deliverKeyDown(message, view);
            return;
        }
        // These are the filters of the view chosen so far. If one of them names another view as
        // the target, that view's filters are not run.
        if (!applyFilters(view->FilterList(), message, &target))
            return;
    }
    BLooper::DispatchMessage(message, target);
}

void BWindow::dispatchKeyDown(BMessage* message)
{
    if (handleShortcut(message) || moveFocusByTab(message))
        return;
    BView* focus = CurrentFocus();
    if (focus != nullptr)
        deliverKeyDown(message, focus);
}

bool BWindow::moveFocusByTab(BMessage* message)
{
    const char* bytes = nullptr;
    if (message->FindString("bytes", &bytes) != B_OK || bytes == nullptr || bytes[0] != B_TAB ||
        bytes[1] != '\0')
        return false;
    int32 modifiers = 0;
    message->FindInt32("modifiers", &modifiers);
    if ((modifiers & (B_CONTROL_KEY | B_COMMAND_KEY | B_OPTION_KEY)) != 0)
        return false;
    // A focus view outside the tab order takes Tab as a key of its own.
    BView* focus = CurrentFocus();
    if (focus != nullptr && !focus->inTabOrder())
        return false;
    std::vector<BView*> order;
    std::vector<BView*> pending;
    for (int32 i = CountChildren() - 1; i >= 0; i--)
        pending.push_back(ChildAt(i));
    // Depth first, in the order the views were added: the order they are laid out in.
    while (!pending.empty()) {
        BView* view = pending.back();
        pending.pop_back();
        if (view->inTabOrder())
            order.push_back(view);
        for (int32 i = view->CountChildren() - 1; i >= 0; i--)
            pending.push_back(view->ChildAt(i));
    }
    if (order.empty())
        return false;
    const bool back = (modifiers & B_SHIFT_KEY) != 0;
    const size_t count = order.size();
    size_t next = back ? count - 1 : 0;
    auto at = std::find(order.begin(), order.end(), focus);
    if (at != order.end()) {
        size_t index = static_cast<size_t>(at - order.begin());
        next = back ? (index + count - 1) % count : (index + 1) % count;
    }
    order[next]->MakeFocus(true);
    return true;
}

void BWindow::deliverKeyDown(BMessage* message, BView* to)
{
    BHandler* target = to;
    if (!applyFilters(to->FilterList(), message, &target))
        return;
    BView* view = dynamic_cast<BView*>(target);
    // A filter may send the key to a handler that is not a view. It has no KeyDown(), so it gets
    // the whole message.
    if (view == nullptr) {
        target->MessageReceived(message);
        return;
    }
    const char* bytes = nullptr;
    if (message->FindString("bytes", &bytes) != B_OK || bytes == nullptr)
        return;
    // The length is counted up to the first zero byte, as the bytes travel as a string.
    view->KeyDown(bytes, static_cast<int32>(std::strlen(bytes)));
}

// Ctrl with a letter chooses the menu item of that shortcut, as on every Linux desktop.
bool BWindow::handleShortcut(BMessage* message)
{
    int32 modifiers = 0;
    message->FindInt32("modifiers", &modifiers);
    // Ctrl must be down, while Command or Option rules a shortcut out and leaves the key to the
    // focus view.
    if ((modifiers & B_CONTROL_KEY) == 0 || (modifiers & (B_COMMAND_KEY | B_OPTION_KEY)) != 0)
        return false;
    int32 raw = 0;
    message->FindInt32("raw_char", &raw);
    const char* bytes = nullptr;
    // The raw character is used when there is one. Otherwise the first byte is taken, and the
    // control codes 1 to 26 are turned back into letters: Ctrl with S gives 19, and 'a' + 19 - 1
    // is 's'. A key of 0 means that neither was found.
    char key = 0;
    if (raw != 0)
        key = static_cast<char>(raw);
    else if (message->FindString("bytes", &bytes) == B_OK && bytes != nullptr)
        key = bytes[0] >= 1 && bytes[0] <= 26 ? static_cast<char>('a' + bytes[0] - 1) : bytes[0];
    BMenuBar* bar = KeyMenuBar();
    if (key == 0 || bar == nullptr)
        return false;
    BMenuItem* item = bar->findShortcut(key, static_cast<uint32>(modifiers));
    if (item == nullptr)
        return false;
    item->Invoke();
    return true;
}

void BWindow::handleResize(float width, float height)
{
    // The change is measured from the size last laid out, not from mFrame, which may already hold
    // the new size. Going from 200 by 100 to 250 by 100 gives 50 and 0; the same size again gives
    // 0 and 0 and stops below.
    float dx = width - mBoundsSeen.Width();
    float dy = height - mBoundsSeen.Height();
    if (dx == 0 && dy == 0)
        return;
    // Stored before the views are told, so that a hook asking for the same size again ends at the
    // check above.
    mBoundsSeen = BRect(0, 0, width, height);
    // GL views set their viewport when told of their new size, so their contexts are
    // current meanwhile.
    std::vector<BGLView*> glViews;
    // Collects GL views at any depth before a frame changes, since a nested one may be resized
    // through its parents.
    std::vector<BView*> pending;
    for (int32 i = 0; i < CountChildren(); i++)
        pending.push_back(ChildAt(i));
    while (!pending.empty()) {
        BView* view = pending.back();
        pending.pop_back();
        if (BGLView* glView = dynamic_cast<BGLView*>(view))
            glViews.push_back(glView);
        for (int32 i = 0; i < view->CountChildren(); i++)
            pending.push_back(view->ChildAt(i));
    }
    // Every context is locked before the first view is resized and let go after the last, so a
    // FrameResized() hook can make GL calls.
    for (BGLView* glView : glViews)
        glView->LockGL();
    // Top-level views get the change directly, and each one passes its own change on to its
    // children.
    for (int32 i = 0; i < CountChildren(); i++)
        ChildAt(i)->followParentResize(dx, dy);
    for (BGLView* glView : glViews)
        glView->UnlockGL();
    // The window's own hook comes last, when the views are in place and the GL contexts have been
    // let go.
    FrameResized(width, height);
}

void BWindow::MessageReceived(BMessage* message)
{
    // Lets other code move the window by message, so that the move runs on the window's thread.
    // Without a point in "data" the message is dropped and does not reach the looper.
    if (message->what == B_WINDOW_MOVE_TO) {
        BPoint where;
        if (message->FindPoint("data", &where) == B_OK)
            MoveTo(where);
        return;
    }
    BLooper::MessageReceived(message);
}
