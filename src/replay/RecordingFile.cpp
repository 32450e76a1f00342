#include "replay/RecordingFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

RecordingFile::RecordingFile(std::string path) : iSPath(std::move(path)), iThread([this] { run(); })
{
}

RecordingFile::~RecordingFile()
{
    {
        std::lock_guard<std::mutex> hold(iMutex);
        iBStopping = true;
    }
    iCvWork.notify_one();
    iThread.join();
    if (iIFile >= 0)
        close(iIFile);
}

void RecordingFile::append(std::vector<char>&& bytes)
{
    {
        std::lock_guard<std::mutex> hold(iMutex);
        iDJobs.push_back(job{std::move(bytes), false, std::string(), nullptr});
    }
    iCvWork.notify_one();
}

void RecordingFile::finish(std::string newPath, std::function<void()> done)
{
    {
        std::lock_guard<std::mutex> hold(iMutex);
        iDJobs.push_back(job{{}, true, std::move(newPath), std::move(done)});
    }
    iCvWork.notify_one();
}

void RecordingFile::drain()
{
    std::unique_lock<std::mutex> hold(iMutex);
    iCvIdle.wait(hold, [this] { return iDJobs.empty() && !iBBusy; });
}

void RecordingFile::run()
{
    std::unique_lock<std::mutex> hold(iMutex);
    for (;;) {
        iCvWork.wait(hold, [this] { return iBStopping || !iDJobs.empty(); });
        if (iDJobs.empty()) {
            if (iBStopping)
                return;
            continue;
        }
        job work = std::move(iDJobs.front());
        iDJobs.pop_front();
        iBBusy = true;
        hold.unlock();
        perform(work);
        hold.lock();
        iBBusy = false;
        if (iDJobs.empty())
            iCvIdle.notify_all();
    }
}

void RecordingFile::perform(job& work)
{
    if (work.iBFinish) {
        if (!work.iSRename.empty() && std::rename(iSPath.c_str(), work.iSRename.c_str()) == 0)
            iSPath = work.iSRename;
        if (work.iFDone)
            work.iFDone();
        return;
    }
    // A recording that cannot be written is given up; the game goes on without it.
    if (iBFailed)
        return;
    if (iIFile < 0) {
        iIFile = open(iSPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (iIFile < 0) {
            iBFailed = true;
            return;
        }
    }
    const char* at = work.iVBytes.data();
    size_t left = work.iVBytes.size();
    while (left > 0) {
        ssize_t written = write(iIFile, at, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            iBFailed = true;
            return;
        }
        at += written;
        left -= static_cast<size_t>(written);
    }
}
