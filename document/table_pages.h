// A table taller than the rest of its page stands as pieces: tables of its next rows, one
// after the other in the stacking order, each on the page whose rows it holds. Where the
// rows break between pages is dealt here, in one way for a table an import places and for
// one a relayout moves: each page's piece takes the rows that fit between its top and the
// page's text bottom, and the next rows go on at the top of the next page's text area.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CDocBody;
class CFloatObject;

// One piece as the dealing places it: how many of the rows it takes, in order, and the top
// of its box.
struct CTablePiecePlace {
    int rows = 0;
    std::int64_t top = 0;
    friend bool operator==(const CTablePiecePlace&, const CTablePiecePlace&) = default;
};

struct CTableDeal {
    std::vector<CTablePiecePlace> pieces;
    // Not even the first row fitted in the rest of the page the table was to start on: it
    // starts at the top of the next one.
    bool movedOn = false;
};

// Deals rows of these heights (twips, in order) over the body's pages from `top`, each
// piece holding at most `maxRows` rows and `margins` beyond them (the table's own margins,
// above and below its rows). A top outside a page's text area moves down into the next
// one; the rows that fit in the rest of a text area stay in its piece, and the next go on
// at the top of the next page's text area; a row taller than a whole text area stands
// alone at the top of its page, and the rows after it go on directly below it. Rows past
// those a piece holds go on in a piece directly below it, its rules on that one's. With
// `joinsAbove` the first piece goes on from a table ending at `top` + `margins` (its rules
// on that one's), unless its first row must start the next page. On the last page every
// row left stays on it.
CTableDeal DealTableRows(const CDocBody& body, std::span<const int> heights, std::int64_t margins, std::int64_t top,
                         int maxRows, bool joinsAbove = false);

// Places pieces holding `counts` of the rows each (in order, together all of them) as the
// dealing places its pieces: a piece whose rows do not all fit in the rest of its page runs
// past it, and the next goes on directly below the one before, or at the top of the next
// page's text where not even its first row fits below it.
CTableDeal PlaceTableRows(const CDocBody& body, std::span<const int> heights, std::span<const int> counts,
                          std::int64_t margins, std::int64_t top, int maxRows);

// The pieces of one table, in order, as ShareRows changes them.
class CTablePieceRun {
public:
    virtual ~CTablePieceRun() = default;
    virtual int Count() const = 0;
    virtual CFloatObject& Piece(int i) const = 0;
    // A new piece goes in at i, the pieces from i on after it.
    virtual void Insert(int i, std::unique_ptr<CFloatObject> piece) = 0;
    // The piece at i (left without rows) goes.
    virtual void Erase(int i) = 0;
};

// A run of pieces that are not placed yet, held in order.
class CTablePieceVector : public CTablePieceRun {
public:
    std::vector<std::unique_ptr<CFloatObject>> pieces;
    int Count() const override { return static_cast<int>(pieces.size()); }
    CFloatObject& Piece(int i) const override { return *pieces[static_cast<size_t>(i)]; }
    void Insert(int i, std::unique_ptr<CFloatObject> piece) override;
    void Erase(int i) override;
};

// Whether rows can pass between the two: tables of the same columns.
bool SharesColumns(const CFloatObject& a, const CFloatObject& b);

// Passes rows between neighbouring pieces of the run until piece i holds rows[i] rows, making
// pieces at its end or dropping them there as the count of pieces changes. False, with
// nothing changed, when the pieces are not all tables of the same columns, the counts do not
// add up to the rows they hold, or a count lies outside 1 .. the rows a table holds.
bool ShareRows(CTablePieceRun& run, std::span<const int> rows);

// The rows of the pieces' heights, in order, one piece after the other (empty when one of
// them is no table).
std::vector<int> RowHeightsOfPieces(const CTablePieceRun& run, int from, int to);
