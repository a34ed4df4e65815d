#include "png_writer.h"

#include "luma.h"
#include "padded_rows.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <new>

namespace {

struct Output {
    std::vector<std::uint8_t> bytes;
};

bool Append(Output& output, png_bytep data, std::size_t length) noexcept
{
    try {
        output.bytes.insert(output.bytes.end(), data, data + length);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void OnWrite(png_structp png, png_bytep data, std::size_t length)
{
    if (!Append(*static_cast<Output*>(png_get_io_ptr(png)), data, length))
        png_error(png, "out of memory");
}

void OnFlush(png_structp)
{
}

void OnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp)
{
}

std::size_t RowBytes(const GreyRaster& raster)
{
    return (static_cast<std::size_t>(raster.width) * static_cast<std::size_t>(raster.bitDepth) + 7) / 8;
}

bool HoldsTogether(const GreyRaster& raster)
{
    if (raster.width < 1 || raster.width > kMaxSourceSide || raster.height < 1 || raster.height > kMaxSourceSide)
        return false;
    if (raster.bitDepth != 1 && raster.bitDepth != 8)
        return false;
    const std::size_t rowBytes = RowBytes(raster);
    if (raster.stride < rowBytes)
        return false;
    return raster.pixels.size() >= raster.stride * static_cast<std::size_t>(raster.height - 1) + rowBytes;
}

// Writes every row; false when the library reported an error. Nothing here
// needs destroying, since an error leaves by longjmp.
bool WriteRows(png_structp png, png_infop info, const GreyRaster& raster, PngCompression compression)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(raster.width), static_cast<png_uint_32>(raster.height),
                 raster.bitDepth, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    const bool fast = compression == PngCompression::Fast;
    if (fast) {
        png_set_compression_strategy(png, Z_RLE);
        // The library keeps the row above only when told of Up before the first row.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE | PNG_FILTER_UP);
    } else {
        png_set_compression_level(png, Z_BEST_COMPRESSION);
        // Filters rarely shrink one-bit rows; for grey levels the library chooses per row.
        if (raster.bitDepth == 1)
            png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    png_write_info(png, info);
    const std::size_t rowBytes = RowBytes(raster);
    for (int y = 0; y < raster.height; ++y) {
        const std::uint8_t* row = raster.pixels.data() + static_cast<std::size_t>(y) * raster.stride;
        if (fast && y > 0)
            png_set_filter(png, PNG_FILTER_TYPE_BASE,
                           std::equal(row, row + rowBytes, row - raster.stride) ? PNG_FILTER_UP : PNG_FILTER_NONE);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const GreyRaster& raster, PngCompression compression)
{
    if (!HoldsTogether(raster))
        return {};
    Output output;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info != nullptr) {
        png_set_write_fn(png, &output, OnWrite, OnFlush);
        written = WriteRows(png, info, raster, compression);
    }
    png_destroy_write_struct(&png, &info);
    return written ? std::move(output.bytes) : std::vector<std::uint8_t>{};
}

std::vector<std::uint8_t> EncodePng(const CBitmap& picture, PngCompression compression)
{
    if (!picture.HasPicture())
        return {};
    std::vector<std::uint8_t> rows;
    try {
        // PNG's one-bit grey is 1 for white.
        rows = PaddedRows(picture, OnesAre::White);
    } catch (const std::bad_alloc&) {
        return {};
    }
    return EncodePng(GreyRaster{picture.Width(), picture.Height(), 1, PaddedRowBytes(picture.Width()), rows},
                     compression);
}
