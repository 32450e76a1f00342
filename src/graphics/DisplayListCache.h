#pragma once

// The display lists that the shapes compile for the game views, by view and size key. A
// list lives in the GL context it was compiled in, and every game view draws in a context of
// its own, so the view stands for its context here: it is a key, never dereferenced. Each
// view's lists are used on the thread that draws the view, while views on other threads
// come and go; the cache's lock guards the table of views.

#include <cstdint>
#include <mutex>
#include <vector>

class zuffView;

class DisplayListCache
{
public:
    // Size keys a view can hold a list for: sizes in twentieths, below 125.
    static const unsigned int kSizeKeyCount = 2500;

    // The one cache of the process, made on first use.
    static DisplayListCache& shared();

    DisplayListCache() = default;
    DisplayListCache(const DisplayListCache&) = delete;
    DisplayListCache& operator=(const DisplayListCache&) = delete;

    // The list of the size key for the view; false when there is none (or the key is
    // outside the table).
    bool find(const zuffView& view, unsigned int key, unsigned long& list) const;
    // Records the list of a size key for the view; a key outside the table is ignored.
    void store(const zuffView& view, unsigned int key, unsigned long list);
    // Deletes the view's lists and forgets them. Call with the view's context current.
    void release(const zuffView& view);
    // Forgets the view's lists without a GL call: for a view whose context goes with it,
    // taking the lists along.
    void forget(const zuffView& view);

private:
    struct ViewLists
    {
        const zuffView* view;
        std::vector<uint32_t> names; // by size key, 0 for none
    };

    // The view's names, taken out of the table; empty when it has none.
    std::vector<uint32_t> takeNames(const zuffView& view);

    mutable std::mutex mLock;
    std::vector<ViewLists> mViews;
};
