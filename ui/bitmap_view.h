#pragma once

#include "bitmap.h"

#include <wx/window.h>

#include <functional>

// Shows the main window's picture at its natural size, centred on the
// button-face colour, or a one-line hint while there is no picture. It borrows
// the picture; whether there is one is decided afresh at every paint, while
// the size is read only by SetBitmap.
class CBitmapView : public wxWindow {
public:
    CBitmapView() = default;
    bool Create(wxWindow* parent);

    // Takes the picture to show (or null), reads its size when it has one and,
    // when the window exists, repaints the whole view before returning.
    void SetBitmap(const CBitmap* pBitmap);

    // Called after every paint.
    void SetPaintObserver(std::function<void()> observer) { m_paintObserver = std::move(observer); }

    int PictureWidth() const { return m_nWidth; }
    int PictureHeight() const { return m_nHeight; }

private:
    void OnPaint(wxPaintEvent& event);

    const CBitmap* m_pBitmap = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::function<void()> m_paintObserver;
};
