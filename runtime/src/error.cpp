/*
 * Turns an error number into the exception that carries its text and, where known, the place it
 * happened. raise joins the caller's own place with the one the latest registered LocationProvider
 * reports, then throws a RuntimeError, whose constructor builds the message from error_text.
 */
#include "rt/error.h"

#include <utility>
#include <vector>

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
// Registered providers, the latest last; all on the UI thread.
std::vector<const LocationProvider*>& providers() {
    static std::vector<const LocationProvider*> all;
    return all;
}
}  // namespace

LocationProvider::LocationProvider(std::function<std::string()> where) : where_(std::move(where)) {
    providers().push_back(this);
}

// Erases by address, not from the end, so providers may go in any order without leaving a dangling
// pointer in the list.
LocationProvider::~LocationProvider() { std::erase(providers(), this); }

std::string current_location() { return providers().empty() ? std::string() : providers().back()->where(); }

RuntimeError::RuntimeError(int n, std::string w) : number(n), text(error_text(n)), where(std::move(w)) {
    message_ = "Run-time error '" + std::to_string(number) + "':\n\n" + text;
    if (!where.empty()) message_ += "\n\n" + where;
}

// Never returns. The caller's place comes first: where "a.bmp" and location "Form1" give
// "a.bmp\nForm1", and if either is empty no stray line break is added.
void raise(int number, const std::string& where) {
    std::string w = where;
    std::string loc = current_location();
    if (!loc.empty()) w = w.empty() ? loc : w + "\n" + loc;
    throw RuntimeError(number, w);
}

}  // namespace rt
