#pragma once

#include <string>

// A failure that the system reported on a file road: the cause, the system's
// error number (0 where the refusal is ours and the system said nothing) and
// the file's full path. Returned as a value; nothing here throws.
class CFileException {
public:
    enum Cause {
        generic,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        alreadyExists,
        notRegularFile,
    };

    CFileException(Cause cause, int osError, std::string fileName);
    // The exception for an errno value.
    static CFileException FromOsError(int osError, std::string fileName);
    static Cause OsErrorToCause(int osError);

    friend bool operator==(const CFileException&, const CFileException&) = default;

    Cause m_cause;
    int m_lOsError;
    std::string m_strFileName;
};
