// The program's identity and the two windows stored among its resources, the live key map
// that start-up puts into service, and the alerts the player is shown. The settings file
// and the documents that the panels deliver are DocumentKeeper's.

#include "app/zuffApp.h"

#include "controls/keyMapper.h"
#include "display/storedWindows.h"
#include "platform/app/AppDefs.h"
#include "platform/app/Invoker.h"
#include "platform/interface/Alert.h"

void zuffApp::doAppFileStuff()
{
    // Records the signature and launch flags, then makes the control panel (shown) and the
    // key configuration window (hidden). Start-up goes on without them; the quit request
    // ends the program once its loop runs.
    if (!makeStoredWindows(iControlWindow, iKeyConfigWindow))
        PostMessage(B_QUIT_REQUESTED);
}

void zuffApp::putKeyMapperInService(keyMapper* keys)
{
    iKeyMapper = keys;
    if (!iLKeyMappers.HasItem(keys))
        iLKeyMappers.AddItem(keys);
}

void zuffApp::putDefaultKeysInService()
{
    keyMapper* keys = new keyMapper();
    keys->setDefaults();
    putKeyMapperInService(keys);
}

void zuffApp::setDefaultPrefs()
{
    putDefaultKeysInService();
    newZuffWindow();
}

bool zuffApp::loadPrefs()
{
    return iDkDocuments.loadPrefs();
}

bool zuffApp::loadKeyConfigFromPrefs(BMessage* settings)
{
    return iDkDocuments.loadKeyConfigFromPrefs(settings);
}

bool zuffApp::loadWindowConfigFromPrefs(BMessage* settings)
{
    return iDkDocuments.loadWindowConfigFromPrefs(settings);
}

void zuffApp::writePrefs()
{
    iDkDocuments.writePrefs();
}

void zuffApp::RefsReceived(BMessage* message)
{
    iDkDocuments.refsReceived(message);
}

void zuffApp::saveRequested(BMessage* message)
{
    iDkDocuments.saveRequested(message);
}

void zuffApp::offerSaveAgain(BMessage* message)
{
    iDkDocuments.offerSaveAgain(message);
}

void zuffApp::alertPlayer(const std::string& title, const std::string& text, const BMessage* answer)
{
    BAlert* alert = new BAlert(title.c_str(), text.c_str(), "OK", nullptr, nullptr,
                               B_WIDTH_AS_USUAL, B_WARNING_ALERT);
    alert->SetShortcut(0, B_ESCAPE);
    BInvoker* invoker = nullptr;
    if (answer != nullptr) {
        invoker = new BInvoker(new BMessage(*answer));
        invoker->SetTarget(this);
    }
    // Not Go(): the application's loop goes on while the alert shows, so the game windows
    // keep drawing.
    alert->Go(invoker);
}
