#pragma once

#include "platform/support/SupportDefs.h"

// The identifiers of one world's objects: 1 to kHighestGoId, then 0 and on again.
class WorldIdentifiers
{
public:
    static const int16 kHighestGoId = 2500;

    explicit WorldIdentifiers(int16 last = 0) : iI16NextGoId(last) {}

    int16 next()
    {
        iI16NextGoId += 1;
        if (iI16NextGoId > kHighestGoId || iI16NextGoId < 0)
            iI16NextGoId = 0;
        return iI16NextGoId;
    }
    // The identifier handed out last; the next is the one after it.
    int16 last() const { return iI16NextGoId; }
    void setLast(int16 last) { iI16NextGoId = last; }

private:
    int16 iI16NextGoId;
};
