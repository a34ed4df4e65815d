#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

Bytes BytesOf(std::string_view text);
std::string TextOf(const Bytes& bytes);

// The first `length` bytes of `bytes`.
Bytes CutTo(Bytes bytes, std::size_t length);
Bytes operator+(Bytes first, const Bytes& second);

// Numbers of `size` bytes at `at`, least significant byte first (Le) or
// most significant first (Be), as the file formats store them.
std::uint64_t LeAt(const Bytes& bytes, std::size_t at, int size);
void SetLe(Bytes& bytes, std::size_t at, std::uint64_t value, int size);
void AppendLe(Bytes& bytes, std::uint64_t value, int size);
std::uint64_t BeAt(const Bytes& bytes, std::size_t at, int size);
void SetBe(Bytes& bytes, std::size_t at, std::uint64_t value, int size);
void AppendBe(Bytes& bytes, std::uint64_t value, int size);
