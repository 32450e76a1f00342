#pragma once

// One result of a game: the score, the player's name, the program's version and three dates
// (made, sent, received). It archives into a message and stores itself as a file whose
// contents are the flattened archive, with its values repeated as typed attributes.

#include "platform/app/Archivable.h"
#include "platform/support/SupportDefs.h"

class BDirectory;
class BMessage;

// The version of the program that makes records.
extern const char* const gCZuffVersion;

class Score : public BArchivable
{
public:
    enum ScoreDate
    {
        sdCreated = 0,
        sdSent = 1,
        sdReceived = 2,
    };

    // Score 0, no player, made now, never sent or received, this program's version.
    Score();
    // Restores what the archive holds; invalid, and empty, without "iFScore".
    explicit Score(BMessage* archive);
    ~Score() override;
    Score(const Score&) = delete;
    Score& operator=(const Score&) = delete;

    // A new record from the archive, checked for nothing: it may be invalid.
    static BArchivable* Instantiate(BMessage* archive);
    // "iFScore", "iCPlayer", "iCVersion", then each date that is set as an int64; no
    // "class". Returns B_OK.
    status_t Archive(BMessage* into, bool deep = true) const override;

    bool IsValid() const;
    float GetScore() const;
    void SetScore(const float& score);
    // The player's name, valid until it is replaced; the argument is not used.
    const char* GetPlayer(char* unused = nullptr) const;
    void SetPlayer(const char* player);
    const char* GetVersion() const;
    void SetVersion(const char* version);
    // Seconds since 1970, 0 when unset or for a value outside ScoreDate.
    int32 GetDate(ScoreDate which) const;
    // That date, and only that one, becomes now.
    void SetToNow(ScoreDate which);
    void SetToNow(int32& date);

    // Stores the record in the directory as the file named 100000 - score ("%.0f"): a
    // higher score gives a smaller number. A file of that name is replaced whole, contents
    // and attributes together and on the disk before it shows, so that neither a reader nor
    // a crash ever finds half a record (as replace_file does; a read-only record stays).
    // Reports nothing; a failure leaves no new file.
    void SaveInto(BDirectory* directory);

    float iFScore;
    char* iCPlayer;
    int32 iTtDateTimeCreated;
    int32 iTtDateTimeSent;
    int32 iTtDateTimeReceived;
    char* iCVersion;
    bool mBValid;

private:
    int32* dateNamed(ScoreDate which);
};

// When the message has the string field name, *text becomes a new copy of it (new[], the
// caller's to delete[]); otherwise *text is left as it was.
void getString(const BMessage* message, const char* name, char** text);
