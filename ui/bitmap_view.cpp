#include "bitmap_view.h"

#include "accessible_name.h"
#include "resource.h"
#include "string_table.h"
#include "text.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

// The picture's pixels in black and white, each a `zoom` x `zoom` square.
// (The toolkit's nearest-pixel scaling rounds its step down, which makes some
// squares one pixel narrower at zooms that do not divide 65536.)
wxBitmap ScreenBitmap(const CBitmap& picture, int zoom)
{
    const int w = picture.Width() * zoom;
    const int h = picture.Height() * zoom;
    wxImage image(w, h, false);
    unsigned char* rgb = image.GetData();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char level = picture.IsBlack(x / zoom, y / zoom) ? 0 : 255;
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
    Bind(wxEVT_MOUSEWHEEL, &CBitmapView::OnMouseWheel, this);
    Bind(wxEVT_SIZE, &CBitmapView::OnSize, this);
    return true;
}

void CBitmapView::SetBitmap(const CBitmap* pBitmap)
{
    m_pBitmap = pBitmap;
    const int zoom = std::min(m_zoom, LargestZoom());
    const bool zoomChanged = zoom != m_zoom;
    m_zoom = zoom;
    RebuildScreenBitmap();
    if (GetHandle()) {
        Refresh();
        Update();
    }
    if (zoomChanged && m_zoomObserver)
        m_zoomObserver();
}

int CBitmapView::LargestZoom() const
{
    if (!HasPicture())
        return 1;
    const wxSize size = GetClientSize();
    return std::max(1, std::min(size.x / m_pBitmap->Width(), size.y / m_pBitmap->Height()));
}

void CBitmapView::SetZoom(int zoom)
{
    zoom = std::clamp(zoom, 1, LargestZoom());
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    RebuildScreenBitmap();
    Refresh();
    if (m_zoomObserver)
        m_zoomObserver();
}

void CBitmapView::RebuildScreenBitmap()
{
    m_screenBitmap = HasPicture() ? ScreenBitmap(*m_pBitmap, m_zoom) : wxBitmap();
}

void CBitmapView::NameForAssistiveTechnology(const wxString& shown)
{
    if (shown == m_accessibleName)
        return;
    m_accessibleName = shown;
    SetAccessibleName(*this, shown);
}

void CBitmapView::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    if (ShowsPicture()) {
        dc.DrawBitmap(m_screenBitmap, size.x / 2 - m_screenBitmap.GetWidth() / 2,
                      size.y / 2 - m_screenBitmap.GetHeight() / 2);
        NameForAssistiveTechnology(
            wxString::Format(FromCore(kPictureAccessibleName), PictureWidth(), PictureHeight(), m_zoom));
    } else {
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        dc.SetTextForeground(*wxBLACK);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        const wxString hint = FromCore(LoadStringResource(IDS_HINT));
        const wxSize text = dc.GetTextExtent(hint);
        dc.DrawText(hint, size.x / 2 - text.x / 2, size.y / 2 - text.y / 2);
        NameForAssistiveTechnology(hint);
    }
    if (m_paintObserver)
        m_paintObserver();
}

int CBitmapView::WheelSteps(const wxMouseEvent& event, int& rotation)
{
    rotation += event.GetWheelRotation();
    const int steps = rotation / event.GetWheelDelta();
    rotation -= steps * event.GetWheelDelta();
    return steps;
}

// The wheel turned down (a negative rotation) zooms out, or goes to the next
// picture.
void CBitmapView::OnMouseWheel(wxMouseEvent& event)
{
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetWheelDelta() <= 0) {
        event.Skip();
        return;
    }
    if (event.ControlDown()) {
        SetZoom(m_zoom + WheelSteps(event, m_wheelRotation));
        return;
    }
    if (!ShowsPicture() || !m_wheelStepObserver) {
        event.Skip();
        return;
    }
    for (int steps = WheelSteps(event, m_nBrowseRotation); steps != 0; steps += steps > 0 ? -1 : 1)
        m_wheelStepObserver(steps > 0 ? -1 : 1);
}

void CBitmapView::OnSize(wxSizeEvent& event)
{
    SetZoom(m_zoom);
    event.Skip();
}
