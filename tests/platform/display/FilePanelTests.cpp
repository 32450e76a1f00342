/*
 * Drives a file panel as a user would, with keys and clicks sent through the X server, and checks
 * what comes out of it. The fixture builds a small folder tree and a looper that records into a
 * log shared with the test's thread; a test makes a panel, shows it, sends input, then waits on
 * the log or on the panel's own state. Input is handled on other threads, so results are polled
 * for or waited for rather than read at once. makePanel has to come before showAndWait, and
 * showAndWait before any input, because keys go to whichever window is active.
 */
#include "Eventually.h"
#include "MessageFields.h"
#include "MessageLog.h"
#include "RecordingApplication.h"
#include "RecordingWindow.h"
#include "XServer.h"

#include "platform/app/AppDefs.h"
#include "platform/app/Looper.h"
#include "platform/interface/FilePanel.h"
#include "platform/interface/View.h"
#include "platform/interface/Window.h"
#include "platform/kernel/OS.h"
#include "platform/storage/Entry.h"

#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sys/stat.h>

namespace {

// The target of a panel: keeps what reaches it.
class TargetLooper : public BLooper
{
public:
    // The log is shared, not borrowed, so it can outlive the looper, which deletes itself when it
    // quits.
    explicit TargetLooper(std::shared_ptr<MessageLog> log) : BLooper("target"), mLog(log) {}
    // Runs on the looper's thread. Whatever arrives is recorded, whatever its code, so log->size()
    // in the tests also counts messages that nobody expected.
    void MessageReceived(BMessage* message) override { mLog->record(*message); }

private:
    std::shared_ptr<MessageLog> mLog;
};

// Resolves symbolic links and "..", so that two spellings of one folder compare equal. A path that
// cannot be resolved, such as a missing one, comes back unchanged.
std::string realPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? resolved : path;
}

// A folder of documents with a subfolder, as the player keeps them, and a panel on it
// whose messages go to a looper of the test's.
class FilePanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The subfolder has to exist before the loop below, since opening a stream does not create
        // folders.
        ASSERT_EQ(0, mkdir(scratch.file("sub").c_str(), 0755));
        // The stream is a temporary, so the file is written and closed within the statement. The
        // tests rely on the rows these names give: "sub" then "top.kc" at the top, "inner.kc" then
        // "other.kc" inside. ".hidden" must take no row, or the rows they click would shift.
        for (const char* file : {"top.kc", "sub/inner.kc", "sub/other.kc", "sub/.hidden"})
            std::ofstream(scratch.file(file)) << "document";
        folder = realPath(scratch.path());
        // Held by a bare pointer because a running looper frees itself in Quit; deleting it here
        // as well would free it twice.
        target = new TargetLooper(log);
        target->Run();
    }

    void TearDown() override
    {
        // The panel goes first, so that it is not left with a target that has already quit. The
        // static LockLooper then tests the pointer without calling through it, and Quit needs the
        // lock it takes.
        panel.reset();
        // An application that quit has ended the target with every other looper.
        if (BLooper::LockLooper(target, B_INFINITE_TIMEOUT) == B_OK)
            target->Quit();
    }

    // Makes the panel without showing it. The message carries the number 7 in the given field, so
    // a test can tell that the panel sent this message with its fields kept, and not a fresh one.
    // With no messenger given, the fixture's looper is the target.
    void makePanel(file_panel_mode mode, const char* field, BMessenger* to = nullptr)
    {
        BMessage message(mode == B_SAVE_PANEL ? B_SAVE_REQUESTED : B_REFS_RECEIVED);
        message.AddInt32(field, 7);
        entry_ref start;
        ASSERT_EQ(B_OK, get_ref_for_path(scratch.path().c_str(), &start));
        BMessenger messenger(target);
        // The false turns off choosing several entries, which is why the tests expect no second
        // ref.
        panel = std::make_unique<BFilePanel>(mode, to != nullptr ? to : &messenger, &start,
                                             B_FILE_NODE, false, &message);
        // Set before the panel is shown, because showAndWait looks the window up by this title.
        title = uniqueTitle(mode == B_SAVE_PANEL ? "Save panel" : "Open panel");
        panel->Window()->SetTitle(title.c_str());
    }

    // Waits twice: for the X server to know the window, then for the window to be active. Keys
    // sent before the second would go to whatever had the focus. It can be called again once the
    // panel has hidden.
    void showAndWait()
    {
        panel->Show();
        BRect frame;
        ASSERT_TRUE(eventually([&] { return xserver::findWindowFrame(title, &frame); }));
        ASSERT_TRUE(eventually([&] { return panel->Window()->IsActive(); }));
    }

    // Clicks the middle of a view of the panel's window.
    bool click(const char* viewName)
    {
        BView* view = panel->Window()->FindView(viewName);
        if (view == nullptr)
            return false;
        // The mouse needs screen coordinates, so the view's place in the window is added to the
        // window's place on the screen. With the window's left at 100 and a view from 20 to 60
        // across, x is 100 + 80 / 2 = 140.
        BRect window = panel->Window()->Frame();
        BRect frame = view->FrameInWindow();
        int x = int(window.left + (frame.left + frame.right) / 2);
        int y = int(window.top + (frame.top + frame.bottom) / 2);
        return xserver::xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) +
                                " click 1");
    }

    // Clicks a row of the list: rows are a 13-pixel line and 4 pixels apart, below a
    // 2-pixel margin.
    bool clickRow(int row)
    {
        // Rows count from 0. Row 0 is clicked 2 + 0 + 6 = 8 pixels below the list's top and row 1
        // at 2 + 17 + 6 = 25, about the middle of the 13-pixel line.
        BRect window = panel->Window()->Frame();
        BRect list = panel->Window()->FindView("entries")->FrameInWindow();
        int x = int(window.left + list.left + 40);
        int y = int(window.top + list.top + 2 + row * 17 + 6);
        return xserver::xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) +
                                " click 1");
    }

    // Declared first, so it is destroyed last, after the members that use its folder.
    ScratchDirectory scratch;
    // The scratch folder's resolved path, which expected paths are built from; the panel itself is
    // opened on the unresolved one.
    std::string folder;
    std::shared_ptr<MessageLog> log = std::make_shared<MessageLog>();
    TargetLooper* target = nullptr;
    std::unique_ptr<BFilePanel> panel;
    std::string title;
};

TEST_F(FilePanelTest, OpenPanel_IntoSubfolderByKeysAndEnterOnAFile_SendsItsRefAndHides)
{
    makePanel(B_OPEN_PANEL, "openFor");
    showAndWait();
    // Folders come first: the first row is "sub"; in it, "inner.kc" comes first.
    ASSERT_TRUE(xserver::xdotool("key Down Return Down Return"));

    // Both Returns are already sent here, so a message sent for entering the folder would show up
    // in the final count of 1.
    BMessage received;
    ASSERT_TRUE(log->waitFor(B_REFS_RECEIVED, &received));
    entry_ref ref;
    ASSERT_EQ(B_OK, received.FindRef("refs", &ref));
    EXPECT_EQ(entry_ref((folder + "/sub").c_str(), "inner.kc"), ref);
    EXPECT_FALSE(received.HasRef("refs", 1));
    EXPECT_EQ(7, int32Field(received, "openFor"));
    EXPECT_TRUE(eventually([&] { return panel->Window()->IsHidden(); }));
    EXPECT_EQ(1u, log->size());
}

TEST_F(FilePanelTest, OpenPanel_EnterOnNothingOrAFolder_SendsNothing_BackspaceAndParentGoUp)
{
    makePanel(B_OPEN_PANEL, "openFor");
    showAndWait();
    // Asks the panel afresh on each call, so that it can be polled, and resolves the answer to
    // compare it with folder.
    auto folderShown = [&] {
        entry_ref shown;
        panel->GetPanelDirectory(&shown);
        return realPath(shown.path());
    };
    // The first Return finds no row selected; Down and the second one go into "sub". The empty log
    // at the end covers both.
    ASSERT_TRUE(xserver::xdotool("key Return Down Return"));
    ASSERT_TRUE(eventually([&] { return folderShown() == folder + "/sub"; }));
    ASSERT_TRUE(xserver::xdotool("key BackSpace"));
    ASSERT_TRUE(eventually([&] { return folderShown() == folder; }));
    ASSERT_TRUE(click("parent"));
    EXPECT_TRUE(eventually([&] { return folderShown() == realPath(folder + "/.."); }));
    EXPECT_FALSE(panel->Window()->IsHidden());
    EXPECT_EQ(0u, log->size());
}

TEST_F(FilePanelTest, OpenPanel_RowsClickedThenOpen_EntersTheFolderThenChoosesTheFile)
{
    makePanel(B_OPEN_PANEL, "openFor");
    showAndWait();
    entry_ref shown;
    ASSERT_TRUE(clickRow(0));
    ASSERT_TRUE(click("default"));
    // The wait matters: until the listing changes, row 1 is still "top.kc" of the upper folder,
    // and the next click would choose that.
    ASSERT_TRUE(eventually([&] {
        panel->GetPanelDirectory(&shown);
        return realPath(shown.path()) == folder + "/sub";
    }));
    ASSERT_TRUE(clickRow(1));
    ASSERT_TRUE(click("default"));

    BMessage received;
    ASSERT_TRUE(log->waitFor(B_REFS_RECEIVED, &received));
    entry_ref ref;
    ASSERT_EQ(B_OK, received.FindRef("refs", &ref));
    EXPECT_EQ(entry_ref((folder + "/sub").c_str(), "other.kc"), ref);
}

TEST_F(FilePanelTest, OpenPanel_RowsDoubleClicked_EntersTheFolderThenSendsTheFilesRef)
{
    makePanel(B_OPEN_PANEL, "openFor");
    showAndWait();
    entry_ref shown;
    // Aims at the same point as clickRow, but sends two clicks 60 milliseconds apart.
    auto doubleClickRow = [&](int row) {
        BRect window = panel->Window()->Frame();
        BRect list = panel->Window()->FindView("entries")->FrameInWindow();
        int x = int(window.left + list.left + 40);
        int y = int(window.top + list.top + 2 + row * 17 + 6);
        return xserver::xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) +
                                " click --repeat 2 --delay 60 1");
    };
    auto inFolder = [&] {
        panel->GetPanelDirectory(&shown);
        return realPath(shown.path()) == folder + "/sub";
    };
    // Two clicks that a slow frame (a sanitizer build on a loaded machine) holds apart
    // longer than a double click are a single click, which only selects: then again.
    bool entered = false;
    // Stops as soon as the folder is entered. One more double click would land on "inner.kc", now
    // the first row, and choose it.
    for (int attempt = 0; attempt < 3 && !entered; attempt++) {
        ASSERT_TRUE(doubleClickRow(0));
        entered = eventually(inFolder, std::chrono::seconds(4));
    }
    ASSERT_TRUE(entered) << "a double click on the folder row did not go into it";
    EXPECT_EQ(0u, log->size()) << "entering a folder chose something";
    EXPECT_FALSE(panel->Window()->IsHidden());

    // In the folder, "inner.kc" is the first row, "other.kc" the second.
    bool chosen = false;
    // Ends on a message of any kind; the waitFor below then requires the right code.
    for (int attempt = 0; attempt < 3 && !chosen; attempt++) {
        ASSERT_TRUE(doubleClickRow(1));
        chosen = eventually([&] { return log->size() > 0; }, std::chrono::seconds(4));
    }
    BMessage received;
    ASSERT_TRUE(log->waitFor(B_REFS_RECEIVED, &received));
    entry_ref ref;
    ASSERT_EQ(B_OK, received.FindRef("refs", &ref));
    EXPECT_EQ(entry_ref((folder + "/sub").c_str(), "other.kc"), ref);
    EXPECT_FALSE(received.HasRef("refs", 1));
    EXPECT_EQ(7, int32Field(received, "openFor"));
    EXPECT_TRUE(eventually([&] { return panel->Window()->IsHidden(); }));
    EXPECT_EQ(1u, log->size());
}

TEST_F(FilePanelTest, Places_ClickedOrCtrlWithTheirNumber_ShowTheirFolders)
{
    makePanel(B_OPEN_PANEL, "openFor");
    // Places are numbered from 1 in the order added. The missing folder keeps number 2, so "Top"
    // answers to 3.
    panel->AddPlace("Inner", (folder + "/sub").c_str());
    panel->AddPlace("Gone", (folder + "/missing").c_str());
    panel->AddPlace("Top", folder.c_str());
    showAndWait();
    auto folderShown = [&] {
        entry_ref shown;
        panel->GetPanelDirectory(&shown);
        return realPath(shown.path());
    };
    ASSERT_TRUE(click("place 1"));
    ASSERT_TRUE(eventually([&] { return folderShown() == folder + "/sub"; }));
    // A place that is gone leaves the panel where it was.
    ASSERT_TRUE(xserver::xdotool("key ctrl+2 ctrl+3"));
    ASSERT_TRUE(eventually([&] { return folderShown() == folder; }));
    ASSERT_TRUE(xserver::xdotool("key ctrl+1"));
    ASSERT_TRUE(eventually([&] { return folderShown() == folder + "/sub"; }));
    // The place's listing is chosen from as any other: "inner.kc" comes first.
    ASSERT_TRUE(xserver::xdotool("key Down Return"));

    BMessage received;
    ASSERT_TRUE(log->waitFor(B_REFS_RECEIVED, &received));
    entry_ref ref;
    ASSERT_EQ(B_OK, received.FindRef("refs", &ref));
    EXPECT_EQ(entry_ref((folder + "/sub").c_str(), "inner.kc"), ref);
}

TEST_F(FilePanelTest, SavePanel_TypedNameAndEnter_SendsFolderAndName)
{
    makePanel(B_SAVE_PANEL, "saveFor");
    showAndWait();
    // Typed without a click first, so the name field must have the focus as soon as the panel is
    // active.
    ASSERT_TRUE(xserver::xdotool("type 'My keys'"));
    ASSERT_TRUE(xserver::xdotool("key Return"));

    BMessage received;
    ASSERT_TRUE(log->waitFor(B_SAVE_REQUESTED, &received));
    // A save sends the folder as a ref and the name as a separate string, since the file need not
    // exist yet.
    entry_ref directory;
    ASSERT_EQ(B_OK, received.FindRef("directory", &directory));
    EXPECT_EQ(folder, realPath(directory.path()));
    EXPECT_EQ("My keys", stringField(received, "name"));
    EXPECT_EQ(7, int32Field(received, "saveFor"));
    EXPECT_TRUE(eventually([&] { return panel->Window()->IsHidden(); }));
}

TEST_F(FilePanelTest, EscapeAndCancel_HideAndSendNothing_ShownAgainInTheFolderLastUsed)
{
    makePanel(B_OPEN_PANEL, "openFor");
    showAndWait();
    // Goes into "sub" before Escape, so that the folder remembered differs from the one the panel
    // was opened on.
    ASSERT_TRUE(xserver::xdotool("key Down Return Escape"));
    ASSERT_TRUE(eventually([&] { return panel->Window()->IsHidden(); }));

    showAndWait();
    entry_ref shown;
    panel->GetPanelDirectory(&shown);
    EXPECT_EQ(folder + "/sub", realPath(shown.path()));
    ASSERT_TRUE(click("cancel"));
    EXPECT_TRUE(eventually([&] { return panel->Window()->IsHidden(); }));
    // The close box only hides the panel too.
    showAndWait();
    ASSERT_TRUE(xserver::clickCloseBox(title));
    EXPECT_TRUE(eventually([&] { return panel->Window()->IsHidden(); }));
    EXPECT_EQ(0u, log->size());
}

TEST_F(FilePanelTest, SavePanel_ExistingFileName_AsksFirstAndSavesOnlyOnReplace)
{
    makePanel(B_SAVE_PANEL, "saveFor");
    showAndWait();
    ASSERT_TRUE(xserver::xdotool("type top.kc"));
    ASSERT_TRUE(xserver::xdotool("key Return"));
    BRect alert;
    ASSERT_TRUE(eventually([&] { return xserver::findWindowFrame("Replace", &alert); }));
    ASSERT_TRUE(xserver::xdotool("key Escape"));
    ASSERT_TRUE(eventually([&] { return !xserver::findWindowFrame("Replace", &alert); }));
    EXPECT_FALSE(panel->Window()->IsHidden());
    EXPECT_EQ(0u, log->size());

    // The alert had the focus; Return must wait until the panel has it back. The name typed is
    // still in place, so the same question comes up again.
    ASSERT_TRUE(eventually([&] { return panel->Window()->IsActive(); }));
    ASSERT_TRUE(xserver::xdotool("key Return"));
    ASSERT_TRUE(eventually([&] { return xserver::findWindowFrame("Replace", &alert); }));
    ASSERT_TRUE(xserver::xdotool("key Return"));
    BMessage received;
    ASSERT_TRUE(log->waitFor(B_SAVE_REQUESTED, &received));
    EXPECT_EQ("top.kc", stringField(received, "name"));
    std::ifstream old(scratch.file("top.kc"));
    std::string content;
    std::getline(old, content);
    EXPECT_EQ("document", content) << "the panel only asks; the target writes";
}

TEST_F(FilePanelTest, SavePanel_UnusableName_IsRefusedAndTheNameStaysToMend)
{
    makePanel(B_SAVE_PANEL, "saveFor");
    showAndWait();
    ASSERT_TRUE(xserver::xdotool("type a/b"));
    ASSERT_TRUE(xserver::xdotool("key Return"));
    BRect alert;
    // The panel's own title is built from "Save panel", so the lookup has to match whole titles,
    // or the wait below for the alert to go would fail.
    ASSERT_TRUE(eventually([&] { return xserver::findWindowFrame("Save", &alert); }));
    ASSERT_TRUE(xserver::xdotool("key Return"));
    ASSERT_TRUE(eventually([&] { return !xserver::findWindowFrame("Save", &alert); }));
    ASSERT_TRUE(eventually([&] { return panel->Window()->IsActive(); }));

    // The name typed is still there: two Backspaces and a letter mend it.
    ASSERT_TRUE(xserver::xdotool("key BackSpace BackSpace c Return"));
    BMessage received;
    ASSERT_TRUE(log->waitFor(B_SAVE_REQUESTED, &received));
    EXPECT_EQ("ac", stringField(received, "name"));
    EXPECT_EQ(1u, log->size());
}

TEST_F(FilePanelTest, NoTarget_MessageGoesToTheApplication)
{
    ApplicationThread application;
    makePanel(B_OPEN_PANEL, "openFor", nullptr);
    // makePanel has set the fixture's looper as target, as it does for a null messenger; the empty
    // one replaces it.
    panel->SetTarget(BMessenger());
    showAndWait();
    // With nothing selected, Up starts from the end of the list, where "top.kc" is.
    ASSERT_TRUE(xserver::xdotool("key Up Return"));
    BMessage received;
    ASSERT_TRUE(application.log().waitFor(B_REFS_RECEIVED, &received));
    entry_ref ref;
    ASSERT_EQ(B_OK, received.FindRef("refs", &ref));
    EXPECT_EQ(entry_ref(folder.c_str(), "top.kc"), ref);
    EXPECT_EQ(0u, log->size());
}

} // namespace
