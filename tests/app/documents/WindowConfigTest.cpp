// Window configuration documents: saved through the windows' own loops, opened through the
// panel's refs, and refused or bounded when they come from elsewhere.
#include "DocumentApp.h"

#include "app/WindowDocumentLimits.h"
#include "controls/keyMapper.h"
#include "display/zuffControlWindow.h"
#include "display/zuffView.h"
#include "display/zuffWindow.h"
#include "math/quaternion.h"
#include "platform/app/AppDefs.h"
#include "platform/interface/DisplayLink.h"
#include "platform/interface/FilePanel.h"
#include "platform/support/EntryRef.h"
#include "protocol/MessageCodes.h"

#include "Eventually.h"
#include "ScratchHome.h"
#include "XServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// True for a file of whatever kind, folders included. stat follows links, so a link whose target
// is gone counts as missing.
bool exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// A null name or saveFor leaves that field out, which is how the tests below make incomplete
// requests. The folder is split at its last slash into the parent and leaf that an entry_ref
// takes.
BMessage saveRequest(const std::string& folder, const char* name, const char* saveFor)
{
    BMessage save(B_SAVE_REQUESTED);
    if (saveFor != nullptr)
        save.AddString("saveFor", saveFor);
    entry_ref directory(folder.substr(0, folder.rfind('/')).c_str(),
                        folder.substr(folder.rfind('/') + 1).c_str());
    save.AddRef("directory", &directory);
    if (name != nullptr)
        save.AddString("name", name);
    return save;
}

// Only the text of the path is split here. A link is not resolved, so the request carries the
// link's own name. With a null openFor the message looks like one that did not come from the
// application's panel.
BMessage openRequest(const std::string& path, const char* openFor)
{
    BMessage open(B_REFS_RECEIVED);
    entry_ref ref(path.substr(0, path.rfind('/')).c_str(),
                  path.substr(path.rfind('/') + 1).c_str());
    open.AddRef("refs", &ref);
    if (openFor != nullptr)
        open.AddString("openFor", openFor);
    return open;
}

// The window configuration document the settings file names, if any.
std::string recordedWindowConfig()
{
    // Reads the file and not the application, so it shows what the next start would find. A
    // missing file, an unreadable one and one without the field all give an empty string.
    std::string bytes = readFile(settingsFile());
    BMessage settings;
    const char* path = nullptr;
    if (settings.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size())) != B_OK ||
        settings.FindString("WindowConfig", &path) != B_OK)
        return "";
    return path;
}

// The panel pointer may still be null before a save has been asked for, so it is tested first.
// Both reads happen under one lock, because the loop works on the same members.
bool savePanelShowing(DocumentApp& game)
{
    bool showing = false;
    game.locked([&] {
        showing = game.app().iFpSaveWindowConfig != nullptr &&
                  game.app().iFpSaveWindowConfig->IsShowing();
    });
    return showing;
}

// True once the iBArchived flag is set in the record of each listed window. An empty list also
// gives true, so a caller should know that there are windows to wait for.
bool everyWindowArchived(DocumentApp& game)
{
    bool all = true;
    game.locked([&] {
        for (int32 i = 0; i < game.app().iLZuffWindows.CountItems(); i++)
            all = all && static_cast<windowRecord*>(game.app().iLZuffWindows.ItemAt(i))->iBArchived;
    });
    return all;
}

BRect panelFrame(DocumentApp& game)
{
    return game.app().iControlWindow->Frame();
}

// A stored window as a game window archives itself.
BMessage windowArchive(BRect frame, quaternion view)
{
    // Built from the inside out: the quaternion goes into the view's archive, and that into the
    // window's, so each message is complete when it is added. A test that needs a damaged document
    // takes this archive and spoils one part of it.
    BMessage pointOfView;
    view.Archive(&pointOfView, true);
    BMessage viewArchive;
    viewArchive.AddString("class", "zuffView");
    viewArchive.AddRect("Bounds", BRect(0, 0, frame.Width(), frame.Height()));
    viewArchive.AddInt32("resizingMode", 0x1234);
    viewArchive.AddBool("iBGlobalView", false);
    viewArchive.AddRect("iBrLastBounds", BRect(0, 0, frame.Width(), frame.Height()));
    viewArchive.AddMessage("lBmQuaternion", &pointOfView);
    BMessage archive(kMsgWindowArchive);
    archive.AddPointer("zuffWindow", nullptr);
    archive.AddString("class", "zuffWindow");
    archive.AddRect("Frame", frame);
    archive.AddString("Title", "Quellorbs!");
    archive.AddMessage("iZv", &viewArchive);
    return archive;
}

quaternion turned(float angle, float x, float y, float z)
{
    // Brought to unit length before use, so that a view that is normalized again on its way
    // through a document should still compare equal.
    quaternion q;
    q.fromAngleAndVector(angle, x, y, z);
    return q.normalized();
}

// Compares the four components with the few units of rounding that EXPECT_FLOAT_EQ allows. A
// quaternion and its negative describe the same rotation but fail here, so the signs must survive
// as well.
void expectSameView(const quaternion& a, const quaternion& b)
{
    EXPECT_FLOAT_EQ(a.iFQ, b.iFQ);
    EXPECT_FLOAT_EQ(a.iFX, b.iFX);
    EXPECT_FLOAT_EQ(a.iFY, b.iFY);
    EXPECT_FLOAT_EQ(a.iFZ, b.iFZ);
}

class WindowConfigTest : public ::testing::Test
{
protected:
    // As a member it outlives the DocumentApp objects local to a test body, so their shutdown
    // still finds the home in place.
    ScratchHome home;
};

// Saving: 'svwc', one 'arzw' from each window's loop, the panel, 'SAVE'; then a new start
// with the settings file brings the same windows back, with their views, and the panel.
TEST_F(WindowConfigTest, ThreeWindowsSaved_NextStartRebuildsThemWithTheirViewsAndThePanel)
{
    // The three sizes differ, 300 by 250, 320 by 260 and 360 by 300, and so do the axes of the
    // views. A mix-up of windows on the way through the document would therefore show.
    const BRect frames[] = {BRect(40, 60, 340, 310), BRect(380, 90, 700, 350),
                            BRect(500, 400, 860, 700)};
    const quaternion views[] = {turned(0.4f, 0, 1, 0), turned(-1.2f, 1, 0, 0),
                                turned(2.5f, 0, 0, 1)};
    std::vector<int32> savedIds;
    BRect savedPanel;
    std::string document = windowConfigFolder() + "/three";
    {
        // The inner block ends this application before the document is examined and before the
        // second start, so the two never run together.
        DocumentApp game;
        // Two new windows join the one that the start opened, which makes the three that the
        // frames and views are meant for.
        game.post(kMsgNewGameWindow);
        game.post(kMsgNewGameWindow);
        game.sync();
        std::vector<zuffWindow*> windows = game.windows();
        ASSERT_EQ(3u, windows.size());
        for (size_t i = 0; i < windows.size(); i++) {
            // A window and its view belong to the window's own loop, so they are changed under
            // that window's lock and not the application's.
            ASSERT_TRUE(windows[i]->Lock());
            windows[i]->MoveTo(frames[i].left, frames[i].top);
            windows[i]->ResizeTo(frames[i].Width(), frames[i].Height());
            windows[i]->iZv->iQPointOfView = views[i];
            windows[i]->Unlock();
        }
        // The frames are polled until the moves and resizes show, since the document must not be
        // saved from an earlier state.
        ASSERT_TRUE(eventually([&] {
            std::vector<BRect> now = game.windowFrames();
            for (size_t i = 0; i < now.size(); i++)
                if (!sameFrame(now[i], frames[i]))
                    return false;
            return true;
        }));
        ASSERT_TRUE(game.app().iControlWindow->Lock());
        // The fraction makes truncation visible: 614.7 cut to an integer is 614, while rounding
        // would give 615.
        game.app().iControlWindow->MoveTo(614.7f, 33);
        game.app().iControlWindow->Unlock();
        savedPanel = panelFrame(game);
        savedIds = game.windowIds();

        game.post(kMsgSaveWindowConfig);
        // The save passes through the loops of the application and of each window. One sync covers
        // only what was already posted to the application, so the test polls for the panel
        // instead.
        ASSERT_TRUE(eventually([&] { return savePanelShowing(game); }));
        // Asked again while the panel is up: every window answers again, and the same panel
        // is brought forward.
        BFilePanel* panel = game.app().iFpSaveWindowConfig;
        // The flags are still set from the first round. Clearing them means that the wait below
        // can end only through new answers.
        game.locked([&] {
            for (int32 i = 0; i < game.app().iLZuffWindows.CountItems(); i++)
                static_cast<windowRecord*>(game.app().iLZuffWindows.ItemAt(i))->iBArchived = false;
        });
        game.post(kMsgSaveWindowConfig);
        ASSERT_TRUE(eventually([&] { return everyWindowArchived(game); }));
        // The last answer may have set its flag while the application is still handling it. After
        // sync that message is done, so the panel can be compared.
        game.sync();
        EXPECT_EQ(panel, game.app().iFpSaveWindowConfig);
        EXPECT_TRUE(savePanelShowing(game));
        BMessage save = saveRequest(windowConfigFolder(), "three", "WindowConfig");
        game.post(&save);
        // The application takes on the path as a result of the save, so its appearance tells the
        // test that the request has been handled.
        ASSERT_TRUE(eventually([&] { return game.windowConfigPath() == document; }));
        ASSERT_TRUE(exists(document));
    }

    // The document: the three replies in opening order, then the panel's corner truncated.
    BMessage stored;
    std::string bytes = readFile(document);
    ASSERT_EQ(B_OK, stored.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size())));
    EXPECT_EQ(kMsgWindowConfig, stored.what);
    std::vector<std::string> names;
    for (int32 i = 0; i < stored.CountNames(B_ANY_TYPE); i++) {
        const char* name = nullptr;
        type_code type = 0;
        stored.GetInfo(B_ANY_TYPE, i, &name, &type);
        names.push_back(name);
    }
    // CountNames counts distinct names, so the three windows appear as a single entry, followed by
    // the two fields for the panel's corner.
    EXPECT_EQ((std::vector<std::string>{"zuffWindow", "zuffControlWindowX", "zuffControlWindowY"}),
              names);
    int32 x = 0;
    int32 y = 0;
    stored.FindInt32("zuffControlWindowX", &x);
    stored.FindInt32("zuffControlWindowY", &y);
    EXPECT_EQ(static_cast<int32>(savedPanel.left), x);
    EXPECT_EQ(static_cast<int32>(savedPanel.top), y);
    for (int32 i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        BMessage reply;
        // The index picks one of the values stored under the same name. Comparing it with
        // frames[i] checks that the document keeps the opening order, whichever window answered
        // first.
        ASSERT_EQ(B_OK, stored.FindMessage("zuffWindow", i, &reply));
        EXPECT_EQ(kMsgWindowArchive, reply.what);
        BRect frame;
        ASSERT_EQ(B_OK, reply.FindRect("Frame", &frame));
        EXPECT_TRUE(sameFrame(frames[i], frame));
    }
    BMessage settings;
    std::string settingsBytes = readFile(settingsFile());
    ASSERT_EQ(B_OK,
              settings.Unflatten(settingsBytes.data(), static_cast<ssize_t>(settingsBytes.size())));
    EXPECT_EQ(kMsgSettings, settings.what);
    const char* recorded = nullptr;
    ASSERT_EQ(B_OK, settings.FindString("WindowConfig", &recorded));
    EXPECT_EQ(document, recorded);

    // Starts in the same home, so it has nothing but the settings file and the document to rebuild
    // the windows from.
    DocumentApp next;
    EXPECT_TRUE(next.loadedPrefs());
    std::vector<BRect> rebuilt = next.windowFrames();
    ASSERT_EQ(3u, rebuilt.size());
    for (size_t i = 0; i < 3; i++)
        EXPECT_TRUE(sameFrame(frames[i], rebuilt[i])) << i;
    std::vector<quaternion> rebuiltViews = next.viewsOfWindows();
    ASSERT_EQ(3u, rebuiltViews.size());
    for (size_t i = 0; i < 3; i++)
        expectSameView(views[i], rebuiltViews[i]);
    for (zuffWindow* window : next.windows())
        EXPECT_STREQ("Quellorbs!", window->Title());
    // The panel is compared with the stored integers and not with its former frame, because the
    // fraction was lost in saving. It is polled, as the move may take effect after the start.
    EXPECT_TRUE(eventually([&] {
        BRect panel = panelFrame(next);
        return panel.left == static_cast<float>(x) && panel.top == static_cast<float>(y);
    }));
    EXPECT_EQ(document, next.windowConfigPath());
}

TEST_F(WindowConfigTest, DocumentOpened_ReplacesTheWindowsWithNewOnes)
{
    // Neither zuffControlWindowX nor zuffControlWindowY is added, which the check of the panel's
    // position further down depends on.
    BMessage document(kMsgWindowConfig);
    BMessage first = windowArchive(BRect(10, 20, 310, 270), turned(0.5f, 0, 1, 0));
    BMessage second = windowArchive(BRect(400, 20, 700, 270), turned(1.5f, 1, 0, 0));
    document.AddMessage("zuffWindow", &first);
    document.AddMessage("zuffWindow", &second);
    std::string path = home.path() + "/two";
    writeFile(path, flattened(document));

    DocumentApp game;
    // Together with the window from the start this makes four, so that the two from the document
    // cannot be mistaken for windows that were kept.
    for (int i = 0; i < 3; i++)
        game.post(kMsgNewGameWindow);
    game.sync();
    std::vector<int32> before = game.windowIds();
    ASSERT_EQ(4u, before.size());
    BRect panelBefore = panelFrame(game);

    BMessage open = openRequest(path, "WindowConfig");
    game.post(&open);
    // The recorded path serves as the sign that the document has been opened. The windows are
    // counted only after it has changed.
    ASSERT_TRUE(eventually([&] { return game.windowConfigPath() == path; }));
    std::vector<int32> after = game.windowIds();
    ASSERT_EQ(2u, after.size());
    // Ids grow in opening order, so the last one before is the highest. A greater id proves a
    // newly built window and not an old one moved to a new frame.
    for (int32 id : after)
        EXPECT_GT(id, before.back());
    std::vector<BRect> frames = game.windowFrames();
    EXPECT_TRUE(sameFrame(BRect(10, 20, 310, 270), frames[0]));
    EXPECT_TRUE(sameFrame(BRect(400, 20, 700, 270), frames[1]));
    // Without the two corner fields the panel stays.
    BRect panelAfter = panelFrame(game);
    EXPECT_EQ(panelBefore.left, panelAfter.left);
    EXPECT_EQ(panelBefore.top, panelAfter.top);

    // Opened through a link, the document is known by the link's path.
    std::string link = home.path() + "/link to two";
    // Both paths lead to the same bytes, so the windows cannot tell which was used. What differs
    // is the recorded name, which must stay the link's path and is checked in the settings file
    // too.
    ASSERT_EQ(0, symlink(path.c_str(), link.c_str()));
    BMessage throughLink = openRequest(link, "WindowConfig");
    game.post(&throughLink);
    ASSERT_TRUE(eventually([&] { return game.windowConfigPath() == link; }));
    EXPECT_EQ(2u, game.windowIds().size());
    EXPECT_EQ(link, recordedWindowConfig());
}

// New Window and '+' place each window a step right of and below the one opened last, so
// that it is seen; the first window and a document's windows stand where they are told.
TEST_F(WindowConfigTest, NewWindows_OpenAStepFromTheLastOpenedWhileDocumentWindowsKeepTheirFrames)
{
    BMessage document(kMsgWindowConfig);
    BMessage first = windowArchive(BRect(10, 20, 310, 270), quaternion());
    BMessage second = windowArchive(BRect(400, 20, 700, 270), quaternion());
    document.AddMessage("zuffWindow", &first);
    document.AddMessage("zuffWindow", &second);
    std::string path = home.path() + "/two";
    writeFile(path, flattened(document));

    DocumentApp game;
    game.post(kMsgNewGameWindow);
    game.post(kMsgNewGameWindow);
    game.sync();
    std::vector<BRect> frames = game.windowFrames();
    ASSERT_EQ(3u, frames.size());
    // The step is 24 in both directions and the size stays 350 by 350: 200 and 50 become 224 and
    // 74, then 248 and 98.
    EXPECT_TRUE(sameFrame(BRect(200, 50, 550, 400), frames[0]));
    EXPECT_TRUE(sameFrame(BRect(224, 74, 574, 424), frames[1]));
    EXPECT_TRUE(sameFrame(BRect(248, 98, 598, 448), frames[2]));

    BMessage open = openRequest(path, "WindowConfig");
    game.post(&open);
    ASSERT_TRUE(eventually([&] { return game.windowConfigPath() == path; }));
    game.post(kMsgNewGameWindow);
    game.sync();
    frames = game.windowFrames();
    ASSERT_EQ(3u, frames.size());
    EXPECT_TRUE(sameFrame(BRect(10, 20, 310, 270), frames[0]));
    EXPECT_TRUE(sameFrame(BRect(400, 20, 700, 270), frames[1]));
    // The step now starts from the document's second window: 400 + 24 is 424 and 20 + 24 is 44.
    // The size comes from there as well, 300 by 250, and not from the default window.
    EXPECT_TRUE(sameFrame(BRect(424, 44, 724, 294), frames[2]));
}

// Documents from elsewhere: each one either opens windows that the player can reach, or
// changes nothing at all.
TEST_F(WindowConfigTest, HostileDocuments_BoundedOrRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto documentOf = [](std::vector<BMessage> windows, bool panel) {
        BMessage document(kMsgWindowConfig);
        for (BMessage& window : windows)
            document.AddMessage("zuffWindow", &window);
        if (panel) {
            document.AddInt32("zuffControlWindowX", -2147483647);
            document.AddInt32("zuffControlWindowY", 2147483647);
        }
        return flattened(document);
    };
    std::vector<BMessage> thousand;
    for (int i = 0; i < 1000; i++)
        thousand.push_back(windowArchive(BRect(i, i, i + 200, i + 200), quaternion()));
    BMessage noFrame = windowArchive(BRect(0, 0, 100, 100), quaternion());
    noFrame.RemoveName("Frame");
    quaternion broken;
    broken.iFQ = nan;
    broken.iFX = inf;
    BMessage brokenView = windowArchive(BRect(100, 100, 400, 400), broken);
    std::string valid = documentOf({windowArchive(BRect(0, 0, 300, 300), quaternion())}, false);
    std::string huge = valid;
    // The header announces more bytes than there are, far more than any document holds.
    uint32 declared = 60u * 1024 * 1024;
    huge.replace(8, 4, reinterpret_cast<const char*>(&declared), 4);

    BMessage keys(kMsgKeyConfigDocument);
    keyMapper defaults;
    defaults.setDefaults();
    defaults.Archive(&keys, true);
    // A layout's fields under another code.
    BMessage settingsCode(kMsgSettings);
    BMessage oneWindow = windowArchive(BRect(0, 0, 300, 300), quaternion());
    settingsCode.AddMessage("zuffWindow", &oneWindow);

    const char* const damaged = "This file is damaged.";
    const char* const notALayout = "This file is not a window configuration.";
    struct Case
    {
        const char* what;
        std::string bytes;
        int windows;                  // -1: refused, the windows as they were
        const char* reason = nullptr; // what the refusal's alert says
    };
    const Case cases[] = {
        {"a thousand windows", documentOf(thousand, false), kMaxDocumentWindows},
        {"absurd frames, the panel far off",
         documentOf({windowArchive(BRect(-90000, -5, -89700, 295), quaternion()),
                     windowArchive(BRect(-1e30f, -1e30f, 1e30f, 1e30f), quaternion()),
                     windowArchive(BRect(5000, 5000, 5300, 5300), quaternion()),
                     windowArchive(BRect(nan, 0, inf, 300), quaternion()),
                     windowArchive(BRect(300, 300, 0, 0), quaternion())},
                    true),
         5},
        {"a view that is not a number", documentOf({brokenView}, false), 1},
        {"a window without a frame", documentOf({noFrame}, false), 1},
        {"no windows at all", documentOf({}, true), 0},
        {"empty file", "", -1, damaged},
        {"not a message", std::string(300, 'x'), -1, notALayout},
        {"truncated", valid.substr(0, valid.size() / 2), -1, damaged},
        {"claims to be huge", huge, -1, damaged},
        {"a key configuration document", flattened(keys), -1, notALayout},
        {"windows under another code", flattened(settingsCode), -1, notALayout},
    };
    BRect screen = display_link().screenFrame();
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(settingsFile().c_str());
        // Each its own name, so that each case's alert is told from the one before.
        std::string leaf = "hostile " + std::to_string(index++);
        std::string path = home.path() + "/" + leaf;
        writeFile(path, c.bytes);
        DocumentApp game;
        std::vector<int32> before = game.windowIds();
        BMessage open = openRequest(path, "WindowConfig");
        game.post(&open);
        game.sync();
        std::vector<int32> after = game.windowIds();
        std::string alert = "\"" + leaf + "\" not opened";
        if (c.windows < 0) {
            EXPECT_EQ(before, after);
            EXPECT_EQ("", game.windowConfigPath());
            EXPECT_FALSE(exists(settingsFile()));
            EXPECT_TRUE(eventually([&] { return xserver::countMapped(alert) == 1; }))
                << "no alert said the document was refused";
            EXPECT_EQ(std::string("\"") + leaf + "\" could not be opened.\n\n" + c.reason,
                      alertText(alert));
            continue;
        }
        EXPECT_EQ(0, xserver::countMapped(alert));
        EXPECT_EQ(path, game.windowConfigPath());
        ASSERT_EQ(static_cast<size_t>(c.windows), after.size());
        std::vector<BRect> frames = game.windowFrames();
        for (BRect frame : frames) {
            if (!frame.IsValid())
                continue; // the no-frame rule: (0, 0, -1, -1)
            EXPECT_TRUE(frame.left >= screen.left && frame.top >= screen.top &&
                        frame.right <= screen.right && frame.bottom <= screen.bottom)
                << frame.left << ", " << frame.top << ", " << frame.right << ", " << frame.bottom;
        }
        for (const quaternion& view : game.viewsOfWindows())
            EXPECT_TRUE(std::isfinite(view.iFQ) && std::isfinite(view.iFX) &&
                        std::isfinite(view.iFY) && std::isfinite(view.iFZ));
        BRect panel = panelFrame(game);
        EXPECT_TRUE(panel.left >= screen.left && panel.bottom <= screen.bottom);
    }
}

TEST_F(WindowConfigTest, RequestsThatNameNoWindowDocument_ChangeNothing)
{
    BMessage document(kMsgWindowConfig);
    BMessage window = windowArchive(BRect(10, 20, 310, 270), quaternion());
    document.AddMessage("zuffWindow", &window);
    std::string path = home.path() + "/layout";
    writeFile(path, flattened(document));

    ASSERT_EQ(0, mkdir((home.path() + "/a folder").c_str(), 0755));

    struct Case
    {
        const char* what;
        BMessage request;
    };
    Case cases[] = {
        {"opened from the desktop, no openFor", openRequest(path, nullptr)},
        {"chosen in another panel", openRequest(path, "Somewhere")},
        {"a folder", openRequest(home.path(), "WindowConfig")},
        {"no refs", BMessage(B_REFS_RECEIVED)},
        {"save without saveFor", saveRequest(windowConfigFolder(), "saved", nullptr)},
        {"save for KeyConfig", saveRequest(windowConfigFolder(), "saved", "KeyConfig")},
        {"save with a name leaving the folder",
         saveRequest(windowConfigFolder(), "../saved", "WindowConfig")},
        {"save without a name", saveRequest(windowConfigFolder(), nullptr, "WindowConfig")},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocumentApp game;
        std::vector<int32> before = game.windowIds();
        game.post(&c.request);
        game.sync();
        std::vector<int32> after = game.windowIds();
        EXPECT_EQ(before, after);
        EXPECT_EQ("", game.windowConfigPath());
        EXPECT_EQ("", recordedWindowConfig());
        EXPECT_FALSE(exists(windowConfigFolder() + "/saved"));
        EXPECT_FALSE(exists(home.path() + "/saved"));
        EXPECT_EQ(flattened(document), readFile(path));
        EXPECT_TRUE(exists(home.path() + "/a folder/."));
    }
}

// A place the document cannot be written: the player is told why, the file there stays as
// it was, and once the alert is dismissed the save panel comes again for another place.
TEST_F(WindowConfigTest, SaveWhereItCannotBeWritten_SaysWhyAndOffersThePanelAgain)
{
    struct Case
    {
        const char* what;
        const char* folder; // below the home
        const char* name;
        const char* reason;
    };
    const Case cases[] = {
        {"a read-only file", "layouts", "kept", "The file is read-only."},
        {"a folder that is missing", "missing", "saved", "The folder it goes into does not exist."},
        {"a file where its folder would be", "layouts/kept", "saved",
         "A file stands where its folder should be."},
        {"a folder in its place", "layouts", "a folder",
         "A folder of that name stands in its place."},
    };
    const std::string layouts = home.path() + "/layouts";
    ASSERT_EQ(0, mkdir(layouts.c_str(), 0755));
    ASSERT_EQ(0, mkdir((layouts + "/a folder").c_str(), 0755));
    const std::string kept = layouts + "/kept";
    writeFile(kept, "an older layout");
    // No write permission for anyone holds for the superuser too.
    ASSERT_EQ(0, chmod(kept.c_str(), 0444));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocumentApp game;
        BMessage save = saveRequest(home.path() + "/" + c.folder, c.name, "WindowConfig");
        game.post(&save);
        game.sync();

        std::string alert = std::string("\"") + c.name + "\" not saved";
        EXPECT_TRUE(eventually([&] { return xserver::countMapped(alert) == 1; }))
            << "no alert said the save failed";
        EXPECT_EQ(std::string("\"") + c.name + "\" could not be saved.\n\n" + c.reason,
                  alertText(alert));
        EXPECT_EQ("an older layout", readFile(kept));
        EXPECT_EQ("", game.windowConfigPath());
        EXPECT_FALSE(exists(settingsFile()));
        EXPECT_FALSE(savePanelShowing(game)) << "the panel came before the player read why";
        ASSERT_TRUE(xserver::clickCloseBox(alert));
        EXPECT_TRUE(eventually([&] { return savePanelShowing(game); }))
            << "the save panel was not offered again";
        EXPECT_TRUE(eventually([&] { return xserver::countMapped(alert) == 0; }));
    }
}

} // namespace
