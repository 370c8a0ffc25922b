/*
 * Inverts a transform and finds the box around a transformed rectangle.
 */
#include "engine/base/AffineTransform.h"

#include <algorithm>

namespace engine {

AffineTransform AffineTransform::inverse() const {
    // Computed in double so that a round trip through a deep chain stays exact to float precision.
    const double det = double(a) * d - double(b) * c;
    // A transform that flattens the plane has no inverse; identity avoids dividing by zero.
    if (det == 0) return identity();
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // Undoes the translation through the inverted matrix: scale 2 with tx 10 gives scale 0.5 with
    // itx -5, so 16 maps back to 3.
    const double itx = -(ia * tx + ic * ty), ity = -(ib * tx + id * ty);
    return {float(ia), float(ib), float(ic), float(id), float(itx), float(ity)};
}

Rect AffineTransform::applyToRect(const Rect& r) const {
    // All four corners are needed, since rotation can make any of them the extreme.
    const Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                       apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

} // namespace engine
