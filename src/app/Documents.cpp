#include "app/Documents.h"

#include "controls/keyMapper.h"
#include "platform/app/Message.h"
#include "platform/storage/File.h"
#include "protocol/MessageCodes.h"

documentRefusal readDocument(BDataIO* stream, BMessage* document)
{
    switch (document->Unflatten(stream)) {
    case B_OK:
        return documentRefusal::kNone;
    case B_NOT_A_MESSAGE:
        return documentRefusal::kWrongKind;
    // What the reader refuses is the content; any other error comes from reading.
    case B_BAD_DATA:
    case B_BAD_VALUE:
    case B_NO_MEMORY:
        return documentRefusal::kDamaged;
    default:
        return documentRefusal::kCannotRead;
    }
}

documentRefusal readDocument(const char* path, BMessage* document)
{
    BFile file(path, B_READ_ONLY);
    if (file.InitCheck() != B_OK)
        return documentRefusal::kCannotRead;
    return readDocument(&file, document);
}

documentRefusal windowConfigRefusal(const BMessage& document)
{
    return document.what == kMsgWindowConfig ? documentRefusal::kNone : documentRefusal::kWrongKind;
}

keyMapper* keyMapperFromDocument(const BMessage& document, documentRefusal* why)
{
    // The mapper reads its archive through a pointer that is not const; a copy keeps the
    // document as it was.
    BMessage archive(document);
    keyMapper* keys = new keyMapper(&archive);
    if (keys->InitCheck()) {
        if (why != nullptr)
            *why = documentRefusal::kNone;
        return keys;
    }
    delete keys;
    if (why != nullptr) {
        // A layout, the settings, or any message without the map's tables is another kind
        // of document; tables that make no whole map are a damaged one.
        bool tables =
            document.what != kMsgWindowConfig && (document.HasData("iCKeysUsed", B_ANY_TYPE) ||
                                                  document.HasData("iCCommands", B_ANY_TYPE));
        *why = tables ? documentRefusal::kDamaged : documentRefusal::kWrongKind;
    }
    return nullptr;
}

const char* documentRefusalText(documentRefusal why, documentKind kind)
{
    switch (why) {
    case documentRefusal::kNone:
        return "";
    case documentRefusal::kCannotRead:
        return "This file cannot be read.";
    case documentRefusal::kDamaged:
        return "This file is damaged.";
    case documentRefusal::kWrongKind:
        break;
    }
    return kind == documentKind::kKeyConfig ? "This file is not a key configuration."
                                            : "This file is not a window configuration.";
}
