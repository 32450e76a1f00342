#include "app/Documents.h"

#include "controls/keyMapper.h"
#include "platform/app/Message.h"
#include "platform/storage/File.h"

bool readDocument(BDataIO* stream, BMessage* document)
{
    return document->Unflatten(stream) == B_OK;
}

bool readDocument(const char* path, BMessage* document)
{
    BFile file(path, B_READ_ONLY);
    return file.InitCheck() == B_OK && readDocument(&file, document);
}

keyMapper* keyMapperFromDocument(const BMessage& document)
{
    // The mapper reads its archive through a pointer that is not const; a copy keeps the
    // document as it was.
    BMessage archive(document);
    keyMapper* keys = new keyMapper(&archive);
    if (!keys->InitCheck()) {
        delete keys;
        return nullptr;
    }
    return keys;
}
