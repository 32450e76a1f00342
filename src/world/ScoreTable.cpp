#include "world/ScoreTable.h"

#include "platform/app/Message.h"
#include "platform/storage/Directory.h"
#include "platform/storage/Entry.h"
#include "platform/storage/File.h"
#include "world/Score.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Far above anything a game reaches; a larger value is no record of ours.
const float kMaxScore = 1e9f;

// Bytes from 0x80 up pass, so UTF-8 names are accepted. The unsigned cast matters: as negative
// chars they would fail the test against 0x20.
bool printable(const char* text)
{
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != 0; c++) {
        if (*c < 0x20 || *c == 0x7f)
            return false;
    }
    return true;
}

// Higher scores first; of equal ones, the one made first.
bool ranksBefore(const scoreEntry& a, const scoreEntry& b)
{
    if (a.score != b.score)
        return a.score > b.score;
    return a.created < b.created;
}

// The whole file, when it is a regular file no larger than the limit.
bool readSmallFile(const BEntry& entry, std::vector<char>* bytes)
{
    if (!entry.IsFile())
        return false;
    BFile file(&entry, B_READ_ONLY);
    off_t size = 0;
    if (file.InitCheck() != B_OK || file.GetSize(&size) != B_OK || size <= 0 ||
        static_cast<uint64>(size) > kMaxScoreFileSize)
        return false;
    // One byte more than allowed shows a file that grew since its size was asked.
    bytes->resize(kMaxScoreFileSize + 1);
    // Read may deliver less than asked, so the loop runs until end of file or a full buffer of
    // 16385 bytes, which means too large.
    size_t done = 0;
    while (done < bytes->size()) {
        ssize_t read = file.Read(bytes->data() + done, bytes->size() - done);
        if (read < 0)
            return false;
        if (read == 0)
            break;
        done += static_cast<size_t>(read);
    }
    if (done == 0 || done > kMaxScoreFileSize)
        return false;
    bytes->resize(done);
    return true;
}

} // namespace

bool readScoreRecord(const void* bytes, size_t size, scoreEntry* entry)
{
    if (bytes == nullptr || entry == nullptr || size == 0 || size > kMaxScoreFileSize)
        return false;
    BMessage archive;
    if (archive.Unflatten(static_cast<const char*>(bytes), static_cast<ssize_t>(size)) != B_OK)
        return false;
    Score record(&archive);
    float score = record.GetScore();
    const char* player = record.GetPlayer();
    // NaN compares false with both bounds, so only isfinite refuses it; in the table it would
    // break the ordering upper_bound relies on.
    if (!record.IsValid() || !std::isfinite(score) || score < 0 || score > kMaxScore ||
        std::strlen(player) > kMaxPlayerNameLength || !printable(player))
        return false;
    // Written only after the checks have passed, and the name is copied while record still lives.
    entry->score = score;
    entry->player = player;
    entry->created = record.GetDate(Score::sdCreated);
    return true;
}

scoreTable readScoreTable(const char* folder, size_t count)
{
    scoreTable table;
    BDirectory directory(folder);
    if (directory.InitCheck() != B_OK || count == 0)
        return table;

    std::vector<scoreEntry> best;
    bool haveNewest = false;
    scoreEntry newest;
    BEntry item;
    std::vector<char> bytes;
    while (directory.GetNextEntry(&item, false) == B_OK) {
        char name[B_FILE_NAME_LENGTH];
        if (item.GetName(name) != B_OK || name[0] == '.')
            continue;
        scoreEntry entry;
        if (!readSmallFile(item, &bytes) || !readScoreRecord(bytes.data(), bytes.size(), &entry)) {
            // Nobody asked for this file: what is left out is said on standard error.
            if (item.IsFile())
                std::fprintf(stderr,
                             "quellorbs: %s/%s: not a score record; left out of the "
                             "high-score table\n",
                             folder, name);
            continue;
        }
        if (!haveNewest || entry.created > newest.created) {
            newest = entry;
            haveNewest = true;
        }
        // Only the best few are kept, however many files the folder holds.
        best.insert(std::upper_bound(best.begin(), best.end(), entry, ranksBefore), entry);
        if (best.size() > count)
            best.pop_back();
    }

    table.entries = best;
    for (size_t i = 0; haveNewest && i < best.size(); i++) {
        const scoreEntry& entry = best[i];
        if (entry.score == newest.score && entry.created == newest.created &&
            entry.player == newest.player) {
            table.newest = static_cast<int32>(i);
            break;
        }
    }
    return table;
}
