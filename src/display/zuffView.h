#pragma once

// The game view's drawing state: what the shapes and the arena's drawing take from the view
// being drawn. The GL window view, its pacing and its keys build on it.

#include "platform/SupportDefs.h"

class BMessage;

class zuffView
{
public:
    // Entries of the display-list table, one per size key (a size in twentieths).
    static const unsigned int kDisplayListCount = 2500;

    zuffView();
    zuffView(const zuffView&) = delete;
    zuffView& operator=(const zuffView&) = delete;
    virtual ~zuffView() = default;

    // The list compiled for a size key in this view's GL context; false when there is none
    // (or the key is outside the table).
    bool getDisplayList(const unsigned int& key, unsigned long& list) const;
    // Records the list of a size key; a key outside the table is ignored.
    void setDisplayList(const unsigned int& key, const unsigned long& list);
    // The hook for removed objects; the lists stay, since they depend only on the size.
    void deleteDisplayLists(BMessage* message);
    // Deletes every recorded list and empties the table; call with this view's GL context
    // current (its lists live in that context).
    void releaseDisplayLists();

private:
    uint32 iUlDisplayLists[kDisplayListCount];
};

// The clear colour of every game view.
extern float black[3];
extern float* bgColor;
