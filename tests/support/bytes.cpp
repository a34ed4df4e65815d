#include "bytes.h"

Bytes BytesOf(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

std::string TextOf(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

Bytes CutTo(Bytes bytes, std::size_t length)
{
    bytes.resize(length);
    return bytes;
}

Bytes operator+(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

namespace {

int Shift(int i, int size, bool bigEndian)
{
    return 8 * (bigEndian ? size - 1 - i : i);
}

std::uint64_t NumberAt(const Bytes& bytes, std::size_t at, int size, bool bigEndian)
{
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= std::uint64_t{bytes.at(at + static_cast<std::size_t>(i))} << Shift(i, size, bigEndian);
    return value;
}

void SetNumber(Bytes& bytes, std::size_t at, std::uint64_t value, int size, bool bigEndian)
{
    for (int i = 0; i < size; ++i)
        bytes.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(value >> Shift(i, size, bigEndian));
}

}  // namespace

std::uint64_t LeAt(const Bytes& bytes, std::size_t at, int size)
{
    return NumberAt(bytes, at, size, false);
}

void SetLe(Bytes& bytes, std::size_t at, std::uint64_t value, int size)
{
    SetNumber(bytes, at, value, size, false);
}

void AppendLe(Bytes& bytes, std::uint64_t value, int size)
{
    bytes.resize(bytes.size() + static_cast<std::size_t>(size));
    SetLe(bytes, bytes.size() - static_cast<std::size_t>(size), value, size);
}

std::uint64_t BeAt(const Bytes& bytes, std::size_t at, int size)
{
    return NumberAt(bytes, at, size, true);
}

void SetBe(Bytes& bytes, std::size_t at, std::uint64_t value, int size)
{
    SetNumber(bytes, at, value, size, true);
}

void AppendBe(Bytes& bytes, std::uint64_t value, int size)
{
    bytes.resize(bytes.size() + static_cast<std::size_t>(size));
    SetBe(bytes, bytes.size() - static_cast<std::size_t>(size), value, size);
}
