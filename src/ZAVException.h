#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace ZAV {

// Thrown by the file-system and archive helpers for missing or unreadable files and failed
// directory operations; the message begins with the location that raised it.
class ZAVException : public std::runtime_error {
public:
    explicit ZAVException(const std::string& message) : std::runtime_error(message) {}
};

// Thrown by the script interface's bitwise-operation helpers for unsupported operands.
class CZAVException : public std::runtime_error {
public:
    explicit CZAVException(const std::string& message) : std::runtime_error(message) {}
};

// Thrown by the string-table reader for a file that is not in the string-table format.
// Deliberately not a std::runtime_error: handlers for runtime errors must not catch it.
class BadFormatException : public std::exception {
public:
    explicit BadFormatException(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

} // namespace ZAV
