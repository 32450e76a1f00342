/*
 * Records each message as it is dispatched and runs such an application on its own thread; sync()
 * relies on that same log to see its marker arrive.
 */
#include "RecordingApplication.h"

#include "Drain.h"

#include "platform/app/AppDefs.h"

#include <gtest/gtest.h>

RecordingApplication::RecordingApplication(Answer answer)
    : BApplication("application/x-vnd.quellorbs-test"), mAnswer(std::move(answer))
{
}

void RecordingApplication::DispatchMessage(BMessage* message, BHandler* handler)
{
    // Recorded before the answer runs, so a test may find the message here while the answer is
    // still at work.
    log.record(*message);
    if (mAnswer)
        mAnswer(message);
    if (message->what == B_QUIT_REQUESTED)
        return;
    BApplication::DispatchMessage(message, handler);
}

ApplicationThread::ApplicationThread(RecordingApplication::Answer answer)
    : mApp(new RecordingApplication(std::move(answer)))
{
    mThread = std::thread([this] { mApp->Run(); });
}

ApplicationThread::~ApplicationThread()
{
    // Quitting lets Run() return, which the join waits for; only then is the object deleted.
    mApp->Quit();
    mThread.join();
    delete mApp;
}

void ApplicationThread::sync()
{
    EXPECT_TRUE(drain(*mApp, mApp->log)) << "the application did not handle its messages";
}
