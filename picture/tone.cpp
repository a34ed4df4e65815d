#include "tone.h"

#include <algorithm>

BitmapSink::BitmapSink(CBitmap& picture, Luma threshold) : m_picture(picture), m_threshold(threshold) {}

bool BitmapSink::Begin(int width, int height)
{
    m_row = 0;
    return m_picture.CreateBitmap(width, height);
}

void BitmapSink::Row(std::span<const Luma> row)
{
    const int width = m_picture.Width();
    if (m_row >= m_picture.Height() || row.size() < static_cast<std::size_t>(width))
        return;
    for (int x = 0; x < width; ++x)
        m_picture.SetPixel(x, m_row, row[static_cast<std::size_t>(x)] < m_threshold);
    ++m_row;
}

DitherStage::DitherStage(LumaSink& next, Dither kind) : m_next(next), m_kind(kind) {}

bool DitherStage::Begin(int width, int height)
{
    if (width < 1)
        return false;
    m_width = width;
    for (auto& errors : m_errors)
        errors.assign(static_cast<std::size_t>(width) + 2 * kMargin, 0);
    m_out.assign(static_cast<std::size_t>(width), 0);
    return m_next.Begin(width, height);
}

// `x` counts from the left margin, so that x - 1 and x + 2 stay inside.
void DitherStage::Spread(std::size_t x, std::int32_t error)
{
    std::vector<std::int32_t>& here = m_errors[0];
    std::vector<std::int32_t>& below = m_errors[1];
    switch (m_kind) {
    case Dither::FloydSteinberg: {
        const std::int32_t right = error * 7 / 16;
        const std::int32_t belowLeft = error * 3 / 16;
        const std::int32_t straightBelow = error * 5 / 16;
        here[x + 1] += right;
        below[x - 1] += belowLeft;
        below[x] += straightBelow;
        below[x + 1] += error - right - belowLeft - straightBelow;
        break;
    }
    case Dither::Atkinson: {
        const std::int32_t eighth = error / 8;
        here[x + 1] += eighth;
        here[x + 2] += eighth;
        below[x - 1] += eighth;
        below[x] += eighth;
        below[x + 1] += eighth;
        m_errors[2][x] += eighth;
        break;
    }
    }
}

void DitherStage::Row(std::span<const Luma> row)
{
    if (row.size() < static_cast<std::size_t>(m_width))
        return;
    for (std::size_t i = 0; i < m_out.size(); ++i) {
        const std::size_t x = i + kMargin;
        const std::int32_t light = static_cast<std::int32_t>(row[i]) + m_errors[0][x];
        const Luma given = light < static_cast<std::int32_t>(kDefaultThresholdLuma) ? 0 : kWhiteLuma;
        m_out[i] = given;
        Spread(x, light - static_cast<std::int32_t>(given));
    }
    std::rotate(std::begin(m_errors), std::begin(m_errors) + 1, std::end(m_errors));
    std::fill(m_errors[2].begin(), m_errors[2].end(), 0);
    m_next.Row(m_out);
}

InvertStage::InvertStage(LumaSink& next) : m_next(next) {}

bool InvertStage::Begin(int width, int height)
{
    if (width < 1)
        return false;
    m_out.assign(static_cast<std::size_t>(width), 0);
    return m_next.Begin(width, height);
}

void InvertStage::Row(std::span<const Luma> row)
{
    if (row.size() < m_out.size())
        return;
    for (std::size_t x = 0; x < m_out.size(); ++x)
        m_out[x] = kWhiteLuma - std::min(row[x], kWhiteLuma);
    m_next.Row(m_out);
}

bool FeedPicture(const CBitmap& picture, LumaSink& sink)
{
    if (!picture.HasPicture() || !sink.Begin(picture.Width(), picture.Height()))
        return false;
    std::vector<Luma> row(static_cast<std::size_t>(picture.Width()));
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x)
            row[static_cast<std::size_t>(x)] = picture.IsBlack(x, y) ? 0 : kWhiteLuma;
        sink.Row(row);
    }
    return true;
}
