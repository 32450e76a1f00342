#include "world/Score.h"

#include "platform/app/Message.h"
#include "platform/storage/Directory.h"
#include "platform/storage/FileReplacement.h"
#include "platform/storage/Node.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

const char* const gCZuffVersion = "1.1";

namespace {

const float kFileNameBase = 100000;

char* copyOf(const char* text)
{
    // Null becomes the empty string, so SetPlayer(nullptr) clears the name and the member still
    // points to memory that delete[] can free.
    if (text == nullptr)
        text = "";
    size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

void replaceText(char*& member, const char* text)
{
    // Copy first, delete second: text may point into the member itself, as in
    // SetPlayer(GetPlayer()).
    char* copy = copyOf(text);
    delete[] member;
    member = copy;
}

} // namespace

Score::Score()
    : iFScore(0), iCPlayer(copyOf("")), iTtDateTimeCreated(0), iTtDateTimeSent(0),
      iTtDateTimeReceived(0), iCVersion(copyOf(gCZuffVersion)), mBValid(true)
{
    SetToNow(iTtDateTimeCreated);
}

// Only the score is required: without it the record stays invalid with its defaults. A missing
// name, version or date keeps its empty or zero default and the record is still valid.
Score::Score(BMessage* archive)
    : iFScore(0), iCPlayer(copyOf("")), iTtDateTimeCreated(0), iTtDateTimeSent(0),
      iTtDateTimeReceived(0), iCVersion(copyOf("")), mBValid(false)
{
    if (archive == nullptr || archive->FindFloat("iFScore", &iFScore) != B_OK)
        return;
    char* text = nullptr;
    // text stays null when the field is missing; otherwise it is a fresh new[] copy that the
    // record takes over.
    getString(archive, "iCPlayer", &text);
    if (text != nullptr) {
        delete[] iCPlayer;
        iCPlayer = text;
    }
    text = nullptr;
    getString(archive, "iCVersion", &text);
    if (text != nullptr) {
        delete[] iCVersion;
        iCVersion = text;
    }
    const struct
    {
        const char* name;
        int32* date;
    } dates[] = {{"iTtDateTimeCreated", &iTtDateTimeCreated},
                 {"iTtDateTimeSent", &iTtDateTimeSent},
                 {"iTtDateTimeReceived", &iTtDateTimeReceived}};
    for (const auto& date : dates) {
        int64 value = 0;
        // Keeps the low 32 bits, so a date stored as 4294967295 reads back as -1.
        if (archive->FindInt64(date.name, &value) == B_OK)
            *date.date = static_cast<int32>(static_cast<uint32>(value));
    }
    mBValid = true;
}

Score::~Score()
{
    delete[] iCPlayer;
    delete[] iCVersion;
}

BArchivable* Score::Instantiate(BMessage* archive)
{
    // An unreadable archive still yields an object, so callers must ask IsValid.
    return new Score(archive);
}

status_t Score::Archive(BMessage* into, bool) const
{
    into->AddFloat("iFScore", iFScore);
    into->AddString("iCPlayer", iCPlayer);
    into->AddString("iCVersion", iCVersion);
    const struct
    {
        const char* name;
        int32 date;
    } dates[] = {{"iTtDateTimeCreated", iTtDateTimeCreated},
                 {"iTtDateTimeSent", iTtDateTimeSent},
                 {"iTtDateTimeReceived", iTtDateTimeReceived}};
    for (const auto& date : dates) {
        // A zero date means not set and is left out; reading the archive back gives zero again.
        if (date.date != 0)
            into->AddInt64(date.name, static_cast<int64>(date.date));
    }
    return B_OK;
}

bool Score::IsValid() const
{
    return mBValid;
}

float Score::GetScore() const
{
    return iFScore;
}

void Score::SetScore(const float& score)
{
    iFScore = score;
}

const char* Score::GetPlayer(char*) const
{
    // The argument is ignored. The pointer belongs to the record and dies with the next SetPlayer
    // or the record itself.
    return iCPlayer;
}

void Score::SetPlayer(const char* player)
{
    replaceText(iCPlayer, player);
}

const char* Score::GetVersion() const
{
    return iCVersion;
}

void Score::SetVersion(const char* version)
{
    replaceText(iCVersion, version);
}

int32* Score::dateNamed(ScoreDate which)
{
    switch (which) {
    case sdCreated:
        return &iTtDateTimeCreated;
    case sdSent:
        return &iTtDateTimeSent;
    case sdReceived:
        return &iTtDateTimeReceived;
    }
    return nullptr;
}

int32 Score::GetDate(ScoreDate which) const
{
    // The const_cast only shares the lookup; the date is read, never written.
    const int32* date = const_cast<Score*>(this)->dateNamed(which);
    return date != nullptr ? *date : 0;
}

void Score::SetToNow(ScoreDate which)
{
    int32* date = dateNamed(which);
    if (date != nullptr)
        SetToNow(*date);
}

void Score::SetToNow(int32& date)
{
    date = static_cast<int32>(std::time(nullptr));
}

void Score::SaveInto(BDirectory* directory)
{
    if (directory == nullptr || directory->InitCheck() != B_OK)
        return;
    BMessage archive;
    Archive(&archive, true);
    ssize_t size = archive.FlattenedSize();
    if (size <= 0)
        return;
    std::vector<char> buffer(static_cast<size_t>(size));
    if (archive.Flatten(buffer.data(), size) != B_OK)
        return;

    char name[64];
    std::snprintf(name, sizeof(name), "%.0f", static_cast<double>(kFileNameBase - iFScore));

    const struct
    {
        const char* name;
        type_code type;
        const void* data;
        size_t size;
    } attributes[] = {
        {"Score", B_FLOAT_TYPE, &iFScore, sizeof(iFScore)},
        {"Player", B_STRING_TYPE, iCPlayer, std::strlen(iCPlayer) + 1},
        {"Create Date", B_TIME_TYPE, &iTtDateTimeCreated, sizeof(iTtDateTimeCreated)},
        {"Sent Date", B_TIME_TYPE, &iTtDateTimeSent, sizeof(iTtDateTimeSent)},
        {"Received Date", B_TIME_TYPE, &iTtDateTimeReceived, sizeof(iTtDateTimeReceived)},
        {"Version", B_STRING_TYPE, iCVersion, std::strlen(iCVersion) + 1},
    };
    // The attributes go on the temporary file, so that the record appears with them, and
    // the record is synced before it takes the place of any file of its own name.
    replace_file(directory->resolve(name).c_str(), buffer.data(), buffer.size(),
                 [&](BNode& temporary) {
                     // A file system without attributes still keeps the record itself.
                     for (const auto& attribute : attributes)
                         temporary.WriteAttr(attribute.name, attribute.type, 0, attribute.data,
                                             attribute.size);
                     return B_OK;
                 });
}

void getString(const BMessage* message, const char* name, char** text)
{
    const char* found = nullptr;
    if (message == nullptr || text == nullptr || message->FindString(name, &found) != B_OK ||
        found == nullptr)
        return;
    *text = copyOf(found);
}
