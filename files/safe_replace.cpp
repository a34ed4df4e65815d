// The part of the safe replace that every platform's half shares.
#include "safe_replace.h"

#include "file.h"

std::optional<FileError> WriteInPlace(const std::string& target, std::span<const std::uint8_t> bytes)
{
    CFile file;
    auto error = file.OpenForWriting(target);
    if (!error)
        error = file.Write(bytes);
    if (!error)
        error = file.Close();
    return error;
}
