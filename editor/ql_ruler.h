// The ruler above a pane's canvas: the paper of the page column in scale with the zoom, the
// text area between the margins, centimetre or millimetre labels with their ticks, and the
// four indent markers of the caret's paragraph. Dragging a marker moves a dotted guide line
// over the canvas; on release the ruler sends the frame command 35091, which applies the
// ruler's indents to the document. The unit box at its left end switches the labels between
// centimetres and millimetres.
//
// Ruler x coordinates are the view's client x: the ruler spans the view's width, and the
// canvas may stand centred inside it. Positions called unscrolled are those the ruler would
// have with the view scrolled to its left edge.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/ui/window.h"

class CQlDoc;
class CQlCanvas;
class CQlRuler;

// The box at the ruler's left end: "cm" or "mm"; a click switches the unit.
class CRulerUnitBox : public plat::Window {
public:
    static constexpr int kControlId = 304;
    static constexpr int kSize = 20;
    enum class Unit : std::uint8_t { kCentimetres = 0, kMillimetres = 1 };

    explicit CRulerUnitBox(CQlRuler& ruler) : m_ruler(ruler) {}
    ~CRulerUnitBox() override { Destroy(); }

    Unit GetUnit() const { return m_unit; }
    // What a click does: the other unit, the canvas and the ruler painted again.
    void SwitchUnit();

protected:
    plat::LResult WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam) override;

private:
    CQlRuler& m_ruler;
    Unit m_unit = Unit::kCentimetres;
};

class CQlRuler : public plat::Window {
public:
    static constexpr int kHeight = 20;
    static constexpr int kControlId = 303;
    // The frame command sent on releasing a marker: apply the ruler's indents.
    static constexpr unsigned kCmdApplyIndents = 35091;
    // A marker never comes nearer than this to the right marker (pixels).
    static constexpr int kMarkerGap = 10;

    enum class Marker { kFirstLine, kLeft, kBoth, kRight };
    enum class Drag : std::uint8_t { kIdle = 1, kFirstLine = 2, kLeft = 3, kRight = 4, kBoth = 5 };

    explicit CQlRuler(CQlDoc* doc) : m_doc(doc) {}
    ~CQlRuler() override;
    CQlDoc* GetDocument() const { return m_doc; }
    CRulerUnitBox* GetUnitBox() const { return m_unitBox.get(); }

    // The caret paragraph's indents (twips; first-line and left from the text area's left
    // edge, right from its right edge). Repaints when they changed.
    void SetIndents(int firstLine, int left, int right);
    void GetIndents(int& firstLine, int& left, int& right) const;
    Drag GetDrag() const { return m_drag; }

    // The paper and text strips along the ruler (x ranges, ruler pixels, unscrolled); empty
    // without a document.
    struct Strips {
        int paperLeft = 0, paperRight = 0;
        int textLeft = 0, textRight = 0;
    };
    Strips GetStrips() const;
    // A marker's position (its centre, ruler pixels as shown, that is scrolled).
    int MarkerX(Marker marker) const;
    // Whether the markers show and can be dragged: no floating object is selected.
    bool MarkersShown() const;

protected:
    plat::LResult WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam) override;

private:
    void OnPaint();
    void PaintScale(plat::Dc& dc, const Strips& strips, int scroll);
    void OnLButtonDown(plat::Point point);
    void OnMouseMove(plat::Point point);
    void OnLButtonUp();
    // The drag ends without a release (the capture went elsewhere): the guide goes, the
    // indents return to what they were, and the document hears nothing.
    void CancelDrag();
    // The new indents for the mouse at x' (unscrolled); false when the move is refused.
    bool MoveTo(int x, int& firstLine, int& left, int& right) const;
    void InvalidateMarker(Marker marker);
    // The canvas's guide shown at the ruler x (or hidden), its old and new columns repainted.
    void ShowGuide(bool shown, int rulerX);

    int Px(int twips) const;
    int Twips(int pixels) const;
    int ScrollX() const;
    // The canvas's left edge in ruler coordinates.
    int CanvasLeft() const;
    CQlCanvas* Canvas() const;
    bool CanDrag() const;

    CQlDoc* m_doc; // not owned
    std::unique_ptr<CRulerUnitBox> m_unitBox;
    std::int32_t m_firstLine = 0;
    std::int32_t m_left = 0;
    std::int32_t m_right = 0;
    Drag m_drag = Drag::kIdle;
    // Whether the last paint drew the markers: the frame's idle update repaints the ruler
    // when an object was selected or let go since, however that came about.
    bool m_markersPainted = false;
    // The indents when the drag began, restored when it is cancelled.
    std::int32_t m_before[3] = {0, 0, 0};
};
