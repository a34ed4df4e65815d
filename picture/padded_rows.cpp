#include "padded_rows.h"

std::vector<std::uint8_t> PaddedRows(const CBitmap& picture, OnesAre ones)
{
    const std::size_t stride = PaddedRowBytes(picture.Width());
    std::vector<std::uint8_t> rows(stride * static_cast<std::size_t>(picture.Height()), 0);
    const bool blackIsOne = ones == OnesAre::Black;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (picture.IsBlack(x, y) == blackIsOne)
                rows[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) / 8] |=
                    static_cast<std::uint8_t>(0x80u >> (x % 8));
    return rows;
}
