#include "thumbnail.h"

#include "png_writer.h"
#include "tone.h"

#include <algorithm>
#include <new>

namespace {

// Gathers light rows into the raster that the PNG writer takes: one bit a
// pixel, 1 for white, when the rows hold only black and white; otherwise a
// grey level a byte.
class RasterSink final : public LumaSink {
public:
    explicit RasterSink(int bitDepth) : m_bitDepth(bitDepth) {}

    bool Begin(int width, int height) override
    {
        m_width = width;
        m_height = height;
        const auto w = static_cast<std::size_t>(width);
        m_stride = m_bitDepth == 1 ? (w + 7) / 8 : w;
        m_pixels.assign(m_stride * static_cast<std::size_t>(height), 0);
        return true;
    }

    void Row(std::span<const Luma> row) override
    {
        if (m_row >= m_height)
            return;
        std::uint8_t* out = m_pixels.data() + static_cast<std::size_t>(m_row++) * m_stride;
        const auto width = static_cast<std::size_t>(m_width);
        for (std::size_t x = 0; x < width; ++x) {
            if (m_bitDepth == 8)
                out[x] = static_cast<std::uint8_t>((row[x] + kLumaPerLevel / 2) / kLumaPerLevel);
            else if (row[x] >= kDefaultThresholdLuma)
                out[x / 8] = static_cast<std::uint8_t>(out[x / 8] | (0x80u >> (x % 8)));
        }
    }

    GreyRaster Raster() const { return {m_width, m_height, m_bitDepth, m_stride, m_pixels}; }

private:
    int m_bitDepth;
    int m_width = 0;
    int m_height = 0;
    int m_row = 0;
    std::size_t m_stride = 0;
    std::vector<std::uint8_t> m_pixels;
};

}  // namespace

PictureSize ThumbnailSize(PictureSize picture, int size)
{
    const int factor = std::min(size / picture.width, size / picture.height);
    if (factor >= 1)
        return {picture.width * factor, picture.height * factor};
    return FittedSize(picture, {size, size});
}

std::vector<std::uint8_t> ThumbnailPng(const CBitmap& picture, int size)
{
    if (!picture.HasPicture() || size < 1 || size > kMaxThumbnailSize)
        return {};
    const PictureSize source{picture.Width(), picture.Height()};
    const PictureSize thumbnail = ThumbnailSize(source, size);
    // Shown whole, the picture is its own thumbnail.
    if (thumbnail == source)
        return EncodePng(picture);
    const bool reduced = thumbnail.width < source.width || thumbnail.height < source.height;
    try {
        RasterSink raster(reduced ? 8 : 1);
        // Grey pixels are seen from afar, so they are averaged as light is.
        ScaleStage scale(raster, thumbnail, Averaging::LinearLight);
        if (!FeedPicture(picture, scale))
            return {};
        return EncodePng(raster.Raster());
    } catch (const std::bad_alloc&) {
        return {};
    }
}
