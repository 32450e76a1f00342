#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Appends a recording's parts to its file on a thread of its own, so that no tick ever waits
// for the disk, and gives the file its final name once the game has ended. One per game;
// the destructor writes whatever is still queued, then ends the thread.
class RecordingFile
{
public:
    // The file is made (or emptied) at path by the first part.
    explicit RecordingFile(std::string path);
    ~RecordingFile();
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;

    // Safe from any thread; never waits for the disk.
    void append(std::vector<char>&& bytes);
    // After everything appended so far: the file takes the name newPath (in the same folder)
    // when one is given, then done, if given, runs on the writing thread.
    void finish(std::string newPath, std::function<void()> done = nullptr);
    // Waits until everything asked so far is on disk (for tests and for the end).
    void drain();

    const std::string& path() const { return iSPath; }

private:
    struct job
    {
        std::vector<char> iVBytes;
        bool iBFinish = false;
        std::string iSRename; // the new name of a finish, if any
        std::function<void()> iFDone;
    };
    void run();
    void perform(job& work);

    std::string iSPath;
    int iIFile = -1;
    bool iBFailed = false;
    std::mutex iMutex;
    std::condition_variable iCvWork;
    std::condition_variable iCvIdle;
    std::deque<job> iDJobs;
    bool iBBusy = false;
    bool iBStopping = false;
    std::thread iThread;
};
