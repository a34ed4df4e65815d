#pragma once

#include "bitmap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

// A picture from rows of '#' (black) and '.' (white).
inline CBitmap PictureFromRows(const std::vector<std::string>& rows)
{
    CBitmap picture;
    EXPECT_TRUE(picture.CreateBitmap(static_cast<int>(rows[0].size()), static_cast<int>(rows.size())));
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            picture.SetPixel(x, y, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#');
    return picture;
}

// Standard output of a shell command, without its final line ends.
inline std::string CommandOutput(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, got);
        pclose(pipe);
    }
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}
