/*
 * Holds rows of text and the selected row, and turns clicks into messages. paint() only records
 * what was clicked; clicked() later takes that queue, selects each row and sends its message. The
 * rows, the selection and the queue are shared under widget_lock(), and the public methods that
 * change them call widgets_changed() once the lock is released.
 */
#include "platform/interface/ListView.h"

#include "platform/app/Message.h"
#include "platform/interface/WidgetLock.h"
#include "platform/interface/WidgetPainter.h"

BListView::BListView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : BControl(frame, name, nullptr, nullptr, resizingMode, flags)
{
}

BListView::~BListView()
{
    RemoveSelf();
    delete mSelectionMessage;
    delete mInvocationMessage;
}

void BListView::SetItems(const std::vector<std::string>& items, int32 selected)
{
    {
        WidgetGuard guard(widget_lock());
        mItems = items;
        // With three rows, 2 selects the last one, while 3 or -5 becomes -1, no selection.
        mSelected = selected >= 0 && selected < static_cast<int32>(mItems.size()) ? selected : -1;
        mScrollPending = true;
        // Clicks seen on the old rows mean nothing for the new ones.
        mPendingClicks.clear();
    }
    widgets_changed();
}

int32 BListView::CountItems() const
{
    WidgetGuard guard(widget_lock());
    return static_cast<int32>(mItems.size());
}

std::string BListView::ItemAt(int32 index) const
{
    WidgetGuard guard(widget_lock());
    if (index < 0 || index >= static_cast<int32>(mItems.size()))
        return "";
    return mItems[index];
}

void BListView::Select(int32 index)
{
    {
        WidgetGuard guard(widget_lock());
        mSelected = index >= 0 && index < static_cast<int32>(mItems.size()) ? index : -1;
        mScrollPending = true;
    }
    widgets_changed();
}

int32 BListView::CurrentSelection() const
{
    WidgetGuard guard(widget_lock());
    return mSelected;
}

void BListView::SetSelectionMessage(BMessage* message)
{
    delete mSelectionMessage;
    mSelectionMessage = message;
}

void BListView::SetInvocationMessage(BMessage* message)
{
    delete mInvocationMessage;
    mInvocationMessage = message;
}

status_t BListView::send(BMessage* message, int32 index)
{
    if (message == nullptr)
        return B_BAD_VALUE;
    BMessage copy(*message);
    copy.AddInt32("index", index);
    // Names the base class because Invoke() is overridden here and itself calls send(): a plain
    // call would recurse without end.
    return BControl::Invoke(&copy);
}

status_t BListView::Invoke(BMessage* message)
{
    int32 selected = CurrentSelection();
    if (selected < 0)
        return B_BAD_VALUE;
    return send(message != nullptr ? message : mInvocationMessage, selected);
}

void BListView::paint(WidgetPainter& painter, const BRect& frame)
{
    WidgetPainter::ListClick click =
        painter.list(this, frame, mItems, mSelected, mScrollPending, FontSize());
    // The scroll is asked for once; left set, the request would go to the painter again at each
    // paint.
    mScrollPending = false;
    if (click.row >= 0) {
        mPendingClicks.emplace_back(click.row, click.twice);
        painter.requestInvoke(this);
    }
}

void BListView::clicked()
{
    std::vector<std::pair<int32, bool>> clicks;
    {
        WidgetGuard guard(widget_lock());
        // Empties the queue in one step, so the messages below go out after this guard is
        // released.
        clicks.swap(mPendingClicks);
    }
    for (const auto& [row, twice] : clicks) {
        // Handling an earlier click may have led to a shorter list by now, and this local copy of
        // the queue would not know.
        if (row >= CountItems())
            continue;
        Select(row);
        send(twice ? mInvocationMessage : mSelectionMessage, row);
    }
}
