// Score files are outside bytes: whatever a file in the score folder holds is read back by
// readScoreRecord. It must refuse what is not a whole, sane record without crashing,
// hanging or taking memory without bound, and what it accepts must be fit to show.

#include "world/ScoreTable.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    scoreEntry entry;
    if (!readScoreRecord(data, size, &entry))
        return 0;
    if (!std::isfinite(entry.score) || entry.score < 0 ||
        entry.player.size() > kMaxPlayerNameLength)
        __builtin_trap();
    for (char c : entry.player) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            __builtin_trap();
    }
    return 0;
}
