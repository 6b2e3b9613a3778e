/*
 * Builds the triangles of an Image: a plain or rounded rectangle, an ellipse, a ring or a built-in
 * icon, cut down to the filled part. Populate leaves early when nothing would show, then opens the
 * painter, hands it the fill regions and creates the shape builder, which reads the pixel size
 * from the painter. Outlines are collected in fixed-size point loops and given a fading fringe
 * whose side depends on their winding; icons are described on a unit square and go through the
 * same builder. The digest in AddToKey has to cover the Image fields that this path reads.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <iterator>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

float Radians(float degrees) {
    return degrees * kPi / 180.0f;
}

// Direction of an angle measured clockwise from the top, the way fills and icons count it.
glm::vec2 Clock(float degrees) {
    // 0 degrees gives (0, 1) and 90 gives (1, 0): sine and cosine are swapped against the usual
    // counter-clockwise angle from the right.
    return {std::sin(Radians(degrees)), std::cos(Radians(degrees))};
}

// An outline of at most kCapacity points kept on the stack: shapes are rebuilt whenever a
// widget changes (an animated fill, a moving panel), and that must not touch the heap. The
// finest outline (an arc's two edges) has under 200 points.
class PointLoop {
public:
    static constexpr std::size_t kCapacity = 256;

    PointLoop() = default;
    explicit PointLoop(std::size_t n) : size_(std::min(n, kCapacity)) { points_.fill({}); }
    PointLoop(std::initializer_list<glm::vec2> points) {
        insert(end(), points.begin(), points.end());
    }
    template <typename It>
    PointLoop(It first, It last) {
        insert(end(), first, last);
    }

    std::size_t size() const { return size_; }
    glm::vec2& operator[](std::size_t i) { return points_[i]; }
    const glm::vec2& operator[](std::size_t i) const { return points_[i]; }
    glm::vec2* begin() { return points_.data(); }
    glm::vec2* end() { return points_.data() + size_; }
    const glm::vec2* begin() const { return points_.data(); }
    const glm::vec2* end() const { return points_.data() + size_; }
    std::reverse_iterator<const glm::vec2*> rbegin() const {
        return std::reverse_iterator<const glm::vec2*>(end());
    }
    std::reverse_iterator<const glm::vec2*> rend() const {
        return std::reverse_iterator<const glm::vec2*>(begin());
    }
    // Points beyond the capacity are dropped silently, so a new shape has to keep its count at or
    // below 256.
    void push_back(glm::vec2 p) {
        if (size_ < kCapacity) {
            points_[size_++] = p;
        }
    }
    template <typename It>
    void insert(glm::vec2* /*at the end*/, It first, It last) {
        for (; first != last; ++first) {
            push_back(*first);
        }
    }

private:
    std::array<glm::vec2, kCapacity> points_;
    std::size_t size_ = 0;
};

// Shoelace sum, positive for a counter-clockwise loop with y up: the square (0, 0), (1, 0), (1,
// 1), (0, 1) gives +1.
float SignedArea(const PointLoop& loop) {
    float area = 0.0f;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const glm::vec2 a = loop[i];
        const glm::vec2 b = loop[(i + 1) % loop.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area * 0.5f;
}

// Callers pass a length along the curve in pixels rather than a plain radius. Arc and
// RoundedOutline pass the arc length, so between the limits their segments are about 2 pixels
// long; Ellipse passes half the circumference and gets about 4.
int SegmentsFor(float radiusPixels, int least, int most) {
    return std::clamp(static_cast<int>(radiusPixels * 0.5f), least, most);
}

// Builds filled shapes in an element's own units. Every outline also gets a one-pixel fringe
// that fades to transparent, so curved and slanted edges do not stair-step.
class ShapeBuilder {
public:
    // Begin must have run on the painter with the final matrix, since the pixel size is read once
    // here. The colour is expected with tint and group alpha already applied.
    ShapeBuilder(UiPainter& painter, const UiRect& rect, glm::vec4 uvRect, glm::vec4 color)
        : painter_(painter),
          rect_(rect),
          uvRect_(uvRect),
          color_(color),
          fringe_(painter.LocalPerPixel()) {}

    float PixelsPerUnit() const { return 1.0f / fringe_; }

    // With a rect from (0, 0) to (100, 50) and uvRect (0, 0, 1, 1), the point (25, 50) on the top
    // edge gets uv (0.25, 0). Fringe points lie just outside the rect and so get coordinates just
    // outside uvRect.
    UiVertex Vertex(glm::vec2 p, float alpha = 1.0f) const {
        // Texture rows run from the top, so v counts downwards from the element's top edge.
        const glm::vec2 t{rect_.size.x != 0.0f ? (p.x - rect_.min.x) / rect_.size.x : 0.0f,
                          rect_.size.y != 0.0f ? (rect_.Max().y - p.y) / rect_.size.y : 0.0f};
        const glm::vec2 uv{uvRect_.x + t.x * (uvRect_.z - uvRect_.x),
                           uvRect_.y + t.y * (uvRect_.w - uvRect_.y)};
        return {p, uv, {color_.r, color_.g, color_.b, color_.a * alpha}};
    }

    void Triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
        painter_.AddTriangle(Vertex(a), Vertex(b), Vertex(c));
    }

    // The split runs from a to c. Both windings occur (Populate passes rectangles clockwise,
    // Ring's band is counter-clockwise), so culling back faces would lose some of them.
    void Quad(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    /// A polygon that every point of `loop` can see from `centre` (convex shapes, stars).
    void Fan(glm::vec2 centre, PointLoop loop) {
        if (loop.size() < 3) {
            return;
        }
        // Fringe fades towards the right of the direction of travel, which is outward only for
        // counter-clockwise loops; icon shapes listed clockwise are turned here.
        if (SignedArea(loop) < 0.0f) {
            std::reverse(loop.begin(), loop.end());
        }
        for (std::size_t i = 0; i < loop.size(); ++i) {
            Triangle(centre, loop[i], loop[(i + 1) % loop.size()]);
        }
        Fringe(loop);
    }

    // The mean of the corners lies inside any convex loop, which makes it a valid fan centre; a
    // concave loop gives no such guarantee.
    void Convex(PointLoop loop) {
        glm::vec2 centre(0.0f);
        for (const glm::vec2& p : loop) {
            centre += p;
        }
        centre /= static_cast<float>(loop.size());
        Fan(centre, std::move(loop));
    }

    /// The band between two outlines with the same number of points.
    void Band(const PointLoop& outer, const PointLoop& inner, bool closed) {
        const std::size_t n = outer.size();
        const std::size_t edges = closed ? n : n - 1;
        for (std::size_t i = 0; i < edges; ++i) {
            const std::size_t j = (i + 1) % n;
            Quad(outer[i], outer[j], inner[j], inner[i]);
        }
    }

    /// A fading strip outside a closed counter-clockwise outline (inside for a clockwise one).
    void Fringe(const PointLoop& loop) {
        const std::size_t n = loop.size();
        PointLoop out(n);
        for (std::size_t i = 0; i < n; ++i) {
            const glm::vec2 prev = loop[(i + n - 1) % n];
            const glm::vec2 cur = loop[i];
            const glm::vec2 next = loop[(i + 1) % n];
            const glm::vec2 n0 = EdgeNormal(prev, cur);
            const glm::vec2 n1 = EdgeNormal(cur, next);
            glm::vec2 dir = n0 + n1;
            const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
            dir = len > 1e-6f ? dir / len : n1;
            // Keep the strip about one pixel wide at corners, but never spike out at sharp tips.
            const float cosHalf = std::max(0.5f, dir.x * n1.x + dir.y * n1.y);
            // Dividing by the cosine of half the turn keeps the width measured across the edges: a
            // square corner has 0.707 and moves out 1.41 pixels. The floor of 0.5 limits the move
            // to 2 pixels.
            out[i] = cur + dir * (fringe_ / cosHalf);
        }
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            painter_.AddTriangle(Vertex(loop[i]), Vertex(loop[j]), Vertex(out[j], 0.0f));
            painter_.AddTriangle(Vertex(loop[i]), Vertex(out[j], 0.0f), Vertex(out[i], 0.0f));
        }
    }

    PointLoop Ellipse(glm::vec2 centre, glm::vec2 radii) const {
        const int n = SegmentsFor(std::max(radii.x, radii.y) * PixelsPerUnit() * kPi, 24, 160);
        PointLoop loop(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
            loop[static_cast<std::size_t>(i)] =
                centre + radii * glm::vec2(std::cos(a), std::sin(a));
        }
        return loop;
    }

    void Disk(glm::vec2 centre, glm::vec2 radii) { Fan(centre, Ellipse(centre, radii)); }

    void Ring(glm::vec2 centre, glm::vec2 outerRadii, glm::vec2 innerRadii) {
        // A ring thicker than its radius has no hole left; a negative ratio below would put the
        // inner points on the far side of the centre.
        if (innerRadii.x <= 0.0f || innerRadii.y <= 0.0f) {
            Disk(centre, outerRadii);
            return;
        }
        const PointLoop outer = Ellipse(centre, outerRadii);
        PointLoop inner(outer.size());
        for (std::size_t i = 0; i < outer.size(); ++i) {
            // Scaling the outer points per axis gives the inner outline the count and order that
            // Band needs: outer radii (50, 30) with a ring 10 wide use the ratios 0.8 and 0.67.
            inner[i] = centre + (outer[i] - centre) * (innerRadii / outerRadii);
        }
        Band(outer, inner, true);
        Fringe(outer);
        // Reversed, so that the fade goes into the hole instead of over the band.
        PointLoop hole(inner.rbegin(), inner.rend());
        Fringe(hole);
    }

    /// Part of a ring from `from` to `to` degrees, clockwise from the top.
    void Arc(glm::vec2 centre, float innerRadius, float outerRadius, float from, float to) {
        const float sweep = to - from;
        const int n =
            std::max(2, SegmentsFor(outerRadius * PixelsPerUnit() * Radians(sweep), 4, 96));
        PointLoop outer, inner;
        for (int i = 0; i <= n; ++i) {
            const glm::vec2 d = Clock(from + sweep * static_cast<float>(i) / static_cast<float>(n));
            outer.push_back(centre + d * outerRadius);
            inner.push_back(centre + d * innerRadius);
        }
        Band(outer, inner, false);
        // Outline counter-clockwise: the outer edge backwards, then the inner edge forwards.
        PointLoop loop(outer.rbegin(), outer.rend());
        loop.insert(loop.end(), inner.begin(), inner.end());
        Fringe(loop);
    }

    /// A straight stroke of the given thickness.
    void Segment(glm::vec2 a, glm::vec2 b, float thickness) {
        glm::vec2 d = b - a;
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        if (len <= 0.0f) {
            return;
        }
        const glm::vec2 side = glm::vec2(-d.y, d.x) / len * (thickness * 0.5f);
        Convex({a - side, b - side, b + side, a + side});
    }

    // Four quarter arcs, counter-clockwise from the bottom-right corner: corner 0 sweeps -90 to 0
    // degrees, corner 1 goes from 0 to 90. Joining one arc's end to the next one's start makes the
    // straight sides. The radius must be at most half the shorter side, as RoundedRect ensures, or
    // the centres would cross over.
    PointLoop RoundedOutline(const UiRect& r, float radius) const {
        const int n = SegmentsFor(radius * PixelsPerUnit() * 0.5f * kPi, 3, 24);
        const glm::vec2 lo = r.min + radius;
        const glm::vec2 hi = r.Max() - radius;
        const glm::vec2 centres[4] = {{hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}, {lo.x, lo.y}};
        PointLoop loop;
        for (int corner = 0; corner < 4; ++corner) {
            for (int i = 0; i <= n; ++i) {
                const float a = kPi * 0.5f *
                                (static_cast<float>(corner) - 1.0f +
                                 static_cast<float>(i) / static_cast<float>(n));
                loop.push_back(centres[corner] + radius * glm::vec2(std::cos(a), std::sin(a)));
            }
        }
        return loop;
    }

    void RoundedRect(const UiRect& r, float radius) {
        // A radius of 80 on a 100 by 40 rect becomes 20, which gives a pill. The size must not be
        // negative, because std::clamp needs its bounds in order.
        radius = std::clamp(radius, 0.0f, std::min(r.size.x, r.size.y) * 0.5f);
        if (radius * PixelsPerUnit() < 0.5f) {
            const glm::vec2 lo = r.min, hi = r.Max();
            Quad(lo, {lo.x, hi.y}, hi, {hi.x, lo.y});
            return;
        }
        Fan(r.Center(), RoundedOutline(r, radius));
    }

private:
    // Unit normal to the right of travel from a to b. Coinciding points give a zero vector rather
    // than a division by zero; RoundedOutline can produce them when the radius is half a side and
    // two arcs meet.
    static glm::vec2 EdgeNormal(glm::vec2 a, glm::vec2 b) {
        const glm::vec2 d = b - a;
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        return len > 1e-9f ? glm::vec2(d.y, -d.x) / len : glm::vec2(0.0f);
    }

    UiPainter& painter_;
    UiRect rect_;
    glm::vec4 uvRect_;
    glm::vec4 color_;
    float fringe_;
};

// Icons are drawn on a square of side 2 centred on the origin (y up), scaled into the element.
class IconBuilder {
public:
    // Half the shorter side is the unit, so icons keep their proportions and stay centred: in a
    // 200 by 100 element one unit is 50, and P(0.5, 0) lies 25 to the right of the centre.
    IconBuilder(ShapeBuilder& shapes, const UiRect& rect)
        : s_(shapes), centre_(rect.Center()), half_(std::min(rect.size.x, rect.size.y) * 0.5f) {}

    glm::vec2 P(float x, float y) const { return centre_ + glm::vec2(x, y) * half_; }
    float L(float length) const { return length * half_; }

    void Poly(std::initializer_list<glm::vec2> unit) {
        PointLoop loop;
        for (glm::vec2 u : unit) {
            loop.push_back(P(u.x, u.y));
        }
        s_.Convex(std::move(loop));
    }
    void Box(float x0, float y0, float x1, float y1) {
        Poly({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
    }
    void Rounded(float x0, float y0, float x1, float y1, float radius) {
        s_.RoundedRect({P(x0, y0), P(x1, y1) - P(x0, y0)}, L(radius));
    }
    void Disk(float x, float y, float r) { s_.Disk(P(x, y), glm::vec2(L(r))); }
    // Takes the inner radius first, while the ShapeBuilder's Ring wants the outer one first; hence
    // the swap.
    void Ring(float x, float y, float r0, float r1) {
        s_.Ring(P(x, y), glm::vec2(L(r1)), glm::vec2(L(r0)));
    }
    void Arc(float x, float y, float r0, float r1, float from, float to) {
        s_.Arc(P(x, y), L(r0), L(r1), from, to);
    }
    void Line(float x0, float y0, float x1, float y1, float thickness) {
        s_.Segment(P(x0, y0), P(x1, y1), L(thickness));
    }
    // Tips and notches alternate every 180 / points degrees from a tip at the top: 5 points make
    // 10 corners 36 degrees apart. The loop is concave, but the centre sees all of it, as Fan
    // requires.
    void Star(float outer, float inner, int points) {
        PointLoop loop;
        for (int i = 0; i < points * 2; ++i) {
            const float r = i % 2 == 0 ? outer : inner;
            const glm::vec2 d = Clock(180.0f * static_cast<float>(i) / static_cast<float>(points));
            loop.push_back(P(d.x * r, d.y * r));
        }
        s_.Fan(centre_, std::move(loop));
    }

    void Draw(IconKind icon) {
        switch (icon) {
            case IconKind::Play:
                Poly({{-0.55f, -0.8f}, {-0.55f, 0.8f}, {0.85f, 0.0f}});
                break;
            case IconKind::Pause:
                Rounded(-0.62f, -0.8f, -0.18f, 0.8f, 0.08f);
                Rounded(0.18f, -0.8f, 0.62f, 0.8f, 0.08f);
                break;
            case IconKind::Gear:
                Ring(0.0f, 0.0f, 0.3f, 0.68f);
                for (int i = 0; i < 8; ++i) {
                    // Each tooth starts at 0.6, inside the ring's outer radius of 0.68, so no gap
                    // opens along the curved rim, and tapers from 0.38 wide to 0.26.
                    const glm::vec2 d = Clock(45.0f * static_cast<float>(i));
                    const glm::vec2 side{d.y, -d.x};
                    const glm::vec2 a = d * 0.6f - side * 0.19f, b = d * 0.95f - side * 0.13f;
                    const glm::vec2 c = d * 0.95f + side * 0.13f, e = d * 0.6f + side * 0.19f;
                    Poly({a, b, c, e});
                }
                break;
            case IconKind::SpeakerOn:
                Speaker();
                Arc(-0.05f, 0.0f, 0.3f, 0.44f, 45.0f, 135.0f);
                Arc(-0.05f, 0.0f, 0.6f, 0.74f, 40.0f, 140.0f);
                break;
            case IconKind::SpeakerOff:
                Speaker();
                Line(0.3f, -0.35f, 0.9f, 0.35f, 0.16f);
                Line(0.3f, 0.35f, 0.9f, -0.35f, 0.16f);
                break;
            case IconKind::MusicOn:
                Note();
                break;
            case IconKind::MusicOff:
                Note();
                Line(-0.85f, 0.85f, 0.85f, -0.85f, 0.16f);
                break;
            case IconKind::Share:
                Line(0.5f, 0.55f, -0.5f, 0.0f, 0.12f);
                Line(0.5f, -0.55f, -0.5f, 0.0f, 0.12f);
                Disk(0.5f, 0.55f, 0.24f);
                Disk(-0.5f, 0.0f, 0.24f);
                Disk(0.5f, -0.55f, 0.24f);
                break;
            case IconKind::Star:
                Star(0.95f, 0.4f, 5);
                break;
            case IconKind::Coin:
                Ring(0.0f, 0.0f, 0.78f, 0.95f);
                Disk(0.0f, 0.0f, 0.64f);
                break;
            case IconKind::Lock:
                Rounded(-0.62f, -0.9f, 0.62f, 0.12f, 0.12f);
                Arc(0.0f, 0.12f, 0.3f, 0.46f, -90.0f, 90.0f);
                Box(-0.46f, 0.05f, -0.3f, 0.14f);
                Box(0.3f, 0.05f, 0.46f, 0.14f);
                break;
            case IconKind::Arrow:
                Box(-0.85f, -0.18f, 0.15f, 0.18f);
                Poly({{0.1f, -0.6f}, {0.1f, 0.6f}, {0.9f, 0.0f}});
                break;
            case IconKind::Close:
                Line(-0.7f, -0.7f, 0.7f, 0.7f, 0.26f);
                Line(-0.7f, 0.7f, 0.7f, -0.7f, 0.26f);
                break;
            case IconKind::Trophy: {
                PointLoop bowl{{0.6f, 0.85f}, {-0.6f, 0.85f}};
                // After the rim, which runs right to left, the lower half circle goes from the
                // left through the bottom to the right. That closes a convex loop of 15 points,
                // still in icon units.
                for (int i = 0; i <= 12; ++i) {
                    const glm::vec2 d = Clock(270.0f - 180.0f * static_cast<float>(i) / 12.0f);
                    bowl.push_back({d.x * 0.6f, 0.3f + d.y * 0.6f});
                }
                PointLoop loop;
                for (glm::vec2 u : bowl) {
                    loop.push_back(P(u.x, u.y));
                }
                s_.Convex(std::move(loop));
                Arc(-0.6f, 0.5f, 0.16f, 0.28f, 180.0f, 360.0f);
                Arc(0.6f, 0.5f, 0.16f, 0.28f, 0.0f, 180.0f);
                Box(-0.1f, -0.5f, 0.1f, -0.2f);
                Rounded(-0.45f, -0.85f, 0.45f, -0.5f, 0.06f);
                break;
            }
            case IconKind::Gift:
                Box(-0.8f, -0.9f, -0.12f, 0.22f);
                Box(0.12f, -0.9f, 0.8f, 0.22f);
                Box(-0.9f, 0.3f, -0.12f, 0.6f);
                Box(0.12f, 0.3f, 0.9f, 0.6f);
                Ring(-0.3f, 0.78f, 0.1f, 0.22f);
                Ring(0.3f, 0.78f, 0.1f, 0.22f);
                break;
            case IconKind::Warning: {
                const PointLoop outer{P(-0.95f, -0.8f), P(0.95f, -0.8f), P(0.0f, 0.9f)};
                const PointLoop inner{P(-0.66f, -0.62f), P(0.66f, -0.62f), P(0.0f, 0.52f)};
                s_.Band(outer, inner, true);
                s_.Fringe(outer);
                // The inner triangle lists its corners in the outer one's order for Band, and
                // backwards here so that its fringe fades into the opening.
                s_.Fringe({inner[2], inner[1], inner[0]});
                Box(-0.08f, -0.2f, 0.08f, 0.3f);
                Disk(0.0f, -0.38f, 0.09f);
                break;
            }
            case IconKind::Check:
                Line(-0.72f, 0.02f, -0.22f, -0.5f, 0.26f);
                Line(-0.22f, -0.5f, 0.75f, 0.58f, 0.26f);
                // Strokes end square, so a disk of half their thickness (0.26 / 2) rounds the
                // joint.
                Disk(-0.22f, -0.5f, 0.13f);
                break;
            case IconKind::Home:
                Poly({{-0.95f, 0.05f}, {0.0f, 0.9f}, {0.95f, 0.05f}});
                Box(-0.65f, -0.85f, -0.18f, 0.06f);
                Box(0.18f, -0.85f, 0.65f, 0.06f);
                Box(-0.18f, -0.25f, 0.18f, 0.06f);
                break;
            case IconKind::Replay:
                // Leaves a gap of 55 degrees near the top; the arrowhead sits at the arc's end,
                // centred on 0.62, midway between both radii, and points on clockwise.
                Arc(0.0f, 0.0f, 0.5f, 0.74f, 40.0f, 345.0f);
                Poly({{-0.12f, 0.98f}, {-0.12f, 0.26f}, {0.3f, 0.62f}});
                break;
            case IconKind::Video:
                Rounded(-0.9f, -0.55f, 0.35f, 0.55f, 0.12f);
                Poly({{0.3f, 0.0f}, {0.9f, 0.5f}, {0.9f, -0.5f}});
                break;
            case IconKind::Person: {
                Disk(0.0f, 0.45f, 0.36f);
                PointLoop body;
                for (int i = 0; i <= 16; ++i) {
                    const glm::vec2 d = Clock(-90.0f + 180.0f * static_cast<float>(i) / 16.0f);
                    body.push_back(P(d.x * 0.8f, -0.92f + d.y * 0.8f));
                }
                s_.Convex(std::move(body));
                break;
            }
        }
    }

private:
    void Speaker() {
        Box(-0.9f, -0.3f, -0.5f, 0.3f);
        Poly({{-0.5f, -0.3f}, {-0.5f, 0.3f}, {0.05f, 0.75f}, {0.05f, -0.75f}});
    }
    void Note() {
        s_.Disk(P(-0.42f, -0.58f), {L(0.28f), L(0.22f)});
        s_.Disk(P(0.5f, -0.42f), {L(0.28f), L(0.22f)});
        Box(-0.22f, -0.58f, -0.1f, 0.7f);
        Box(0.7f, -0.42f, 0.82f, 0.86f);
        Poly({{-0.22f, 0.5f}, {-0.22f, 0.8f}, {0.82f, 0.96f}, {0.82f, 0.66f}});
    }

    ShapeBuilder& s_;
    glm::vec2 centre_;
    float half_;
};

// The parts of the element a fill keeps, as convex regions in the element's own units.
int FillRegions(const Image& image, const UiRect& rect, UiClipRegion (&regions)[2]) {
    const float f = image.FillAmount();
    if (image.fillMethod == FillMethod::None || f >= 1.0f) {
        return 0;
    }
    if (image.fillMethod == FillMethod::Horizontal) {
        UiClipRegion& r = regions[0];
        r.count = 1;
        // With x from 10 to 110 and a fill of 0.25, filling from the right keeps x >= 85 and
        // filling from the left keeps x <= 35.
        if (image.fillFromRight) {
            r.planes[0] = {{1.0f, 0.0f}, -(rect.Max().x - f * rect.size.x)};
        } else {
            r.planes[0] = {{-1.0f, 0.0f}, rect.min.x + f * rect.size.x};
        }
        return 1;
    }
    // Radial: the swept angle, in at most two sectors of up to 180 degrees (each is convex).
    const float sweep = f * 360.0f;
    // Counter-clockwise fills end at the top instead of starting there: a quarter sweeps 270 to
    // 360 degrees, the top-left part.
    const float start = image.fillClockwise ? 0.0f : 360.0f - sweep;
    const glm::vec2 c = rect.Center();
    auto sector = [&c](float from, float to, UiClipRegion& r) {
        const glm::vec2 d0 = Clock(from), d1 = Clock(to);
        // Both normals point into the sector: from 0 to 90 degrees they are (1, 0) and (0, 1),
        // which keeps the top-right quarter. The offsets put both lines through the centre.
        const glm::vec2 n0{d0.y, -d0.x}, n1{-d1.y, d1.x};
        r.count = 2;
        r.planes[0] = {n0, -(n0.x * c.x + n0.y * c.y)};
        r.planes[1] = {n1, -(n1.x * c.x + n1.y * c.y)};
    };
    if (sweep <= 180.0f) {
        sector(start, start + sweep, regions[0]);
        return 1;
    }
    // Two half-planes cannot enclose more than 180 degrees, so a clockwise 0.75 fill is split into
    // 0 to 180 and 180 to 270; the painter draws the union.
    sector(start, start + 180.0f, regions[0]);
    sector(start + 180.0f, start + sweep, regions[1]);
    return 2;
}

}  // namespace

void Image::SetFillAmount(float amount) {
    // std::clamp would let NaN through, since comparisons with it are false, and the fill lines
    // would then hold NaN as well.
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

// A field that Populate reads but this leaves out would let Paint replay outdated triangles after
// a change. The texture counts by address: new pixels in the same texture need no new triangles.
void Image::AddToKey(UiKey& key) const {
    key.Add(shape).Add(icon).Add(cornerRadius).Add(ringThickness).Add(texture.get()).Add(uvRect);
    key.Add(fillMethod).Add(fillFromRight).Add(fillClockwise).Add(fillAmount_);
}

void Image::Populate(UiPainter& painter, const UiNode& node) {
    glm::vec4 c = DrawColor();
    c.a *= node.alpha;
    const UiRect& rect = node.frame.rect;
    if (c.a <= 0.0f || rect.size.x <= 0.0f || rect.size.y <= 0.0f) {
        return;
    }
    if (fillMethod != FillMethod::None && fillAmount_ <= 0.0f) {
        return;
    }
    painter.Begin(node.frame.toScreen, texture.get(), UiTextureMode::Rgba);
    UiClipRegion regions[2];
    // Begin clears the clip, so the regions can only go in after it. FillRegions writes the array
    // while the arguments are evaluated, before SetClip runs.
    painter.SetClip(regions, FillRegions(*this, rect, regions));
    ShapeBuilder shapes(painter, rect, uvRect, c);
    switch (shape) {
        case ImageShape::Rectangle: {
            const glm::vec2 lo = rect.min, hi = rect.Max();
            shapes.Quad(lo, {lo.x, hi.y}, hi, {hi.x, lo.y});
            break;
        }
        case ImageShape::RoundedRectangle:
            shapes.RoundedRect(rect, cornerRadius);
            break;
        case ImageShape::Circle:
            shapes.Disk(rect.Center(), rect.size * 0.5f);
            break;
        case ImageShape::Ring: {
            const glm::vec2 outer = rect.size * 0.5f;
            shapes.Ring(rect.Center(), outer, outer - glm::vec2(ringThickness));
            break;
        }
        case ImageShape::Icon: {
            IconBuilder icons(shapes, rect);
            icons.Draw(icon);
            break;
        }
    }
    // The painter holds a pointer to the local array, so it has to let go before this call
    // returns.
    painter.SetClip(nullptr, 0);
}

}  // namespace engine
