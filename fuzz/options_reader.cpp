// The options file as start-up reads it: the bytes to the values, each checked against its
// type and range, those values written again as a change writes them, which must read back
// the same; and the same bytes taken as a change from the options window, over the values.

#include "FuzzCheck.h"
#include "FuzzMessages.h"
#include "app/OptionsFile.h"
#include "platform/app/Message.h"

#include <cmath>
#include <cstdint>

namespace {

void checkBounds(const optionValues& values)
{
    FUZZ_CHECK(values.effectsVolume >= 0 && values.effectsVolume <= optionFields::kMaxEffectsVolume,
               "the volume is a share of full");
    bool offered = false;
    for (interfaceSize size : kInterfaceSizes)
        offered = offered || size == values.size;
    FUZZ_CHECK(offered, "the interface size is one the window offers");
    float gain = effectsGain(values);
    FUZZ_CHECK(std::isfinite(gain) && gain >= 0 && gain <= 1, "the effects' gain is 0 to 1");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    optionValues values;
    bool read = readOptions(bytes, static_cast<ssize_t>(size), &values);
    checkBounds(values);
    if (!read) {
        FUZZ_CHECK(values == optionValues(), "a refused file gives the defaults");
    } else {
        std::string written = fuzzing::flattened(optionsMessage(values));
        FUZZ_CHECK(static_cast<ssize_t>(written.size()) < kOptionsFileLimit,
                   "the written file is one the next start reads");
        optionValues reread;
        FUZZ_CHECK(readOptions(written.data(), static_cast<ssize_t>(written.size()), &reread),
                   "written options read back");
        FUZZ_CHECK(reread == values, "written options read back the same");
    }

    // The same fields as a change from the options window, over values of another start.
    BMessage change;
    if (change.Unflatten(bytes, static_cast<ssize_t>(size)) == B_OK) {
        optionValues changed;
        changed.mute = true;
        changed.size = interfaceSize::k200;
        takeOptionFields(change, &changed);
        checkBounds(changed);
    }
    return 0;
}
