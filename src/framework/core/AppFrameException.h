#pragma once
// The framework's exception family. Exceptions carry only their type; each
// construction records its throw site as the process-wide last error location.
// Any thread may throw; the location is kept in atomics so concurrent throws
// never tear it (one of them wins).

namespace AppFrame {

struct ErrorLocation {
    const char* path;
    int line;
};

// The last recorded throw site (path may be null before the first throw).
ErrorLocation LastErrorLocation();
void RecordErrorLocation(const char* path, int line);

class Exception {
public:
    virtual ~Exception() = default;

protected:
    Exception() = default;
    Exception(const char* path, int line) { RecordErrorLocation(path, line); }
};

class BadParameter : public Exception {
public:
    BadParameter(const char* path, int line) : Exception(path, line) {}

protected:
    BadParameter() = default;
};

class DuplicateEntry : public Exception {
public:
    DuplicateEntry(const char* path, int line) : Exception(path, line) {}
};

class ResAlloc : public Exception {
public:
    ResAlloc(const char* path, int line) : Exception(path, line) {}
};

}  // namespace AppFrame

// Throws an AppFrame exception of the given class, recording this source line.
#define APPFRAME_THROW(ExceptionClass) throw ExceptionClass(__FILE__, __LINE__)
