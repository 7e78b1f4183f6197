// Where the labels of a chart's pies go: each label is tried at the end of its leader line
// and, where it would meet a pie, a pie's name, another label or another leader, moved out
// along the line (and away from its pie's centre line, so that the leaders of neighbouring
// thin slices fan out) to the nearest place where it is clear; a label that finds no room
// inside the plot area is not shown. The larger shares are placed first, so that where room runs out
// (a small chart, a pie of many thin slices) it is the smallest that go.
#pragma once
#include <vector>

#include "platform/base/geometry.h"

// A pie as its labels must keep clear of it: the disc of radius r swept from the top
// layer's centre to the lower layer's (the same point for a flat pie).
struct CPieShape {
    plat::Point top, bottom;
    int radius = 0;
};

class CPieLabelPlacer {
public:
    // Labels stay inside `bounds`.
    explicit CPieLabelPlacer(const plat::Rect& bounds) : m_bounds(bounds) {}

    // Returns the pie's index for Place. The pies are added from left to right, as they
    // stand in their row.
    int AddPie(const CPieShape& pie);
    // Something drawn that labels keep off (a pie's name).
    void AddObstacle(const plat::Rect& box);

    // A label of `size` on the leader from `start` (inside pie `pie`) to `end`, set beside the
    // end by the quadrant of its slice's mid angle (0 west to south, 1 south to east, 2 east to
    // north, 3 north to west): left of the end in 0 and 3, right in 1 and 2; below its end in
    // 0 and 1, above it, lineHeight up, in 2 and 3. The nearest place, out along the leader's
    // line and away from the centre line, where the label is clear wins: `end` and `box`
    // are set to it and it is kept clear of afterwards. False (nothing kept) when there is none.
    bool Place(plat::Point start, plat::Point& end, int quadrant, plat::Size size, int lineHeight, int pie,
               plat::Rect& box);

    // The box of a label of `size` at the leader's end, by its quadrant.
    static plat::Rect LabelBox(plat::Point end, int quadrant, plat::Size size, int lineHeight);

private:
    struct Leader {
        plat::Point from, to;
    };
    bool IsClear(const plat::Rect& box, const Leader& leader, int pie) const;

    plat::Rect m_bounds;
    std::vector<CPieShape> m_pies;
    std::vector<plat::Rect> m_obstacles;
    std::vector<plat::Rect> m_labels;
    std::vector<Leader> m_leaders;
};
