// Run-time errors: the classic numbered failures that end the program in an
// orderly way (message box, non-zero exit) instead of crashing.
#pragma once
#include <exception>
#include <functional>
#include <string>

namespace rt {

enum ErrNo : int {
    ERR_INVALID_CALL = 5,
    ERR_OVERFLOW = 6,
    ERR_SUBSCRIPT = 9,
    ERR_TYPE_MISMATCH = 13,
    ERR_FILE_NOT_FOUND = 53,
    ERR_PAST_EOF = 62,
    ERR_PERMISSION_DENIED = 70,
    ERR_FILE_ACCESS = 75,
    ERR_PATH_NOT_FOUND = 76,
    ERR_NO_ELEMENT = 340,
    ERR_INVALID_PROPERTY = 380,
    ERR_INVALID_PICTURE = 481,
};

// Classic message text for an error number ("Overflow", "File not found", ...).
std::string error_text(int number);

struct RuntimeError : std::exception {
    RuntimeError(int number, std::string where);
    int number;
    std::string text;
    std::string where;  // file, or chapter and line for script errors
    const char* what() const noexcept override { return message_.c_str(); }
    // "Run-time error '6':\nOverflow\n\n<where>"
    std::string message() const { return message_; }

private:
    std::string message_;
};

[[noreturn]] void raise(int number, const std::string& where = {});

// Thrown by App::end_program: unwinds every handler and stops the loop.
struct ProgramEnd {
    int code = 0;
};

// Where the script is reading now ("chapter 3, line 12"), consulted when an
// error is raised without a place of its own. The provider is registered for
// as long as it lives; the one registered last answers, and taking one away
// leaves the others as they were.
class LocationProvider {
public:
    explicit LocationProvider(std::function<std::string()> where);
    ~LocationProvider();
    LocationProvider(const LocationProvider&) = delete;
    LocationProvider& operator=(const LocationProvider&) = delete;
    std::string where() const { return where_(); }

private:
    std::function<std::string()> where_;
};
std::string current_location();

}  // namespace rt
