#include "HubTestApp.h"

#include "platform/app/Message.h"

std::vector<ringMaster*> HubTestApp::copies() const
{
    std::vector<ringMaster*> owned;
    for (int32 i = 0; i < iLRingMasters.CountItems(); i++)
        owned.push_back(static_cast<rmCopy*>(iLRingMasters.ItemAt(i))->iRm);
    return owned;
}

std::vector<zuffWindow*> HubTestApp::holdersOf(ringMaster* copy) const
{
    std::vector<zuffWindow*> holders;
    for (int32 i = 0; i < iLRingMasters.CountItems(); i++) {
        rmCopy* record = static_cast<rmCopy*>(iLRingMasters.ItemAt(i));
        if (record->iRm != copy)
            continue;
        for (int32 h = 0; h < record->iLHolders.CountItems(); h++)
            holders.push_back(static_cast<zuffWindow*>(record->iLHolders.ItemAt(h)));
    }
    return holders;
}

bool HubTestApp::owns(ringMaster* copy) const
{
    for (ringMaster* owned : copies())
        if (owned == copy)
            return true;
    return false;
}

void HubTestApp::recordWindow(zuffWindow* window, int32 id)
{
    iLZuffWindows.AddItem(new windowRecord{window, BMessage(), false, id});
}

// Returns false before recording anything. A field that the message lacks is recorded as null.
bool HubTestApp::postToWindow(zuffWindow* window, BMessage* message)
{
    if (closed.count(window) != 0)
        return false;
    void* copy = nullptr;
    message->FindPointer("ringMaster", &copy);
    void* keys = nullptr;
    message->FindPointer("keyMapper", &keys);
    posts.push_back(
        {window, message->what, static_cast<ringMaster*>(copy), static_cast<keyMapper*>(keys)});
    return true;
}

void HubTestApp::alertPlayer(const std::string& title, const std::string& text,
                             const BMessage* answer)
{
    alerts.push_back(
        {title, text, answer != nullptr ? std::make_shared<BMessage>(*answer) : nullptr});
}

void HubTestApp::dismiss(const PlayerAlert& alert)
{
    if (alert.answer == nullptr)
        return;
    BMessage answer(*alert.answer);
    answer.AddInt32("which", 0);
    MessageReceived(&answer);
}

// Gives 0x10100 for 1 and 0x10200 for 2.
zuffWindow* pretendWindow(uintptr_t n)
{
    return reinterpret_cast<zuffWindow*>(0x10000 + 0x100 * n);
}
