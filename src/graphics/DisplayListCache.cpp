/*
 * Remembers, for each view, the GL display list compiled for each size key, with 0 meaning none.
 * Views are told apart by address alone, so a view's entry must be released or forgotten before
 * the view goes, or a new view at the same address would inherit its names. mLock guards the
 * table.
 */
#include "graphics/DisplayListCache.h"

#include <GL/gl.h>

#include <algorithm>

DisplayListCache& DisplayListCache::shared()
{
    static DisplayListCache cache;
    return cache;
}

bool DisplayListCache::find(const zuffView& view, unsigned int key, unsigned long& list) const
{
    if (key >= kSizeKeyCount) {
        return false;
    }
    std::lock_guard<std::mutex> hold(mLock);
    for (const ViewLists& entry : mViews) {
        if (entry.view == &view) {
            // An empty slot sets list to 0 and reports false; a key outside the table leaves list
            // untouched.
            list = entry.names[key];
            return list != 0;
        }
    }
    list = 0;
    return false;
}

void DisplayListCache::store(const zuffView& view, unsigned int key, unsigned long list)
{
    if (key >= kSizeKeyCount) {
        return;
    }
    std::lock_guard<std::mutex> hold(mLock);
    for (ViewLists& entry : mViews) {
        if (entry.view == &view) {
            entry.names[key] = static_cast<uint32_t>(list);
            return;
        }
    }
    mViews.push_back({&view, std::vector<uint32_t>(kSizeKeyCount, 0)});
    mViews.back().names[key] = static_cast<uint32_t>(list);
}

void DisplayListCache::release(const zuffView& view)
{
    // takeNames drops the lock before returning, so the GL calls run without it. The view's
    // context must be current.
    for (uint32_t list : takeNames(view)) {
        if (list != 0) {
            glDeleteLists(list, 1);
        }
    }
}

// Drops the names without any GL call, so it needs no current context.
void DisplayListCache::forget(const zuffView& view)
{
    takeNames(view);
}

std::vector<uint32_t> DisplayListCache::takeNames(const zuffView& view)
{
    std::lock_guard<std::mutex> hold(mLock);
    auto entry = std::find_if(mViews.begin(), mViews.end(),
                              [&](const ViewLists& lists) { return lists.view == &view; });
    if (entry == mViews.end()) {
        return {};
    }
    // The names are moved out first, since erasing the entry destroys it.
    std::vector<uint32_t> names = std::move(entry->names);
    mViews.erase(entry);
    return names;
}
