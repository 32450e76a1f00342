#include "platform/interface/GLLock.h"

#include "Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

struct RendererCase
{
    const char* renderer;
    GLSharing sharing;
    GLScreens screens = GLScreens::shared;
};

class GLSharingForRenderer : public ::testing::TestWithParam<RendererCase>
{
};

TEST_P(GLSharingForRenderer, ChoosesByTheName)
{
    EXPECT_EQ(GetParam().sharing, gl_sharing_for(GetParam().renderer, GetParam().screens))
        << GetParam().renderer;
}

// Names as the drivers give them; the software rasterisers share frames, or need no turns
// where every context has a screen of its own; layered drivers count as unknown even where
// a hardware name follows theirs, and stay so on screens of their own.
INSTANTIATE_TEST_SUITE_P(
    Renderers, GLSharingForRenderer,
    ::testing::Values(
        RendererCase{"llvmpipe (LLVM 15.0.6, 256 bits)", GLSharing::lookups},
        RendererCase{"softpipe", GLSharing::lookups},
        RendererCase{"llvmpipe (LLVM 15.0.6, 256 bits)", GLSharing::free, GLScreens::ownPerContext},
        RendererCase{"softpipe", GLSharing::free, GLScreens::ownPerContext},
        RendererCase{"zink (NVIDIA GeForce RTX 3060)", GLSharing::frames, GLScreens::ownPerContext},
        RendererCase{"NVE7", GLSharing::frames, GLScreens::ownPerContext},
        RendererCase{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", GLSharing::free},
        RendererCase{"AMD Radeon RX 6700 XT (navi22, LLVM 15.0.7, DRM 3.49)", GLSharing::free},
        RendererCase{"NVIDIA GeForce RTX 3060/PCIe/SSE2", GLSharing::free},
        RendererCase{"zink (NVIDIA GeForce RTX 3060)", GLSharing::frames},
        RendererCase{"virgl (AMD Radeon RX 580)", GLSharing::frames},
        RendererCase{"D3D12 (Intel(R) Iris(R) Xe Graphics)", GLSharing::frames},
        RendererCase{"NVE7", GLSharing::frames}, RendererCase{"", GLSharing::frames},
        RendererCase{nullptr, GLSharing::frames}));

// The turns as the software rasteriser gets them: the first context made chooses.
class GLTurnsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        unsetenv("QUELL_GL_SHARING");
        gl_choose_sharing("llvmpipe (LLVM 15.0.6, 256 bits)", GLScreens::shared);
    }

    // Whether another thread could take a sole turn right now (and gave it back).
    static bool soleFreeElsewhere()
    {
        bool got = false;
        std::thread other([&] {
            got = gl_try_lock_sole();
            if (got)
                gl_unlock_sole();
        });
        other.join();
        return got;
    }
};

TEST_F(GLTurnsTest, FramesOfTwoThreads_HeldAtOnce_KeepSoleTurnsOut)
{
    ASSERT_EQ(GLSharing::lookups, gl_sharing());
    gl_lock_frame();
    std::atomic<bool> otherDrawing{false};
    std::atomic<bool> done{false};
    std::thread other([&] {
        GLFrameGuard frame;
        otherDrawing = true;
        while (!done)
            std::this_thread::yield();
    });
    EXPECT_TRUE(eventually([&] { return otherDrawing.load(); }));
    gl_unlock_frame();
    EXPECT_FALSE(soleFreeElsewhere());
    done = true;
    other.join();
    EXPECT_TRUE(soleFreeElsewhere());
}

// A thread that needs a sole turn inside its frame gives its share up meanwhile: two
// threads doing so at once would otherwise wait for each other for ever.
TEST_F(GLTurnsTest, SoleTurnInsideAFrame_WaitsForTheOtherFrames_ThenTheFrameGoesOn)
{
    std::atomic<bool> otherInFrame{false};
    std::atomic<bool> otherLetGo{false};
    std::atomic<bool> soleWhileOtherDrew{false};
    std::atomic<bool> gotSole{false};
    std::thread other([&] {
        gl_lock_frame();
        otherInFrame = true;
        while (!otherLetGo)
            std::this_thread::yield();
        soleWhileOtherDrew = gotSole.load();
        gl_unlock_frame();
    });
    ASSERT_TRUE(eventually([&] { return otherInFrame.load(); }));
    std::thread mine([&] {
        GLFrameGuard frame;
        {
            GLSoleGuard sole;
            gotSole = true;
        }
        // Nested frames and soles on one thread come back to the frame's share.
        GLFrameGuard again;
    });
    otherLetGo = true;
    mine.join();
    other.join();
    EXPECT_TRUE(gotSole);
    EXPECT_FALSE(soleWhileOtherDrew);
    EXPECT_TRUE(soleFreeElsewhere());
}

TEST_F(GLTurnsTest, TryForASoleTurn_WhileAFrameIsHeld_TakesNothing)
{
    std::atomic<bool> tried{false};
    std::atomic<bool> got{true};
    {
        GLFrameGuard frame;
        std::thread other([&] {
            got = gl_try_lock_sole();
            tried = true;
            if (got)
                gl_unlock_sole();
        });
        other.join();
    }
    EXPECT_TRUE(tried);
    EXPECT_FALSE(got);
    // The failed try left nothing behind on that thread or this one.
    EXPECT_TRUE(soleFreeElsewhere());
}

} // namespace
