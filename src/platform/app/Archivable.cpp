/*
 * Keeps a process-wide map from class names to functions that rebuild objects. Archive writes the
 * demangled run-time class name into the "class" field. Later, instantiate_object reads that field
 * back, looks the name up and calls the registered function with the whole archive. The name given
 * at registration must therefore match the demangled spelling exactly.
 */
#include "platform/app/Archivable.h"

#include "platform/app/Message.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <typeinfo>

namespace {

std::string demangledName(const std::type_info& type)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && readable != nullptr) ? readable : type.name();
    // The demangler allocates its result with malloc, so it is freed here, after the text was
    // copied; free accepts null when demangling failed.
    std::free(readable);
    return name;
}

struct Registry
{
    std::mutex lock;
    std::map<std::string, instantiation_func> functions;
};

// Built on first use, so that registrations from static objects of other files find it.
Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

BArchivable::BArchivable(BMessage*) {}

status_t BArchivable::Archive(BMessage* into, bool) const
{
    if (into == nullptr)
        return B_BAD_VALUE;
    // Because the class is polymorphic, typeid on the dereferenced pointer gives the most derived
    // type, not BArchivable.
    into->AddString("class", demangledName(typeid(*this)));
    return B_OK;
}

bool validate_instantiation(BMessage* archive, const char* className)
{
    if (archive == nullptr || className == nullptr)
        return false;
    const char* archived;
    return archive->FindString("class", &archived) == B_OK && std::string(archived) == className;
}

void register_instantiation_func(const char* className, instantiation_func function)
{
    if (className == nullptr)
        return;
    Registry& functions = registry();
    std::lock_guard<std::mutex> guard(functions.lock);
    functions.functions[className] = function;
}

instantiation_func find_instantiation_func(const char* className)
{
    if (className == nullptr)
        return nullptr;
    Registry& functions = registry();
    std::lock_guard<std::mutex> guard(functions.lock);
    auto found = functions.functions.find(className);
    return found == functions.functions.end() ? nullptr : found->second;
}

BArchivable* instantiate_object(BMessage* archive)
{
    if (archive == nullptr)
        return nullptr;
    const char* className;
    if (archive->FindString("class", &className) != B_OK)
        return nullptr;
    // The registry's mutex is already released when the function runs, so that function may itself
    // instantiate nested archives without deadlocking.
    instantiation_func function = find_instantiation_func(className);
    return function == nullptr ? nullptr : function(archive);
}
