#pragma once

#include "platform/support/SupportDefs.h"

struct entry_ref;

// A sound effect decoded into memory from a file (AIFF, WAV, ...), played on the sound
// device that the back end installs. The device is opened once per process, by the first
// sound that is made, and closed when the process exits. Several starts of the same sound overlap.
//
// Thread safety: any thread may make a sound; one sound object is used by one thread at
// a time.
class BSimpleGameSound
{
public:
    explicit BSimpleGameSound(const entry_ref* file);
    ~BSimpleGameSound();
    BSimpleGameSound(const BSimpleGameSound&) = delete;
    BSimpleGameSound& operator=(const BSimpleGameSound&) = delete;

    // B_OK once the file is loaded; an error when the device cannot be opened or the file
    // is missing or cannot be decoded, and then the sound never plays.
    status_t InitCheck() const { return mStatus; }

    // Starts the sound from its beginning on a free mixer channel, beside any copies still
    // playing. B_ERROR when every channel is busy; the InitCheck error when not loaded.
    status_t StartPlaying();
    // Stops every copy of the sound that is playing.
    status_t StopPlaying();
    bool IsPlaying() const;

    // How loud the sound plays, from 0 (silent) to 1 (as the file is; the default), kept
    // within those; the copies playing now follow at once. B_BAD_VALUE for a gain that is
    // no number.
    status_t SetGain(float gain);
    float Gain() const { return mGain; }

private:
    void* mSample = nullptr; // the sound device's decoded sample
    float mGain = 1;
    status_t mStatus = B_NO_INIT;
};
