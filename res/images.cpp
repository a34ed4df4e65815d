#include "images.h"

#include <wx/image.h>

#include <functional>

// Plain generated images: each pixel is chosen by a small function of its
// position within its 16 x 16 (or icon-sized) cell.
namespace {

struct Rgb {
    unsigned char r, g, b;
};

constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kYellow{240, 200, 40};
constexpr Rgb kBlue{30, 80, 200};
constexpr Rgb kRed{210, 30, 30};

using Painter = std::function<Rgb(int x, int y)>;

bool Inside(int x, int y, int left, int top, int right, int bottom)
{
    return x >= left && x <= right && y >= top && y <= bottom;
}

Rgb Folder(int x, int y)
{
    if (Inside(x, y, 1, 3, 6, 4) || Inside(x, y, 1, 5, 14, 13))
        return Inside(x, y, 2, 6, 13, 12) ? kYellow : kBlack;
    return kGreen;
}

Rgb Floppy(int x, int y)
{
    if (!Inside(x, y, 1, 1, 14, 14))
        return kGreen;
    if (Inside(x, y, 4, 2, 11, 6))
        return kWhite;
    return Inside(x, y, 5, 9, 10, 14) ? kBlack : kBlue;
}

Rgb Page(int x, int y)
{
    if (!Inside(x, y, 3, 1, 12, 14))
        return kGreen;
    return Inside(x, y, 4, 2, 11, 13) ? kWhite : kBlack;
}

Rgb Pages(int x, int y)
{
    const Rgb front = Page(x - 2, y);
    return front.g == kGreen.g && front.r == kGreen.r ? Page(x + 1, y - 1) : front;
}

Rgb PageWithCheck(int x, int y)
{
    const bool check = (x >= 6 && x <= 8 && y == x + 3) || (x >= 8 && x <= 12 && y == 19 - x);
    return check ? kRed : Page(x, y);
}

Rgb QuestionMark(int x, int y)
{
    const int dx = 2 * x - 15;
    const int dy = 2 * y - 15;
    if (dx * dx + dy * dy > 15 * 15)
        return kGreen;
    const bool mark = Inside(x, y, 6, 3, 9, 4) || Inside(x, y, 9, 4, 10, 7) || Inside(x, y, 7, 7, 8, 9) ||
                      Inside(x, y, 7, 11, 8, 12);
    return mark ? kWhite : kBlue;
}

wxImage Draw(int width, int height, const Painter& paint)
{
    wxImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb colour = paint(x, y);
            image.SetRGB(x, y, colour.r, colour.g, colour.b);
        }
    return image;
}

// A framed one-bit picture, with a dog-ear for documents.
wxIconBundle Icons(bool document)
{
    wxIconBundle bundle;
    for (const int side : {16, 32, 48}) {
        const int edge = side / 16;
        wxImage image = Draw(side, side, [side, edge, document](int x, int y) {
            if (document && x + (side - 1 - y) < side / 4)
                return kGreen;
            const bool frame = x < edge || y < edge || x >= side - edge || y >= side - edge;
            const bool checker = ((x / (2 * edge)) + (y / (2 * edge))) % 2 == 0;
            return frame || (checker && Inside(x, y, side / 4, side / 4, side * 3 / 4, side * 3 / 4)) ? kBlack
                                                                                                   : kWhite;
        });
        image.SetMaskColour(kGreen.r, kGreen.g, kGreen.b);
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(image));
        bundle.AddIcon(icon);
    }
    return bundle;
}

}  // namespace

wxBitmap ToolbarStrip()
{
    const Painter cells[] = {Folder, Floppy, Pages, PageWithCheck, QuestionMark};
    return wxBitmap(Draw(80, 16, [&cells](int x, int y) { return cells[x / 16](x % 16, y); }));
}

wxIconBundle ApplicationIcons()
{
    return Icons(false);
}

wxIconBundle DocumentIcons()
{
    return Icons(true);
}
