#pragma once

// An application that records what reaches it, run on a thread of its own for the length
// of a test, and lookups of the stored windows' unnamed views.

#include "DisplayTestSupport.h"

#include "platform/app/Application.h"

#include <memory>
#include <string>
#include <thread>

class BBox;
class BControl;
class BView;
class BWindow;

// Records every message; a quit request is only recorded, so the application outlives it.
class RecordingApplication : public BApplication
{
public:
    explicit RecordingApplication(std::shared_ptr<MessageLog> log);
    void DispatchMessage(BMessage* message, BHandler* handler) override;

private:
    std::shared_ptr<MessageLog> mLog;
};

// be_app for the length of a test: started by the constructor, quit by the destructor.
class TestApplication
{
public:
    TestApplication();
    ~TestApplication();
    MessageLog& log() { return *mLog; }

private:
    std::shared_ptr<MessageLog> mLog;
    RecordingApplication* mApplication;
    std::thread mThread;
};

// The first control below root with that label, or null.
BControl* findControlByLabel(BView* root, const std::string& label);
BBox* findBoxByLabel(BView* root, const std::string& label);
