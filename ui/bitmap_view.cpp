#include "bitmap_view.h"

#include "resource.h"
#include "string_table.h"
#include "text.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

// The picture's pixels within `width` x `height`, black and white.
wxBitmap ScreenBitmap(const CBitmap& picture, int width, int height)
{
    const int w = std::min(width, picture.Width());
    const int h = std::min(height, picture.Height());
    wxImage image(w, h, false);
    unsigned char* rgb = image.GetData();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char level = picture.IsBlack(x, y) ? 0 : 255;
            std::fill_n(rgb, 3, level);
            rgb += 3;
        }
    return wxBitmap(image);
}

}  // namespace

bool CBitmapView::Create(wxWindow* parent)
{
    if (!wxWindow::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE))
        return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CBitmapView::OnPaint, this);
    return true;
}

void CBitmapView::SetBitmap(const CBitmap* pBitmap)
{
    m_pBitmap = pBitmap;
    if (pBitmap && pBitmap->HasPicture()) {
        m_nWidth = pBitmap->Width();
        m_nHeight = pBitmap->Height();
    }
    if (GetHandle()) {
        Refresh();
        Update();
    }
}

void CBitmapView::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    if (m_pBitmap && m_pBitmap->HasPicture()) {
        dc.DrawBitmap(ScreenBitmap(*m_pBitmap, m_nWidth, m_nHeight), size.x / 2 - m_nWidth / 2,
                      size.y / 2 - m_nHeight / 2);
    } else {
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        dc.SetTextForeground(*wxBLACK);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        const wxString hint = FromCore(LoadStringResource(IDS_HINT));
        const wxSize text = dc.GetTextExtent(hint);
        dc.DrawText(hint, size.x / 2 - text.x / 2, size.y / 2 - text.y / 2);
    }
    if (m_paintObserver)
        m_paintObserver();
}
