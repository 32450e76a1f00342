// Many game views drawing busy frames at once with no frame cap, each on its window's
// thread, while windows close and new ones open: the real display server and the real
// software rasteriser, as the game uses them. Its walks through other contexts' drawing
// records crash when the turns of GLLock.h do not keep them apart; a view whose context has
// a GL screen of its own (an X connection of its own) has no others to walk.
#include "BusyArenaView.h"
#include "Eventually.h"
#include "RecordingWindow.h"

#include <gtest/gtest.h>

#include <deque>
#include <malloc.h>
#include <memory>

namespace {

const int kWindows = 10;
const int kReplaced = 12;
const long kFramesEach = 3;

BRect placeOf(int slot)
{
    float left = 10 + 120 * (slot % 8);
    float top = 30 + 300 * (slot / 8 % 3);
    return BRect(left, top, left + 350, top + 350);
}

TEST(GLStressTest, BusyViewsDrawingAtOnce_WhileWindowsOpenAndClose_AllKeepDrawing)
{
    // With one malloc arena for all threads, what one context frees is soon another's, and a
    // walk that comes upon it meanwhile reads garbage rather than stale records.
    mallopt(M_ARENA_MAX, 1);
    std::atomic<long> total{0};
    std::deque<std::unique_ptr<BusyWindow>> open;
    int opened = 0;
    auto openOne = [&] {
        open.push_back(std::make_unique<BusyWindow>(placeOf(opened), uniqueTitle("Busy"), &total));
        opened++;
    };
    for (int i = 0; i < kWindows; i++)
        openOne();

    // Each new window draws a few frames beside the others before the oldest closes.
    for (int round = 0; round < kReplaced; round++) {
        BusyArenaView* newest = open.back()->view;
        ASSERT_TRUE(
            eventually([&] { return newest->frames() >= kFramesEach; }, std::chrono::seconds(120)))
            << "window " << opened << " drew " << newest->frames() << " frames";
        quitWindow(open.front()->window);
        open.pop_front();
        openOne();
    }
    for (auto& busy : open) {
        BusyArenaView* view = busy->view;
        EXPECT_TRUE(
            eventually([&] { return view->frames() >= kFramesEach; }, std::chrono::seconds(120)));
    }
    for (auto& busy : open)
        quitWindow(busy->window);
    EXPECT_GE(total.load(), (kWindows + kReplaced) * kFramesEach);
}

} // namespace
