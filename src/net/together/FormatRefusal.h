#pragma once

// Why a reader of the together link refused a peer's bytes. A refused message changes
// nothing: the reader's output is left as it was.
enum class FormatRefusal
{
    kNone,        // read whole
    kTooLong,     // longer than any message of the link
    kCut,         // ends before its last field
    kTrailing,    // bytes after its last field
    kUnknownKind, // a kind byte this reader does not take
    kTooMany,     // a count above its bound: ticks, commands, players, a text's bytes
    kOutOfRange,  // a number outside its range: a player, tick, round, counter, time, flag
    kBadText,     // a name or version that is empty, not UTF-8 or holds control characters
};

// The refusal in a few words, for logs and test traces.
const char* formatRefusalText(FormatRefusal refusal);
