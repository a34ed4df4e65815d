#pragma once

#include "luma.h"
#include "scale.h"

#include <vector>

using LumaRows = std::vector<std::vector<Luma>>;

// Keeps what a stage hands on: the size it announced and every row.
struct RowsSink final : LumaSink {
    PictureSize size;
    LumaRows rows;
    bool refuse = false;

    bool Begin(int width, int height) override
    {
        size = {width, height};
        rows.clear();
        return !refuse;
    }
    void Row(std::span<const Luma> row) override { rows.emplace_back(row.begin(), row.end()); }
};

// A picture of one light all over.
inline LumaRows Uniform(PictureSize size, Luma value)
{
    const std::vector<Luma> row(static_cast<std::size_t>(size.width), value);
    return LumaRows(static_cast<std::size_t>(size.height), row);
}

// Hands rows to a sink as a reader does; false when it refuses them.
inline bool Feed(const LumaRows& rows, LumaSink& sink)
{
    if (!sink.Begin(static_cast<int>(rows[0].size()), static_cast<int>(rows.size())))
        return false;
    for (const std::vector<Luma>& row : rows)
        sink.Row(row);
    return true;
}
