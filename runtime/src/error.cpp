#include "rt/error.h"

namespace rt {

std::string error_text(int number) {
    switch (number) {
        case ERR_INVALID_CALL: return "Invalid procedure call or argument";
        case ERR_OVERFLOW: return "Overflow";
        case ERR_SUBSCRIPT: return "Subscript out of range";
        case ERR_TYPE_MISMATCH: return "Type mismatch";
        case ERR_FILE_NOT_FOUND: return "File not found";
        case ERR_PAST_EOF: return "Input past end of file";
        case ERR_PERMISSION_DENIED: return "Permission denied";
        case ERR_FILE_ACCESS: return "Path/File access error";
        case ERR_PATH_NOT_FOUND: return "Path not found";
        case ERR_NO_ELEMENT: return "Control array element does not exist";
        case ERR_INVALID_PROPERTY: return "Invalid property value";
        case ERR_INVALID_PICTURE: return "Invalid picture";
        default: return "Application-defined or object-defined error";
    }
}

namespace {
std::string (*g_provider)(void*) = nullptr;
void* g_ctx = nullptr;
}  // namespace

void set_location_provider(std::string (*provider)(void*), void* ctx) {
    g_provider = provider;
    g_ctx = ctx;
}

std::string current_location() { return g_provider ? g_provider(g_ctx) : std::string(); }

RuntimeError::RuntimeError(int n, std::string w) : number(n), text(error_text(n)), where(std::move(w)) {
    message_ = "Run-time error '" + std::to_string(number) + "':\n\n" + text;
    if (!where.empty()) message_ += "\n\n" + where;
}

void raise(int number, const std::string& where) {
    std::string w = where;
    std::string loc = current_location();
    if (!loc.empty()) w = w.empty() ? loc : w + "\n" + loc;
    throw RuntimeError(number, w);
}

}  // namespace rt
