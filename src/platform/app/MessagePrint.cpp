// A readable dump of a message, for debugging.

#include "platform/app/Message.h"

#include "platform/app/MessageField.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A four-character code as text when it is printable, else as a number.
std::string codeText(uint32 code)
{
    // Splits the code from its highest byte down and adds a closing zero: 0x41424344 becomes
    // 'ABCD'.
    char text[5] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code), 0};
    for (int i = 0; i < 4; i++) {
        // One byte outside space to tilde turns the whole code into a number, so 1 prints as
        // 0x00000001. Bytes from 0x80 up are rejected whether char is signed or not: negative
        // values fail the first test, positive ones the second.
        if (text[i] < 0x20 || text[i] > 0x7e) {
            char number[16];
            std::snprintf(number, sizeof(number), "0x%08" PRIx32, code);
            return number;
        }
    }
    return std::string("'") + text + "'";
}

void indent(int depth)
{
    // The width pads an empty string with spaces; at depth 0 nothing is printed.
    std::printf("%*s", depth * 4, "");
}

} // namespace

class MessagePrinter
{
public:
    static void print(const BMessage& message, int depth);
};

// Prints the opening line without indenting it, because a nested message continues the line that
// holds its field name. Items go one level deeper, and the closing brace lines up with the start
// of the line that opened the message.
void MessagePrinter::print(const BMessage& message, int depth)
{
    std::printf("BMessage(%s) {\n", codeText(message.what).c_str());
    for (int32 f = 0;; f++) {
        const char* name;
        type_code type;
        int32 count;
        // Field indexes run from 0 until GetInfo fails, which is the only way out of this loop.
        if (message.GetInfo(B_ANY_TYPE, f, &name, &type, &count) != B_OK)
            break;
        for (int32 i = 0; i < count; i++) {
            indent(depth + 1);
            std::printf("%s[%" PRId32 "], type %s: ", name, i, codeText(type).c_str());
            bool boolValue;
            int8 int8Value;
            int16 int16Value;
            int32 int32Value;
            int64 int64Value;
            float floatValue;
            double doubleValue;
            const char* text;
            void* pointer;
            BRect rect;
            BPoint point;
            entry_ref ref;
            BMessage nested;
            const void* data;
            ssize_t size;
            // The typed lookups are tried in turn and the first to return B_OK prints its value,
            // so a local is read only after its own lookup has succeeded. FindData comes last,
            // with the field's own type, and gives just a byte count for what the others didn't
            // take.
            if (message.FindBool(name, i, &boolValue) == B_OK)
                std::printf("%s\n", boolValue ? "true" : "false");
            else if (message.FindInt8(name, i, &int8Value) == B_OK)
                std::printf("%d\n", int8Value);
            else if (message.FindInt16(name, i, &int16Value) == B_OK)
                std::printf("%d\n", int16Value);
            else if (message.FindInt32(name, i, &int32Value) == B_OK)
                std::printf("%" PRId32 "\n", int32Value);
            else if (message.FindInt64(name, i, &int64Value) == B_OK)
                std::printf("%" PRId64 "\n", int64Value);
            else if (message.FindFloat(name, i, &floatValue) == B_OK)
                std::printf("%g\n", floatValue);
            else if (message.FindDouble(name, i, &doubleValue) == B_OK)
                std::printf("%g\n", doubleValue);
            else if (message.FindString(name, i, &text) == B_OK)
                std::printf("\"%s\"\n", text);
            else if (message.FindPointer(name, i, &pointer) == B_OK)
                std::printf("%p\n", pointer);
            else if (message.FindRect(name, i, &rect) == B_OK)
                std::printf("BRect(%g, %g, %g, %g)\n", rect.left, rect.top, rect.right,
                            rect.bottom);
            else if (message.FindPoint(name, i, &point) == B_OK)
                std::printf("BPoint(%g, %g)\n", point.x, point.y);
            else if (message.FindRef(name, i, &ref) == B_OK)
                std::printf("entry_ref(\"%s\")\n", ref.path().c_str());
            else if (message.FindMessage(name, i, &nested) == B_OK)
                print(nested, depth + 1);
            else if (message.FindData(name, type, i, &data, &size) == B_OK)
                std::printf("%zd bytes\n", size);
            else
                std::printf("?\n");
        }
    }
    indent(depth);
    std::printf("}\n");
}

void BMessage::PrintToStream() const
{
    MessagePrinter::print(*this, 0);
}
