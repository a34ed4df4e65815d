#include "byte_source.h"

#include <algorithm>

std::size_t MemorySource::Read(std::span<std::uint8_t> into)
{
    const std::size_t count = std::min(into.size(), m_bytes.size());
    std::copy_n(m_bytes.begin(), count, into.begin());
    m_bytes = m_bytes.subspan(count);
    return count;
}
