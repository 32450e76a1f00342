#pragma once

// A list of rows of text, one of which may be selected. A click selects a row and sends
// the selection message; a double click, or Invoke(), sends the invocation message. Rows
// are plain text here: what each row stands for is the owner's business.

#include "platform/interface/Control.h"

#include <string>
#include <vector>

class BListView : public BControl
{
public:
    BListView(BRect frame, const char* name, uint32 resizingMode = B_FOLLOW_ALL,
              uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
    ~BListView() override;

    // Replaces every row and selects selected (-1: none).
    void SetItems(const std::vector<std::string>& items, int32 selected = -1);
    int32 CountItems() const;
    // The row's text, or "" out of range.
    std::string ItemAt(int32 index) const;
    // Selects index (nothing when out of range) and scrolls it into sight; sends nothing.
    void Select(int32 index);
    int32 CurrentSelection() const;

    // Messages sent to the target, each with "index" (int32) added. The list owns them.
    void SetSelectionMessage(BMessage* message);
    void SetInvocationMessage(BMessage* message);
    // Sends the invocation message for the selected row; B_BAD_VALUE with none.
    status_t Invoke(BMessage* message = nullptr) override;

protected:
    void paint(WidgetPainter& painter, const BRect& frame) override;
    // Handles the clicks the painter saw, on the window's thread.
    void clicked() override;

private:
    status_t send(BMessage* message, int32 index);

    std::vector<std::string> mItems;
    int32 mSelected = -1;
    bool mScrollPending = false;
    std::vector<std::pair<int32, bool>> mPendingClicks; // row, double click
    BMessage* mSelectionMessage = nullptr;
    BMessage* mInvocationMessage = nullptr;
};
