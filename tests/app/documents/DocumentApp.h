#pragma once

// The real application with its loop on a thread of the test's, its start-up reduced to
// what the documents need: the control panel from the program's resources and loadPrefs.
// No driver and no sound player run, and there is no arena: the game windows keep asking
// for one and draw nothing.

#include "Drain.h"
#include "app/zuffApp.h"
#include "platform/support/Rect.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

class quaternion;

class DocumentApp
{
public:
    // Builds the application and the control panel, runs loadPrefs and starts the loop.
    DocumentApp();
    // Quits the application through its own quit request and waits for the loop.
    ~DocumentApp();
    DocumentApp(const DocumentApp&) = delete;
    DocumentApp& operator=(const DocumentApp&) = delete;

    bool loadedPrefs() const { return mLoaded; }
    zuffApp& app() { return *mApp; }
    // Runs what with the application locked.
    void locked(const std::function<void()>& what);
    void post(BMessage* message);
    void post(uint32 what);
    // Waits until everything posted to the application before has been handled.
    void sync();

    std::vector<zuffWindow*> windows();
    std::vector<int32> windowIds();
    std::vector<BRect> windowFrames();
    // The point of view of each game window's view, read under the window's lock.
    std::vector<quaternion> viewsOfWindows();
    std::string windowConfigPath();
    std::string keyConfigPath();

private:
    Drainable<zuffApp>* mApp;
    std::thread mLoop;
    bool mLoaded = false;
};

// Where the window configuration documents go by default, and the settings file.
std::string windowConfigFolder();
std::string settingsFile();
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
std::string flattened(const BMessage& message);
bool sameFrame(BRect a, BRect b);
// The text of the alert of that title that this process shows, empty when there is none.
std::string alertText(const std::string& title);
