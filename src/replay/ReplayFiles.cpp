#include "replay/ReplayFiles.h"

#include "platform/storage/Directory.h"
#include "platform/storage/FindDirectory.h"
#include "platform/storage/Path.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <utility>

const char* const kRecordingSuffix = ".replay";

namespace {

const mode_t kFolderMode = 0755;

std::string utcStamp(int64 seconds)
{
    std::time_t when = static_cast<std::time_t>(seconds);
    std::tm parts{};
    char text[32] = "";
    if (gmtime_r(&when, &parts) != nullptr)
        std::strftime(text, sizeof text, "%Y-%m-%d %H.%M.%S", &parts);
    return text;
}

} // namespace

bool replaysFolder(BPath& out, bool create)
{
    BPath data;
    if (find_directory(B_USER_DATA_DIRECTORY, &data, create) != B_OK ||
        out.SetTo(data.Path(), "Replays") != B_OK)
        return false;
    return !create || create_directory(out.Path(), kFolderMode) == B_OK;
}

std::string recordingNameForRecord(int32 created, float score)
{
    char points[32];
    std::snprintf(points, sizeof points, "%.0f", std::isfinite(score) ? score : 0.0);
    return utcStamp(created) + " " + points + " points" + kRecordingSuffix;
}

std::string recordingNameForGame(int64 started)
{
    return utcStamp(started) + kRecordingSuffix;
}

void pruneRecordings(const char* folder, const std::vector<std::string>& keep, size_t othersKept)
{
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<std::pair<fs::file_time_type, fs::path>> others;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const fs::path& path = entry->path();
        const std::string name = path.filename().string();
        const std::string suffix = kRecordingSuffix;
        if (name.size() <= suffix.size() ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        if (!entry->is_regular_file(error) || error)
            continue;
        if (std::find(keep.begin(), keep.end(), name) != keep.end())
            continue;
        others.emplace_back(entry->last_write_time(error), path);
    }
    std::sort(others.begin(), others.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = othersKept; i < others.size(); i++)
        fs::remove(others[i].second, error);
}
