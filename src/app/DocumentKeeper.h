#pragma once

// The player's documents as the application keeps them: the current key configuration and
// window configuration documents, the settings file that names them for the next start,
// the file panels that open and save them, and what the player is told when one is refused
// or cannot be written. Each operation that shares its name with one of zuffApp's is that
// operation, which says what it does; the application's own operations put what a
// document holds into effect. Runs on the application's loop.

#include "app/Documents.h"
#include "platform/interface/FilePanel.h"
#include "platform/support/SupportDefs.h"

class BEntry;
class BMessage;
class BPath;
class zuffApp;

class DocumentKeeper
{
public:
    // The application whose documents these are; its members iPathKeyConfig,
    // iPathWindowConfig and the four iFp... panels are the current documents and the panels.
    explicit DocumentKeeper(zuffApp& app);
    // Deletes the panels that were made.
    ~DocumentKeeper();
    DocumentKeeper(const DocumentKeeper&) = delete;
    DocumentKeeper& operator=(const DocumentKeeper&) = delete;

    // The settings file.
    bool loadPrefs();
    bool loadKeyConfigFromPrefs(BMessage* settings);
    bool loadWindowConfigFromPrefs(BMessage* settings);
    void writePrefs();

    // Documents chosen in a panel; the alerts' answers.
    void refsReceived(BMessage* message);
    void saveRequested(BMessage* message);
    // 'svag': a failed save's alert was dismissed; the save panel of "saveFor" again.
    void offerSaveAgain(BMessage* message);

    // Key configuration documents.
    bool saveKeyConfig();
    void saveKeyConfigAs();
    void initOpenKeyConfig();
    bool getKeyConfigDir(BPath& out);
    // The document side of zuffApp::loadKeyConfig: the map, when whole, goes into service
    // and the document becomes the current one. Answers why the map was refused, or kNone.
    documentRefusal loadKeyConfig(const BMessage& document, const BEntry& entry);
    // The leaf name of the current key configuration document, or "New".
    const char* keyConfigFileName() const;

    // Window configuration documents.
    void initSaveWindowConfig();
    void saveZuffWindowConfig(BMessage* message);
    bool writeWindowConfig(BMessage* message);
    void initLoadWindowConfig();
    bool loadWindowConfig(BMessage* document);
    bool getWindowConfigDir(BPath& out);

private:
    // Offers one of the application's document panels, made on first use as every one of
    // them is: files only, one at a time, not modal, hiding when done, its messages carrying
    // field = purpose, started in the folder that folderOf answers, if any.
    void offerDocumentPanel(BFilePanel*& panel, file_panel_mode mode, const char* field,
                            const char* purpose, bool (DocumentKeeper::*folderOf)(BPath&));
    // Gives a new panel its places: the player's documents, the shipped ones, home.
    static void addPlaces(BFilePanel* panel);
    // Brings the panel up, or forward when it is showing already.
    static void offerPanel(BFilePanel* panel);
    // Whether the current key document is one shipped with the game, which is never
    // written over.
    bool keyConfigIsShipped() const;
    // The alert for a document at path that the player chose and that was refused.
    void documentRefused(const BPath& path, documentRefusal why, documentKind kind);
    // The alert for a save of the kind saveFor that failed at path; where another place may
    // work, its answer offers the save panel again.
    void saveFailed(const char* path, status_t status, const char* saveFor);
    // Offers the save panel for window configuration documents (made on first use).
    void offerWindowConfigSavePanel();

    zuffApp& mApp;
    BPath& mKeyConfigPath;
    BPath& mWindowConfigPath;
};
