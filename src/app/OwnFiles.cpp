#include "app/OwnFiles.h"

#include "platform/storage/FindDirectory.h"
#include "platform/storage/Path.h"

std::vector<replacement_place> ownReplacementPlaces()
{
    std::vector<replacement_place> places;
    BPath folder;
    if (find_directory(B_USER_SETTINGS_DIRECTORY, &folder, false) == B_OK) {
        places.push_back({folder.Path(), ownFiles::kSettingsFile});
        BPath options(folder.Path(), ownFiles::kOptionsFolder);
        if (options.InitCheck() == B_OK)
            places.push_back({options.Path(), ownFiles::kOptionsFile});
    }
    if (find_directory(B_USER_DATA_DIRECTORY, &folder, false) == B_OK) {
        for (const char* name :
             {ownFiles::kKeyConfigs, ownFiles::kWindowConfigs, ownFiles::kScores}) {
            BPath inside(folder.Path(), name);
            if (inside.InitCheck() == B_OK)
                places.push_back({inside.Path(), ""});
        }
    }
    return places;
}

int removeLeftoverTemporaries(time_t startedAt)
{
    return remove_stale_temporary_files(ownReplacementPlaces(),
                                        startedAt - ownFiles::kTemporaryFileGrace);
}
