#pragma once

#include "bitmap.h"
#include "luma.h"

#include <gtest/gtest.h>

#include <vector>

// Keeps what a reader hands on: the size it announced and every row's light.
// It refuses pictures wider or higher than `maxSide`.
class RecordingSink final : public LumaSink {
public:
    explicit RecordingSink(int maxSide = kMaxSourceSide) : m_maxSide(maxSide) {}

    bool Begin(int pictureWidth, int pictureHeight) override
    {
        EXPECT_EQ(beginCalls, 0) << "Begin came twice";
        ++beginCalls;
        width = pictureWidth;
        height = pictureHeight;
        return width <= m_maxSide && height <= m_maxSide;
    }

    void Row(std::span<const Luma> row) override
    {
        EXPECT_EQ(beginCalls, 1) << "a row came before Begin";
        EXPECT_EQ(row.size(), static_cast<std::size_t>(width));
        light.insert(light.end(), row.begin(), row.end());
        ++rows;
    }

    int beginCalls = 0;
    int width = 0;
    int height = 0;
    int rows = 0;
    std::vector<Luma> light;

private:
    int m_maxSide;
};

// The light of each pixel of a one-bit picture, in reading order.
inline std::vector<Luma> LightOf(const CBitmap& picture)
{
    std::vector<Luma> light;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            light.push_back(picture.IsBlack(x, y) ? 0 : kWhiteLuma);
    return light;
}
