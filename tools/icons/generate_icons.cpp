// Draws the app's weather images (SVG), their animations (Lottie JSON) and a gallery sheet.
//
// Every picture is a stack of filled parts on a 128-unit canvas. The same parts give the
// still image and the animation, so both look alike. Still images open a thin transparent
// seam around parts that lie over others: the app draws some of them as one-colour
// templates, where a sun behind a cloud would otherwise melt into a single blob.
//
// Usage: kestrova-icons <repo root>   (writes Kestrova/Resources/{images,animations} and
// docs/icon-gallery.png)

#include <rlottie.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QSvgRenderer>
#include <QTransform>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Every part is drawn in this 128 × 128 space. The SVG viewBox and the Lottie width and height
// both use it.
constexpr double kCanvas = 128.0;

// ---------------------------------------------------------------------------------------
// Paints

struct Stop {
    // The position of the stop along the gradient, from 0 at the start to 1 at the end.
    double at;
    QColor color;
};

// When a paint is linear and fitVertical is set, resolvePaint ignores from and to and uses the top
// and bottom centres of the part's bounds. For a radial paint, the distance from `from` to `to` is
// the radius.
struct Paint {
    enum Kind { Linear, Radial } kind = Linear;
    bool fitVertical = true;  // linear, top to bottom of the part's bounds
    QPointF from, to;         // linear: start and end; radial: centre and a point on the rim
    std::vector<Stop> stops;
};

// Two stops at 0 and 1. from and to stay unset because fitVertical resolves them per part.
Paint vgrad(const char* top, const char* bottom) {
    Paint p;
    p.stops = {{0, QColor(top)}, {1, QColor(bottom)}};
    return p;
}

// The rim point is placed `radius` to the right of the centre, so the writers recover the radius
// as the distance between the two points. fitVertical is turned off so the given centre is kept.
Paint rgrad(QPointF centre, double radius, std::vector<Stop> stops) {
    Paint p;
    p.kind = Paint::Radial;
    p.fitVertical = false;
    p.from = centre;
    p.to = centre + QPointF(radius, 0);
    p.stops = std::move(stops);
    return p;
}

QColor rgba(const char* hex, double alpha) {
    QColor c(hex);
    c.setAlphaF(float(alpha));
    return c;
}

// ---------------------------------------------------------------------------------------
// Motion: keyframed channels in the layer's own time

struct Key {
    // t is in frames of the layer's own time, and v holds one value per dimension of the channel.
    // ease shapes the segment that starts at this key: smoothstep when the loop is sampled, and
    // Bezier handles in the Lottie output.
    double t;
    std::vector<double> v;
    bool ease = true;
};
using Channel = std::vector<Key>;

// An empty channel means that property stays fixed in the animation. shift is applied to every
// channel of the part when it is cut to one loop.
struct Motion {
    Channel offset;    // [dx, dy]
    Channel rotation;  // [degrees]
    Channel scale;     // [percent]
    Channel opacity;   // [0..100]
    double shift = 0;  // layer time shown at the first frame
};

// Enough local time for any shift below one period plus the whole loop.
double spanFor(int frames, double period) { return frames + period; }

// Smooth back-and-forth between a and b, one full swing every period.
Channel wave(std::vector<double> a, std::vector<double> b, double period, int frames) {
    // Keys are placed every half period and alternate a, b, a and so on, from t = 0 until the
    // first key at or past frames + period. For period 120 and 240 frames, that gives keys at 0,
    // 60, …, 360: seven keys, starting and ending on a.
    Channel c;
    const double end = spanFor(frames, period);
    for (int k = 0;; ++k) {
        double t = k * period / 2;
        c.push_back({t, (k % 2) ? b : a, true});
        if (t >= end) break;
    }
    return c;
}

// A repeating cycle through (phase, value) points, phases in [0, 1); linear between them
// and from the last point back to the first of the next cycle.
Channel cycle(const std::vector<std::pair<double, std::vector<double>>>& points, double period, int frames,
              bool ease = false) {
    // For cycle k, a key is placed at (k + phase) × period for each point, in order. Generation
    // returns as soon as a key reaches frames + period, even partway through a cycle. With phases
    // 0 and 0.98 and a period of 60, the value jumps back to the start within 1.2 frames.
    Channel c;
    const double end = spanFor(frames, period);
    for (int k = 0;; ++k) {
        for (const auto& [phase, value] : points) {
            double t = (k + phase) * period;
            c.push_back({t, value, ease});
            if (t >= end) return c;
        }
    }
}

// Steady turning: `degrees` every period, from 0 at the start.
Channel spin(double degrees, double period, int frames) {
    // Two linear keys: 0 at t = 0 and end / period × degrees at end = frames + period. For
    // spin(45, 240, 240), the channel goes from 0 to 90 degrees over 480 frames.
    const double end = spanFor(frames, period);
    return {{0, {0}, false}, {end, {end / period * degrees}, false}};
}

// ---------------------------------------------------------------------------------------
// Parts and icons

struct Part {
    // pivot is the centre for rotation and scale in the animation. gap only changes the still
    // image. opacity multiplies the whole part, including any animated opacity. animOnly parts are
    // left out of the SVG, and stillOnly parts are left out of the Lottie file.
    QPainterPath path;
    Paint paint;
    QPointF pivot;
    Motion motion;
    bool gap = false;  // opens a seam in the parts below it (still images)
    double opacity = 1.0;
    bool animOnly = false;
    bool stillOnly = false;
};

// name becomes the file name. frames = 0 is used for pictures written only as SVG; main gives
// Lottie files only to the weather icons and the two card pictures.
struct Icon {
    QString name;
    std::vector<Part> parts;  // bottom first
    int frames = 240;
};

QPainterPath circle(QPointF c, double r) {
    QPainterPath p;
    p.addEllipse(c, r, r);
    return p;
}

// The outline of the path drawn with a pen of `width`, returned as a fillable area. The winding
// rule and simplified() merge overlapping stroke pieces into one outline.
QPainterPath stroked(const QPainterPath& path, double width, Qt::PenCapStyle cap = Qt::RoundCap) {
    QPainterPathStroker s;
    s.setWidth(width);
    s.setCapStyle(cap);
    s.setJoinStyle(Qt::RoundJoin);
    QPainterPath out = s.createStroke(path);
    out.setFillRule(Qt::WindingFill);
    return out.simplified();
}

// A rounded bar from a to b; built from arcs so animations keep smooth curves.
QPainterPath capsule(QPointF a, QPointF b, double width) {
    // The rounded rectangle starts width / 2 before `a` and is width longer than the segment, so
    // the round ends reach width / 2 beyond a and b. The rotation is negated because QLineF::angle
    // counts counter-clockwise, while rotate turns clockwise on the y-down canvas.
    const QLineF line(a, b);
    QPainterPath p;
    p.addRoundedRect(QRectF(-width / 2, -width / 2, line.length() + width, width), width / 2, width / 2);
    QTransform t;
    t.translate(a.x(), a.y());
    t.rotate(-line.angle());
    return t.map(p);
}

// All paths are added under the winding rule and simplified into one outline, so overlaps do not
// cancel.
QPainterPath unite(const std::vector<QPainterPath>& paths) {
    QPainterPath all;
    all.setFillRule(Qt::WindingFill);
    for (const auto& p : paths) all.addPath(p);
    return all.simplified();
}

// Stroking at 2 × by reaches `by` beyond the outline on both sides, and the union fills the
// interior. The shape grows by `by` all round.
QPainterPath expanded(const QPainterPath& p, double by) { return unite({p, stroked(p, 2 * by)}); }

// Angles run from +x toward +y, which is clockwise on the y-down canvas: −90 is straight up.
QPointF polar(QPointF c, double r, double degrees) {
    const double a = degrees * M_PI / 180.0;
    return c + QPointF(r * std::cos(a), r * std::sin(a));
}

// The y difference is negated to give the counter-clockwise, y-up angle that QPainterPath::arcTo
// expects.
double qtAngle(QPointF centre, QPointF p) {
    return std::atan2(-(p.y() - centre.y()), p.x() - centre.x()) * 180.0 / M_PI;
}

// Arc of the circle (c, r) from one point of it to another, the way that passes `via`.
void arcAlong(QPainterPath& path, QPointF c, double r, QPointF from, QPointF to, QPointF via) {
    // Wraps any angle into [0, 360).
    auto norm = [](double a) {
        a = std::fmod(a, 360.0);
        return a < 0 ? a + 360.0 : a;
    };
    const double a = qtAngle(c, from);
    const double sweep = norm(qtAngle(c, to) - a);
    const double v = norm(qtAngle(c, via) - a);
    // sweep is the counter-clockwise turn from `from` to `to`. If `via` lies within it, that turn
    // is used; otherwise the arc goes the other way with sweep − 360. For a = 0 and `to` at 90: a
    // `via` at 45 gives +90, and a `via` at 180 gives −270.
    path.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), a, v <= sweep ? sweep : sweep - 360.0);
}

// The two crossing points of two overlapping circles, the upper one (smaller y) first.
std::pair<QPointF, QPointF> crossings(QPointF c1, double r1, QPointF c2, double r2) {
    const QPointF d = c2 - c1;
    const double dist = std::hypot(d.x(), d.y());
    // along is the distance from c1 to the midpoint of the common chord, measured along the line
    // of centres. h is half the chord, and the max with 0 keeps circles that only touch at h = 0.
    const double along = (dist * dist + r1 * r1 - r2 * r2) / (2 * dist);
    const double h = std::sqrt(std::max(0.0, r1 * r1 - along * along));
    const QPointF m = c1 + d * (along / dist);
    const QPointF n(-d.y() / dist * h, d.x() / dist * h);
    QPointF p = m + n, q = m - n;
    if (q.y() < p.y()) std::swap(p, q);
    return {p, q};
}

// A cloud `width` wide standing on `bottom`: three overlapping puffs over a flat base.
QPainterPath cloudShape(double x, double bottom, double width) {
    // Puffs are laid out in an 80-unit design and scaled by s = width / 80. Design y 54 maps to
    // `bottom`. At width 80, the first puff (centre 38, r 16) and the last puff (centre 39, r 15)
    // both touch `bottom` exactly.
    struct Puff {
        QPointF c;
        double r;
    };
    const double s = width / 80.0;
    auto at = [&](double ux, double uy) { return QPointF(x + ux * s, bottom - (54 - uy) * s); };
    const std::vector<Puff> puffs = {{at(17, 38), 16 * s}, {at(41, 27), 23 * s}, {at(63, 39), 15 * s}};
    QPainterPath p;
    // The outline starts at the lowest point of the first puff. It goes round that puff's left
    // side to where it meets the middle puff, then over the middle puff's top to the next
    // crossing, then round the last puff's right side to its lowest point. closeSubpath closes it
    // with the flat base.
    p.moveTo(puffs.front().c + QPointF(0, puffs.front().r));
    QPointF entry = p.currentPosition();
    for (size_t i = 0; i < puffs.size(); ++i) {
        const auto& pf = puffs[i];
        const bool last = i + 1 == puffs.size();
        const QPointF exit =
            last ? pf.c + QPointF(0, pf.r) : crossings(pf.c, pf.r, puffs[i + 1].c, puffs[i + 1].r).first;
        const QPointF via = i == 0 ? pf.c - QPointF(pf.r, 0)
                            : last ? pf.c + QPointF(pf.r, 0)
                                   : pf.c - QPointF(0, pf.r);
        arcAlong(p, pf.c, pf.r, entry, exit, via);
        entry = exit;
    }
    p.closeSubpath();
    return p;
}

// `count` capsules run from radius `from` to radius `to`, evenly spaced from angle `start`.
QPainterPath sunRays(QPointF c, double from, double to, double width, int count, double start = 0) {
    std::vector<QPainterPath> rays;
    for (int i = 0; i < count; ++i) {
        const double a = start + i * 360.0 / count;
        rays.push_back(capsule(polar(c, from, a), polar(c, to, a), width));
    }
    QPainterPath all;
    all.setFillRule(Qt::WindingFill);
    for (const auto& r : rays) all.addPath(r);  // apart from each other: no union needed
    return all;
}

// A crescent: the circle (c, r) less a slightly smaller circle shifted up and to the right.
QPainterPath crescent(QPointF c, double r) {
    // The cut circle has 0.82 r and is offset by (0.52 r, −0.38 r). `away` is the point of the big
    // circle opposite that offset, and `inside` is the point of the small circle facing c.
    const QPointF c2 = c + QPointF(0.52 * r, -0.38 * r);
    const double r2 = 0.82 * r;
    auto [p1, p2] = crossings(c, r, c2, r2);
    const QPointF away = c - (c2 - c) / std::hypot((c2 - c).x(), (c2 - c).y()) * r;
    const QPointF inside = c2 - (c2 - c) / std::hypot((c2 - c).x(), (c2 - c).y()) * r2;
    QPainterPath p;
    p.moveTo(p1);
    // The outer arc takes the side of the big circle away from the cut. The inner arc returns
    // along the side of the small circle that lies within the big one, which leaves the crescent.
    arcAlong(p, c, r, p1, p2, away);
    arcAlong(p, c2, r2, p2, p1, inside);
    p.closeSubpath();
    return p;
}

// Four tips at distance r from c, joined by curves whose control points stay within k = 0.18 r of
// the centre, so the sides pinch inward.
QPainterPath sparkle(QPointF c, double r) {
    QPainterPath p;
    const double k = 0.18 * r;
    p.moveTo(c.x(), c.y() - r);
    p.cubicTo(c.x() + k * 0.3, c.y() - k, c.x() + k, c.y() - k * 0.3, c.x() + r, c.y());
    p.cubicTo(c.x() + k, c.y() + k * 0.3, c.x() + k * 0.3, c.y() + k, c.x(), c.y() + r);
    p.cubicTo(c.x() - k * 0.3, c.y() + k, c.x() - k, c.y() + k * 0.3, c.x() - r, c.y());
    p.cubicTo(c.x() - k, c.y() - k * 0.3, c.x() - k * 0.3, c.y() - k, c.x(), c.y() - r);
    p.closeSubpath();
    return p;
}

// Teardrop whose round part is the circle (c, r) and whose tip lies `tip` radii above c.
QPainterPath dropShape(QPointF c, double r, double tip = 1.9) {
    // A tangent from the tip touches the circle at beta = acos(1 / tip) from the vertical; for tip
    // = 1.9 that is about 58°. The arc runs clockwise from the right tangent point to the left
    // one, over 360 − 2 × beta. The straight sides come from moveTo and closeSubpath. The thin
    // stroke rounds the tip and grows the drop by 0.06 r.
    const double beta = std::acos(1.0 / tip) * 180.0 / M_PI;
    QPainterPath p;
    p.moveTo(c.x(), c.y() - tip * r);
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    p.arcTo(box, 90 - beta, -(360 - 2 * beta));
    p.closeSubpath();
    return unite({p, stroked(p, r * 0.12)});
}

// Six arms from straight up, every 60°. Each arm carries a V whose point lies on the arm at 0.56 r
// and whose ends reach 0.32 r back at ±140° from the arm. The open lines become a solid shape only
// through the stroke.
QPainterPath snowflake(QPointF c, double r, double width) {
    QPainterPath lines;
    for (int i = 0; i < 6; ++i) {
        const double a = -90 + i * 60;
        lines.moveTo(c);
        lines.lineTo(polar(c, r, a));
        const QPointF b = polar(c, r * 0.56, a);
        lines.moveTo(polar(b, r * 0.32, a + 140));
        lines.lineTo(b);
        lines.lineTo(polar(b, r * 0.32, a - 140));
    }
    return stroked(lines, width);
}

// Seven points in a 29 × 58 design box, scaled and placed at topLeft. The union with a stroke
// rounds the corners and thickens the outline by 1.6 × scale on each side.
QPainterPath boltShape(QPointF topLeft, double scale) {
    const std::vector<QPointF> pts = {{9, 0}, {27, 0}, {18, 21}, {29, 21}, {5, 58}, {11, 32}, {0, 32}};
    QPainterPath p;
    p.moveTo(topLeft + pts[0] * scale);
    for (size_t i = 1; i < pts.size(); ++i) p.lineTo(topLeft + pts[i] * scale);
    p.closeSubpath();
    return unite({p, stroked(p, 3.2 * scale)});
}

QPainterPath rainStreak(QPointF top, double length, double width) {
    return capsule(top, top + QPointF(-0.32 * length, length), width);
}

// ---------------------------------------------------------------------------------------
// Palette

namespace pal {
// The bright centre is moved up and left of the disc. The 1.35 r radius carries the last stop past
// the rim.
Paint sunCore(QPointF c, double r) {
    return rgrad(c + QPointF(-0.3 * r, -0.35 * r), 1.35 * r,
                 {{0, QColor("#FFF6C4")}, {0.45, QColor("#FFD84E")}, {1, QColor("#FFA21E")}});
}
Paint rays() { return vgrad("#FFD75C", "#FFA52A"); }
// Parts that turn take paints that look the same at every angle of their turn.
Paint turningRays(QPointF c, double r) {
    return rgrad(c, r, {{0.6, QColor("#FFE070")}, {1, QColor("#FFA22A")}});
}
Paint moon() { return vgrad("#FFF9E3", "#F0CE7C"); }
Paint star() { return vgrad("#FFF6D2", "#FFE08A"); }
Paint cloud(bool night) { return night ? vgrad("#E6EBF8", "#A6B2CF") : vgrad("#FFFFFF", "#D3DFEE"); }
Paint cloudBack(bool night) { return night ? vgrad("#A9B3CE", "#6C789A") : vgrad("#CAD6E6", "#8EA2BD"); }
Paint cloudRain(bool night) { return night ? vgrad("#CED5E8", "#8692B2") : vgrad("#F2F6FB", "#AEBDD1"); }
Paint cloudStorm(bool night) { return night ? vgrad("#B3BCD4", "#6A7797") : vgrad("#D4DCE8", "#8596AE"); }
Paint rain() { return vgrad("#92DDFF", "#3794F0"); }
Paint bolt() { return vgrad("#FFEA80", "#FF9F1C"); }
Paint snow() { return vgrad("#FFFFFF", "#CBE7FF"); }
Paint mist() { return vgrad("#F1F5FA", "#BCCADB"); }
Paint light() { return vgrad("#F6F9FD", "#C6D4E5"); }
Paint water() { return vgrad("#93DCFF", "#2E86E8"); }
}  // namespace pal

// The pivot defaults to the centre of the path's bounds. Builders that turn or scale about another
// point set it afterwards.
Part part(QPainterPath path, Paint paint, bool gap = false) {
    Part p;
    p.path = std::move(path);
    p.paint = std::move(paint);
    p.pivot = p.path.boundingRect().center();
    p.gap = gap;
    return p;
}

// ---------------------------------------------------------------------------------------
// Weather pictures. Each builder gives the parts for one icon code, bottom first.

void addSun(std::vector<Part>& parts, QPointF c, double r, int frames, bool glow = true) {
    // The glow is animation only, so the still image is just the rays and the core. It pulses
    // between opacity 55 and 100 and scale 92 and 104 on a 120-frame swing.
    if (glow) {
        Part g = part(circle(c, r * 2.1),
                      rgrad(c, r * 2.1, {{0, rgba("#FFC83D", 0.42)}, {1, rgba("#FFC83D", 0)}}));
        g.animOnly = true;
        g.pivot = c;
        g.motion.opacity = wave({55}, {100}, 120, frames);
        g.motion.scale = wave({92, 92}, {104, 104}, 120, frames);
        parts.push_back(g);
    }
    // Eight rays are 45° apart, and spin(45, 240, frames) turns them exactly 45° in a 240-frame
    // loop. Each loop therefore ends looking just as it began.
    Part rays = part(sunRays(c, r * 1.42, r * 1.9, r * 0.34, 8), pal::turningRays(c, r * 1.9));
    rays.pivot = c;
    rays.motion.rotation = spin(45, 240, frames);
    parts.push_back(rays);
    Part core = part(circle(c, r), pal::sunCore(c, r));
    core.pivot = c;
    core.motion.scale = wave({100, 100}, {105, 105}, 120, frames);
    parts.push_back(core);
}

void addMoon(std::vector<Part>& parts, QPointF c, double r, int frames) {
    // The moon rocks ±5° about the circle's centre c, not about the centre of the crescent's
    // bounds.
    Part m = part(crescent(c, r), pal::moon());
    m.pivot = c;
    m.motion.rotation = wave({-5}, {5}, 240, frames);
    parts.push_back(m);
}

// `shift` starts each star at a different point of its twinkle, so stars on the same icon do not
// pulse together.
void addStar(std::vector<Part>& parts, QPointF c, double r, int frames, double shift) {
    Part s = part(sparkle(c, r), pal::star());
    s.pivot = c;
    s.motion.scale = wave({100, 100}, {45, 45}, 120, frames);
    s.motion.opacity = wave({100}, {35}, 120, frames);
    s.motion.shift = shift;
    parts.push_back(s);
}

// The part sways horizontally between 0 and dx, with one full swing per period.
void drift(Part& p, double dx, double period, int frames, double shift = 0) {
    p.motion.offset = wave({0, 0}, {dx, 0}, period, frames);
    p.motion.shift = shift;
}

// Falling streaks or drops: the still image keeps them where they are drawn; the animation
// lets each fall a short way and fade, staggered.
void addFalling(std::vector<Part>& parts, const std::vector<QPainterPath>& shapes, const Paint& paint,
                int frames, double fall, double period, bool turn = false) {
    // Each shape becomes its own part. It moves in a straight line from (−dx / 2, −fall / 2) to
    // (dx / 2, fall / 2) over 98 % of the period. For fall 8, dx is −2.56, so the shape goes from
    // (1.28, −4) to (−1.28, 4).
    for (size_t i = 0; i < shapes.size(); ++i) {
        Part d = part(shapes[i], paint, false);
        const double dx = -0.32 * fall;
        d.motion.offset =
            cycle({{0, {-dx * 0.5, -fall * 0.5}}, {0.98, {dx * 0.5, fall * 0.5}}}, period, frames);
        // The shape fades in by 22 % of the period and is fully gone by 96 %. The jump back to the
        // start at 98 % therefore happens while it is invisible.
        d.motion.opacity = cycle({{0, {0}}, {0.22, {100}}, {0.7, {100}}, {0.96, {0}}}, period, frames);
        if (turn) d.motion.rotation = spin(60, period, frames);
        const size_t n = shapes.size();
        // Each shape is shifted by (i × (n − 1)) mod n periods over n. For n = 4 and period 60,
        // that gives 0, 45, 30 and 15, so neighbours are out of step. For n = 1 the shift is
        // always 0.
        d.motion.shift = period * double((i * (n - 1)) % n) / double(n);  // spread over the cycle
        parts.push_back(d);
    }
}

Icon clear(bool night) {
    Icon ic{night ? "01n" : "01d", {}, 240};
    if (!night) {
        addSun(ic.parts, {64, 64}, 25, ic.frames);
    } else {
        addMoon(ic.parts, {58, 68}, 36, ic.frames);
        addStar(ic.parts, {96, 34}, 10, ic.frames, 0);
        addStar(ic.parts, {104, 66}, 6, ic.frames, 60);
        addStar(ic.parts, {78, 18}, 5, ic.frames, 30);
    }
    return ic;
}

Icon fewClouds(bool night) {
    Icon ic{night ? "02n" : "02d", {}, 240};
    if (!night) {
        addSun(ic.parts, {46, 46}, 18, ic.frames);
    } else {
        addMoon(ic.parts, {46, 46}, 26, ic.frames);
        addStar(ic.parts, {100, 26}, 7, ic.frames, 40);
    }
    // gap is set, so in the still image the cloud cuts a seam into the sun or moon it overlaps.
    Part c = part(cloudShape(36, 104, 78), pal::cloud(night), true);
    drift(c, -4, 240, ic.frames);
    ic.parts.push_back(c);
    return ic;
}

Icon scattered(bool night) {
    Icon ic{night ? "03n" : "03d", {}, 240};
    if (night) {
        addStar(ic.parts, {24, 34}, 9, ic.frames, 0);
        addStar(ic.parts, {106, 30}, 7, ic.frames, 70);
    }
    Part c = part(cloudShape(20, 96, 88), pal::cloud(night), true);
    drift(c, 4, 240, ic.frames);
    ic.parts.push_back(c);
    return ic;
}

Icon broken(bool night) {
    Icon ic{night ? "04n" : "04d", {}, 240};
    if (night) addStar(ic.parts, {26, 34}, 9, ic.frames, 20);
    // Only the front cloud opens a seam, cutting the back cloud and any star below. The two clouds
    // drift in opposite directions.
    Part back = part(cloudShape(52, 70, 62), pal::cloudBack(night));
    drift(back, 4, 240, ic.frames);
    ic.parts.push_back(back);
    Part front = part(cloudShape(14, 104, 84), pal::cloud(night), true);
    drift(front, -4, 240, ic.frames);
    ic.parts.push_back(front);
    return ic;
}

std::vector<QPainterPath> streaks(const std::vector<QPointF>& tops, double length, double width) {
    std::vector<QPainterPath> out;
    for (auto t : tops) out.push_back(rainStreak(t, length, width));
    return out;
}

Icon shower(bool night) {
    Icon ic{night ? "09n" : "09d", {}, 240};
    // The streaks are pushed before the cloud, so they sit below it and appear from under its
    // base.
    addFalling(ic.parts, streaks({{42, 84}, {60, 92}, {78, 84}, {96, 92}}, 18, 6.5), pal::rain(), ic.frames,
               8, 60);
    Part c = part(cloudShape(18, 80, 92), pal::cloudRain(night), true);
    drift(c, 3, 240, ic.frames);
    ic.parts.push_back(c);
    return ic;
}

Icon rainy(bool night) {
    Icon ic{night ? "10n" : "10d", {}, 240};
    if (!night)
        addSun(ic.parts, {40, 36}, 15, ic.frames);
    else
        addMoon(ic.parts, {40, 36}, 21, ic.frames);
    addFalling(ic.parts, streaks({{56, 92}, {74, 98}, {92, 92}}, 18, 6.5), pal::rain(), ic.frames, 8, 60);
    Part c = part(cloudShape(28, 88, 84), pal::cloudRain(night), true);
    drift(c, -3, 240, ic.frames);
    ic.parts.push_back(c);
    return ic;
}

Icon storm(bool night) {
    Icon ic{night ? "11n" : "11d", {}, 240};
    addFalling(ic.parts, streaks({{36, 88}, {94, 88}}, 16, 6), pal::rain(), ic.frames, 8, 60);
    // The flash glows around the cloud while the bolt flickers.
    Part flash =
        part(circle({64, 56}, 58),
             rgrad({64, 56}, 58,
                   {{0, rgba("#FFF4C2", 0.6)}, {0.5, rgba("#FFF4C2", 0.28)}, {1, rgba("#FFF4C2", 0)}}));
    // The flash is animation only. It uses the same 240-frame period as the bolt, and its peaks at
    // 0.37, 0.43 and 0.83 line up with the bolt's dips.
    flash.animOnly = true;
    flash.motion.opacity = cycle({{0, {0}},
                                  {0.34, {0}},
                                  {0.37, {100}},
                                  {0.40, {10}},
                                  {0.43, {80}},
                                  {0.50, {0}},
                                  {0.80, {0}},
                                  {0.83, {70}},
                                  {0.88, {0}}},
                                 240, ic.frames);
    ic.parts.push_back(flash);
    // The cloud opens no seam, so the rain streaks below it stay whole in the still image. The
    // bolt above it does open one, cutting the cloud where they overlap.
    Part c = part(cloudShape(18, 80, 92), pal::cloudStorm(night), false);
    drift(c, 3, 240, ic.frames);
    ic.parts.push_back(c);
    Part b = part(boltShape({52, 58}, 1.05), pal::bolt(), true);
    b.motion.opacity = cycle({{0, {100}},
                              {0.34, {100}},
                              {0.37, {15}},
                              {0.40, {100}},
                              {0.43, {30}},
                              {0.47, {100}},
                              {0.80, {100}},
                              {0.83, {40}},
                              {0.86, {100}}},
                             240, ic.frames);
    ic.parts.push_back(b);
    return ic;
}

Icon snowy(bool night) {
    Icon ic{night ? "13n" : "13d", {}, 240};
    std::vector<QPainterPath> flakes = {snowflake({36, 98}, 9.5, 4), snowflake({64, 106}, 9.5, 4),
                                        snowflake({92, 98}, 9.5, 4)};
    // addFalling pushes the flakes last, so the final flakes.size() parts are the flakes, with
    // turn set so they spin 60° per period.
    addFalling(ic.parts, flakes, pal::snow(), ic.frames, 10, 120, true);
    for (size_t i = ic.parts.size() - flakes.size(); i < ic.parts.size(); ++i) {
        const QPointF c = ic.parts[i].pivot;
        // The paint is replaced with a radial gradient centred on the flake's pivot with the flake
        // radius 9.5, so the shading stays the same while the flake turns.
        ic.parts[i].paint = rgrad(c, 9.5, {{0, QColor("#FFFFFF")}, {1, QColor("#CBE7FF")}});
    }
    for (size_t i = ic.parts.size() - flakes.size(); i < ic.parts.size(); ++i) {
        auto& m = ic.parts[i].motion;
        const double f = 10;
        // The fall is replaced with a sideways wobble: x goes −3, 3, −3 while y goes from −5
        // through 0 to 5 across the 120-frame period.
        m.offset = cycle({{0, {-3, -f * 0.5}}, {0.5, {3, 0}}, {0.98, {-3, f * 0.5}}}, 120, ic.frames);
    }
    Part c = part(cloudShape(18, 80, 92), pal::cloud(night), true);
    drift(c, 3, 240, ic.frames);
    ic.parts.push_back(c);
    return ic;
}

Icon mist(bool night) {
    Icon ic{night ? "50n" : "50d", {}, 240};
    // This sun has no glow.
    if (!night)
        addSun(ic.parts, {84, 40}, 15, ic.frames, false);
    else
        addMoon(ic.parts, {84, 40}, 20, ic.frames);
    const std::vector<std::pair<double, double>> spans = {{24, 90}, {36, 106}, {20, 96}, {40, 100}};
    for (size_t i = 0; i < spans.size(); ++i) {
        // Bars sit at y = 52, 67, 82 and 97. Alternate bars get 0.82 opacity and the opposite
        // drift direction, and their shifts of 0, 30, 60 and 90 stagger the sway.
        const double y = 52 + 15 * double(i);
        Part bar = part(capsule({spans[i].first, y}, {spans[i].second, y}, 8), pal::mist(), true);
        bar.opacity = i % 2 ? 0.82 : 1.0;
        drift(bar, i % 2 ? -6 : 6, 240, ic.frames, 30.0 * double(i));
        ic.parts.push_back(bar);
    }
    return ic;
}

// ---------------------------------------------------------------------------------------
// Card pictures

Icon turbine() {
    // 120 frames at the 60 fps set in lottieFor make a 2-second loop.
    Icon ic{"mill2", {}, 120};
    // Draws one turbine with its hub at `hub`, scaled by `size`: a tapering tower below the hub,
    // three curved blades with a hub disc, and a small cap on top. The blade group rotates 120 ×
    // turns degrees per 120-frame loop, a whole multiple of the 120° between blades, so each loop
    // joins its start.
    auto one = [&](QPointF hub, double size, double alpha, double turns) {
        QPainterPath tower;
        tower.moveTo(hub + QPointF(-0.045 * size, 0.05 * size));
        tower.lineTo(hub + QPointF(0.045 * size, 0.05 * size));
        tower.lineTo(hub + QPointF(0.085 * size, 1.0 * size));
        tower.lineTo(hub + QPointF(-0.085 * size, 1.0 * size));
        tower.closeSubpath();
        Part t = part(unite({tower, stroked(tower, 0.03 * size)}), vgrad("#F4F8FC", "#AFC0D6"));
        t.opacity = alpha;
        ic.parts.push_back(t);
        std::vector<QPainterPath> blades;
        for (int i = 0; i < 3; ++i) {
            const double a = -90 + i * 120;
            QPainterPath b;
            const QPointF tip = polar(hub, 0.74 * size, a);
            const QPointF root1 = polar(hub, 0.08 * size, a - 40);
            const QPointF root2 = polar(hub, 0.08 * size, a + 40);
            const QPointF bulge = polar(hub, 0.3 * size, a + 9);
            b.moveTo(root1);
            b.quadTo(polar(hub, 0.3 * size, a - 6), tip);
            // The return curve's control point is pushed out from the bulge and sideways, so each
            // blade is wider on one side of its axis.
            b.quadTo(bulge + (bulge - hub) * 0.02 + (polar(hub, 1, a + 90) - hub) * 0.07 * size, root2);
            b.closeSubpath();
            blades.push_back(unite({b, stroked(b, 0.025 * size)}));
        }
        blades.push_back(circle(hub, 0.085 * size));
        Part bl =
            part(unite(blades), rgrad(hub, 0.74 * size, {{0, QColor("#FFFFFF")}, {1, QColor("#C9D7E8")}}));
        bl.pivot = hub;
        bl.opacity = alpha;
        bl.motion.rotation = spin(120 * turns, ic.frames, ic.frames);
        ic.parts.push_back(bl);
        Part cap = part(circle(hub, 0.045 * size), vgrad("#9FB3CC", "#7E93B0"));
        cap.pivot = hub;
        cap.opacity = alpha;
        ic.parts.push_back(cap);
    };
    // The smaller, fainter turbine is added first, so it is drawn behind. With turns = 2 it spins
    // twice as fast.
    one({92, 52}, 46, 0.7, 2);
    one({50, 38}, 72, 1.0, 1);
    Part ground = part(capsule({20, 111}, {112, 111}, 5), vgrad("#C6D4E5", "#9DB0C8"));
    ground.opacity = 0.8;
    ic.parts.push_back(ground);
    return ic;
}

// A shaft along +x with a two-stroke head at its end, thickened into one filled shape by stroking.
QPainterPath arrowShape(QPointF tail, double length, double width) {
    QPainterPath p;
    const QPointF head = tail + QPointF(length, 0);
    p.moveTo(tail);
    p.lineTo(head);
    p.moveTo(head + QPointF(-0.36 * length, -0.3 * length));
    p.lineTo(head);
    p.lineTo(head + QPointF(-0.36 * length, 0.3 * length));
    return stroked(p, width);
}

// Arrows point along +x: the card turns the whole view by the wind bearing.
Icon windArrows() {
    Icon ic{"arrows", {}, 120};
    const std::vector<std::pair<QPointF, double>> arrows = {{{30, 36}, 40}, {{40, 64}, 50}, {{30, 92}, 40}};
    for (size_t i = 0; i < arrows.size(); ++i) {
        Part a = part(arrowShape(arrows[i].first, arrows[i].second, 7), vgrad("#FFFFFF", "#BFE3FF"));
        // Each arrow slides from −12 to +12 over 60 frames and fades at both ends. The middle
        // arrow's shift of 0, against 30 for the others, puts it half a cycle out of step.
        a.motion.offset = cycle({{0, {-12, 0}}, {0.98, {12, 0}}}, 60, ic.frames);
        a.motion.opacity = cycle({{0, {0}}, {0.25, {100}}, {0.7, {100}}, {0.96, {0}}}, 60, ic.frames);
        a.motion.shift = i == 1 ? 0 : 30;
        ic.parts.push_back(a);
    }
    return ic;
}

// ---------------------------------------------------------------------------------------
// Detail, strip and air-quality images (stills only)

QPainterPath thermometerRing(QPainterPath& inner) {
    QPainterPath outer;
    outer.setFillRule(Qt::WindingFill);
    outer.addRoundedRect(QRectF(40, 12, 24, 76), 12, 12);
    outer.addEllipse(QPointF(52, 92), 19, 19);
    outer = outer.simplified();
    QPainterPath in;
    in.setFillRule(Qt::WindingFill);
    in.addRoundedRect(QRectF(46, 18, 12, 70), 6, 6);
    in.addEllipse(QPointF(52, 92), 13, 13);
    inner = in.simplified();
    return outer.subtracted(inner);
}

Icon thermometer(const QString& name, bool warm) {
    Icon ic{name, {}, 0};
    QPainterPath inner;
    ic.parts.push_back(part(thermometerRing(inner), pal::light()));
    QPainterPath mercury;
    mercury.setFillRule(Qt::WindingFill);
    // The warm column spans y 34 to 94 and the cold column y 62 to 94. Both merge with a bulb of
    // radius 9 centred in the ring's bulb of radius 13.
    mercury.addRoundedRect(QRectF(48.5, warm ? 34 : 62, 7, warm ? 60 : 32), 3.5, 3.5);
    mercury.addEllipse(QPointF(52, 92), 9, 9);
    ic.parts.push_back(
        part(mercury.simplified(), warm ? vgrad("#FFC35C", "#FF5A36") : vgrad("#A6E6FF", "#3C8DF0")));
    if (warm) {
        const QPointF c(94, 36);
        ic.parts.push_back(part(sunRays(c, 14, 21, 4.6, 8), pal::rays()));
        ic.parts.push_back(part(circle(c, 9.5), pal::sunCore(c, 9.5)));
    } else {
        ic.parts.push_back(part(snowflake({94, 36}, 17, 5), pal::snow()));
    }
    return ic;
}

Icon eye() {
    Icon ic{"visibility", {}, 0};
    auto almond = [](double halfW, double halfH) {
        QPainterPath p;
        p.moveTo(64 - halfW, 64);
        p.cubicTo(64 - halfW * 0.55, 64 - halfH * 1.33, 64 + halfW * 0.55, 64 - halfH * 1.33, 64 + halfW, 64);
        p.cubicTo(64 + halfW * 0.55, 64 + halfH * 1.33, 64 - halfW * 0.55, 64 + halfH * 1.33, 64 - halfW, 64);
        p.closeSubpath();
        return p;
    };
    // The outer almond is thickened by a 4-wide stroke, then the smaller almond is removed,
    // leaving a rim.
    QPainterPath outer = unite({almond(50, 32), stroked(almond(50, 32), 4)});
    ic.parts.push_back(part(outer.subtracted(almond(42, 24)), pal::light()));
    QPainterPath iris = circle({64, 64}, 18).subtracted(circle({64, 64}, 7));
    ic.parts.push_back(part(iris, pal::water()));
    ic.parts.push_back(part(circle({69, 58}, 3.2), vgrad("#FFFFFF", "#E4F3FF")));
    return ic;
}

Icon drop(const QString& name, bool percent) {
    Icon ic{name, {}, 0};
    // The two variants differ in radius (34 or 32) and in their contents.
    QPainterPath d = dropShape({64, 76}, percent ? 34 : 32, 1.95);
    if (percent) {
        // Two dots and a slanted bar are cut out of the drop. This variant returns early with that
        // single part and no shine.
        QPainterPath cut;
        cut.setFillRule(Qt::WindingFill);
        cut.addPath(circle({52, 66}, 6.5));
        cut.addPath(circle({76, 92}, 6.5));
        cut.addPath(capsule({79, 62}, {49, 96}, 6));
        ic.parts.push_back(part(d.subtracted(cut), vgrad("#8AE6F2", "#2A92D6")));
        return ic;
    }
    ic.parts.push_back(part(d, pal::water()));
    QPainterPath shine;
    shine.moveTo(46, 72);
    shine.cubicTo(46, 84, 52, 92, 60, 96);
    Part s = part(stroked(shine, 6), vgrad("#FFFFFF", "#D9F1FF"));
    s.opacity = 0.85;
    ic.parts.push_back(s);
    return ic;
}

Icon umbrella() {
    Icon ic{"048-umbrella", {}, 0};
    QPainterPath canopy;
    canopy.moveTo(14, 62);
    canopy.cubicTo(16, 34, 40, 16, 64, 16);
    canopy.cubicTo(88, 16, 112, 34, 114, 62);
    // scalloped hem: three arches between the ribs
    canopy.quadTo(106, 54, 97.3, 62);
    canopy.quadTo(89, 54, 80.6, 62);
    canopy.quadTo(72, 54, 64, 62);
    canopy.quadTo(56, 54, 47.4, 62);
    canopy.quadTo(39, 54, 30.7, 62);
    canopy.quadTo(22, 54, 14, 62);
    canopy.closeSubpath();
    canopy = unite({canopy, stroked(canopy, 3)});
    ic.parts.push_back(part(canopy, vgrad("#A9C2FF", "#5876EE")));
    QPainterPath handle;
    handle.moveTo(64, 62);
    handle.lineTo(64, 98);
    // An arc of radius 10 centred at (54, 98) turns from the bottom of the shaft down round to
    // (44, 98), forming the hook.
    handle.arcTo(QRectF(64 - 20, 88, 20, 20), 0, -180);
    // The handle has gap set, so the still image opens a seam in the canopy where the handle meets
    // it.
    Part h = part(stroked(handle, 7), pal::light(), true);
    ic.parts.push_back(h);
    ic.parts.push_back(part(capsule({64, 12}, {64, 16}, 5), pal::light()));
    return ic;
}

Icon windy(const QString& name) {
    Icon ic{name, {}, 0};
    QPainterPath a;
    a.moveTo(16, 50);
    a.lineTo(78, 50);
    // Each line runs straight and ends in a curl, drawn as an arc from the line's end. The open
    // paths become solid only through the 8-wide stroke.
    a.arcTo(QRectF(70, 30, 20, 20), -90, 200);
    QPainterPath b;
    b.moveTo(16, 70);
    b.lineTo(94, 70);
    b.arcTo(QRectF(86, 70, 20, 20), 90, -220);
    QPainterPath c;
    c.moveTo(28, 90);
    c.lineTo(62, 90);
    c.arcTo(QRectF(56, 90, 14, 14), 90, -200);
    ic.parts.push_back(part(stroked(a, 8), pal::light()));
    ic.parts.push_back(part(stroked(b, 8), vgrad("#D8ECFF", "#9CC7F2")));
    ic.parts.push_back(part(stroked(c, 8), pal::light()));
    return ic;
}

Icon gauge() {
    Icon ic{"airp", {}, 0};
    const QPointF c(64, 66);
    // The dial is a ring between radii 40 and 48.
    ic.parts.push_back(part(circle(c, 48).subtracted(circle(c, 40)), pal::light()));
    std::vector<QPainterPath> ticks;
    for (int i = 0; i <= 6; ++i) {
        // Seven ticks from 150° to 390°, every 40°. With angles running clockwise on screen, they
        // sweep from lower left over the top to lower right.
        const double a = 150 + i * 40;
        ticks.push_back(capsule(polar(c, 29, a), polar(c, 34, a), 4.5));
    }
    ic.parts.push_back(part(unite(ticks), vgrad("#D8ECFF", "#9CC7F2")));
    QPainterPath needle;
    // The needle points at −50°, up and to the right. Its base corners lie 6 from the centre, at
    // right angles to it.
    needle.moveTo(polar(c, 32, -50));
    needle.lineTo(polar(c, 6, 40));
    needle.lineTo(polar(c, 6, -140));
    needle.closeSubpath();
    // Both the needle and the hub disc open seams, so ticks and ring below them are cut in the
    // still image.
    ic.parts.push_back(part(unite({needle, stroked(needle, 2.5)}), vgrad("#FFC35C", "#FF6A3D"), true));
    ic.parts.push_back(part(circle(c, 8), vgrad("#FFFFFF", "#C9D6E6"), true));
    return ic;
}

Icon horizonSun(const QString& name, bool rising) {
    Icon ic{name, {}, 0};
    const QPointF c(64, 80);
    QPainterPath upper;
    // Everything is clipped to y < 74. The disc centred at y = 80 shows only its top, and the rays
    // from −180° to 0° show only above the horizon line at y = 84.
    upper.addRect(QRectF(0, 0, kCanvas, 74));
    QPainterPath half = circle(c, 22).intersected(upper);
    QPainterPath rays;
    for (double a : {-180.0, -135.0, -90.0, -45.0, 0.0})
        rays.addPath(capsule(polar(c, 30, a), polar(c, 40, a), 6.5));
    rays = rays.intersected(upper);
    const Paint sunPaint =
        rising ? pal::sunCore(c + QPointF(0, -6), 22)
               : rgrad(c + QPointF(-6, -14), 30,
                       {{0, QColor("#FFD9A0")}, {0.5, QColor("#FF9E5A")}, {1, QColor("#F0583C")}});
    ic.parts.push_back(part(rays.simplified(), rising ? pal::rays() : vgrad("#FFB36B", "#FF7448")));
    ic.parts.push_back(part(half, sunPaint));
    ic.parts.push_back(part(capsule({14, 84}, {114, 84}, 6.5), pal::light()));
    QPainterPath chevron;
    if (rising) {
        chevron.moveTo(54, 110);
        chevron.lineTo(64, 100);
        chevron.lineTo(74, 110);
    } else {
        chevron.moveTo(54, 100);
        chevron.lineTo(64, 110);
        chevron.lineTo(74, 100);
    }
    ic.parts.push_back(part(stroked(chevron, 6.5), pal::light()));
    return ic;
}

Icon ozone() {
    Icon ic{"ozone", {}, 0};
    const QPointF c(64, 70);
    // The globe's gradient centre is moved up and left of the disc, and its radius of 40 reaches
    // past the 27 rim.
    ic.parts.push_back(part(
        circle(c, 27), rgrad(c + QPointF(-9, -11), 40,
                             {{0, QColor("#9CF0D6")}, {0.5, QColor("#3EBFB0")}, {1, QColor("#1F7FB4")}})));
    QPainterPath land;
    land.moveTo(48, 56);
    land.cubicTo(56, 50, 64, 58, 60, 66);
    land.cubicTo(56, 74, 64, 80, 58, 90);
    land.cubicTo(48, 86, 40, 76, 42, 64);
    land.closeSubpath();
    QPainterPath land2;
    land2.moveTo(72, 50);
    land2.cubicTo(82, 52, 90, 62, 88, 72);
    land2.cubicTo(80, 74, 74, 66, 70, 60);
    land2.closeSubpath();
    // Both land shapes are clipped to the globe's disc, so no land sticks out past its edge.
    QPainterPath lands = unite({land, land2}).intersected(circle(c, 27));
    Part l = part(lands, vgrad("#E9FFF4", "#B8F0D6"));
    l.opacity = 0.85;
    ic.parts.push_back(l);
    for (int i = 0; i < 2; ++i) {
        const double r = 37 + i * 10;
        QPainterPath arc;
        // Two arcs at radii 37 and 47. The inner one starts at 160° and sweeps 140° clockwise; the
        // outer starts at 152° and sweeps 124°.
        arc.arcMoveTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 160 - i * 8);
        arc.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 160 - i * 8, -(140 - i * 16));
        Part a = part(stroked(arc, 5.5), vgrad("#CDEBFF", "#8CC6F5"));
        a.opacity = i ? 0.6 : 0.95;
        ic.parts.push_back(a);
    }
    return ic;
}

Icon mosque() {
    Icon ic{"pray", {}, 0};
    QPainterPath body;
    body.setFillRule(Qt::WindingFill);
    // onion dome over a square hall
    body.moveTo(64, 28);
    body.cubicTo(70, 36, 88, 42, 88, 62);
    body.lineTo(40, 62);
    body.cubicTo(40, 42, 58, 36, 64, 28);
    body.closeSubpath();
    body.addRoundedRect(QRectF(36, 64, 56, 44), 3, 3);
    QPainterPath door;
    door.moveTo(56, 108);
    door.lineTo(56, 90);
    door.cubicTo(56, 82, 64, 78, 64, 78);
    door.cubicTo(64, 78, 72, 82, 72, 90);
    door.lineTo(72, 108);
    door.closeSubpath();
    // The door outline is subtracted from the merged dome and hall, leaving an opening down to the
    // base at y = 108.
    QPainterPath hall = body.simplified().subtracted(door);
    ic.parts.push_back(part(hall, vgrad("#FFEDB0", "#E9B44C")));
    // Towers at x = 22 and 106, each a shaft with a pointed top and a band. Each is merged with a
    // thin stroke to round its corners.
    for (double x : {22.0, 106.0}) {
        QPainterPath m;
        m.setFillRule(Qt::WindingFill);
        m.addRoundedRect(QRectF(x - 5, 48, 10, 60), 2.5, 2.5);
        m.moveTo(x, 32);
        m.lineTo(x + 6, 48);
        m.lineTo(x - 6, 48);
        m.closeSubpath();
        m.addRoundedRect(QRectF(x - 7.5, 58, 15, 4.5), 2, 2);
        ic.parts.push_back(
            part(unite({m.simplified(), stroked(m.simplified(), 1.5)}), vgrad("#FFEDB0", "#E9B44C")));
    }
    ic.parts.push_back(part(capsule({64, 20}, {64, 29}, 3), vgrad("#FFEDB0", "#E9B44C")));
    ic.parts.push_back(part(crescent({64, 13}, 7.5), pal::moon()));
    return ic;
}

Icon leaf() {
    Icon ic{"air-quality", {}, 0};
    QPainterPath l;
    l.moveTo(30, 98);
    l.cubicTo(24, 56, 52, 24, 104, 22);
    l.cubicTo(106, 74, 76, 104, 30, 98);
    l.closeSubpath();
    QPainterPath vein;
    vein.moveTo(36, 92);
    vein.cubicTo(56, 68, 72, 50, 92, 34);
    QPainterPath side1;
    side1.moveTo(60, 68);
    side1.lineTo(58, 50);
    QPainterPath side2;
    side2.moveTo(74, 54);
    side2.lineTo(86, 56);
    // The veins are stroked and clipped to the leaf, then cut out of it, so no cut reaches beyond
    // its edge.
    QPainterPath cut = unite({stroked(vein, 4.5), stroked(side1, 4), stroked(side2, 4)}).intersected(l);
    ic.parts.push_back(part(l.subtracted(cut), vgrad("#9BF2B2", "#23A86A")));
    QPainterPath stem;
    stem.moveTo(36, 92);
    stem.lineTo(22, 108);
    ic.parts.push_back(part(stroked(stem, 5), vgrad("#9BF2B2", "#23A86A")));
    return ic;
}

Icon molecule(const QString& name, bool nitrogen) {
    Icon ic{name, {}, 0};
    std::vector<QPointF> atoms;
    std::vector<double> radii;
    std::vector<Paint> paints;
    if (nitrogen) {
        atoms = {{64, 76}, {26, 42}, {102, 42}};
        radii = {18, 14, 14};
        paints = {vgrad("#FFCF70", "#F08A24"), vgrad("#FF9E9E", "#E5484D"), vgrad("#FF9E9E", "#E5484D")};
    } else {
        atoms = {{64, 38}, {26, 84}, {102, 84}};
        radii = {15, 15, 15};
        paints = {pal::water(), pal::water(), pal::water()};
    }
    std::vector<QPainterPath> bonds;
    // Bonds run from the first atom to each of the others. They form one part drawn below the
    // atoms.
    for (size_t i = 1; i < atoms.size(); ++i) bonds.push_back(capsule(atoms[0], atoms[i], 7));
    ic.parts.push_back(part(unite(bonds), pal::light()));
    for (size_t i = 0; i < atoms.size(); ++i)
        ic.parts.push_back(part(circle(atoms[i], radii[i]), paints[i], true));
    return ic;
}

Icon particles(const QString& name, bool coarse) {
    Icon ic{name, {}, 0};
    std::vector<std::pair<QPointF, double>> dots;
    if (coarse) {
        dots = {{{46, 40}, 12}, {{82, 36}, 10}, {{64, 66}, 13}, {{34, 76}, 10},
                {{94, 70}, 12}, {{54, 98}, 10}, {{84, 100}, 9}};
    } else {
        const double r[] = {6.5, 5.5, 6, 5, 6.5, 5.5, 6, 5, 6.5, 5.5, 6, 5};
        for (int i = 0; i < 12; ++i) {
            // The fine dots follow a spiral stepping 137.5° per dot. Their distance is 6 + 42 ×
            // √((i + 0.5) / 12), which spreads them evenly over the area: dot 0 lies about 14.6
            // from the centre, and dot 11 about 47.1.
            const double a = i * 137.5;
            const double d = 6 + 42 * std::sqrt((i + 0.5) / 12.0);
            dots.push_back({polar({64, 64}, d, a), r[i]});
        }
    }
    std::vector<QPainterPath> shapes;
    for (auto& [c, r] : dots) shapes.push_back(circle(c, r));
    ic.parts.push_back(
        part(unite(shapes), coarse ? vgrad("#F1DBB4", "#C29A66") : vgrad("#E8E4F4", "#A59FC4")));
    return ic;
}

Icon solidSun() {
    Icon ic{"039-sun", {}, 0};
    const QPointF c(64, 64);
    // The rays start at 22.5°, half the 45° spacing, so none point straight up or sideways.
    ic.parts.push_back(part(sunRays(c, 36, 54, 9, 8, 22.5), pal::rays()));
    ic.parts.push_back(part(circle(c, 27), pal::sunCore(c, 27)));
    return ic;
}

Icon twoClouds(const QString& name) {
    // Reuses the daytime two-cloud picture. frames = 0 keeps it from being given an animation.
    Icon ic = broken(false);
    ic.name = name;
    ic.frames = 0;
    return ic;
}

// ---------------------------------------------------------------------------------------
// Writers

QString num(double v) {
    // Rounds to two decimals, then trims trailing zeros and a bare point: 3.10 becomes "3.1" and
    // 4.00 becomes "4". A value that rounds to zero and prints with a minus sign becomes "0".
    QString s = QString::number(std::round(v * 100) / 100, 'f', 2);
    while (s.contains('.') && (s.endsWith('0') || s.endsWith('.'))) s.chop(1);
    if (s == "-0") s = "0";
    return s;
}

// Converts the path's elements to SVG commands. Each new subpath closes the one before with Z, and
// a final Z closes the last.
QString svgPathData(const QPainterPath& p) {
    QString d;
    for (int i = 0; i < p.elementCount(); ++i) {
        const auto e = p.elementAt(i);
        switch (e.type) {
            case QPainterPath::MoveToElement:
                if (!d.isEmpty()) d += "Z";
                d += "M" + num(e.x) + " " + num(e.y);
                break;
            case QPainterPath::LineToElement:
                d += "L" + num(e.x) + " " + num(e.y);
                break;
            case QPainterPath::CurveToElement: {
                // A CurveToElement is followed by two data elements, its second control point and
                // its end. They are read here and skipped with i += 2.
                const auto c2 = p.elementAt(i + 1);
                const auto end = p.elementAt(i + 2);
                d += "C" + num(e.x) + " " + num(e.y) + " " + num(c2.x) + " " + num(c2.y) + " " + num(end.x) +
                     " " + num(end.y);
                i += 2;
                break;
            }
            default:
                break;
        }
    }
    return d + "Z";
}

// Only #RRGGBB is written; alpha goes into separate opacity attributes.
QString hex(const QColor& c) { return c.name(QColor::HexRgb).toUpper(); }

struct Resolved {
    QPointF from, to;
};

// For a vertical linear paint, the bounds of the part decide the line. For bounds from (18, 40) to
// (110, 80), it runs from (64, 40) to (64, 80), so every part shows its full gradient whatever its
// size.
Resolved resolvePaint(const Paint& paint, const QPainterPath& path) {
    if (paint.kind == Paint::Linear && paint.fitVertical) {
        const QRectF r = path.boundingRect();
        return {QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom())};
    }
    return {paint.from, paint.to};
}

// Parts for the still image, each with the seams cut by the parts above it.
std::vector<Part> stillParts(const Icon& icon) {
    std::vector<Part> parts;
    // Animation-only parts are dropped. Parts marked stillOnly are kept.
    for (const auto& p : icon.parts)
        if (!p.animOnly) parts.push_back(p);
    // Every later part with gap set cuts its outline, grown by 4 units, out of each earlier part
    // whose bounds it reaches. A part below several gap parts is cut by each in turn, and a gap
    // part itself stays whole.
    for (size_t i = 0; i < parts.size(); ++i) {
        for (size_t j = i + 1; j < parts.size(); ++j) {
            if (!parts[j].gap) continue;
            const QPainterPath seam = expanded(parts[j].path, 4.0);
            if (!seam.boundingRect().intersects(parts[i].path.boundingRect())) continue;
            parts[i].path = parts[i].path.subtracted(seam);
        }
    }
    return parts;
}

// Natural size 32 points: what an icon would take where a layout asks the image for its size.
QByteArray svgFor(const Icon& icon, double points = 32) {
    const auto parts = stillParts(icon);
    QString defs, body;
    // Each part gets its own gradient id (g0, g1, …), because the gradient coordinates are in user
    // space and resolved per part.
    int id = 0;
    for (const auto& p : parts) {
        const Resolved g = resolvePaint(p.paint, p.path);
        const QString gid = QString("g%1").arg(id++);
        QString stops;
        for (const auto& s : p.paint.stops) {
            stops += QString("<stop offset=\"%1\" stop-color=\"%2\"").arg(num(s.at), hex(s.color));
            if (s.color.alphaF() < 1) stops += QString(" stop-opacity=\"%1\"").arg(num(s.color.alphaF()));
            stops += "/>";
        }
        if (p.paint.kind == Paint::Linear) {
            defs += QString(
                        "<linearGradient id=\"%1\" gradientUnits=\"userSpaceOnUse\" x1=\"%2\" y1=\"%3\" "
                        "x2=\"%4\" y2=\"%5\">%6</linearGradient>")
                        .arg(gid, num(g.from.x()), num(g.from.y()), num(g.to.x()), num(g.to.y()), stops);
        } else {
            // The radius is recovered as the distance from the centre to the rim point that rgrad
            // stored.
            const double r = std::hypot(g.to.x() - g.from.x(), g.to.y() - g.from.y());
            defs += QString(
                        "<radialGradient id=\"%1\" gradientUnits=\"userSpaceOnUse\" cx=\"%2\" cy=\"%3\" "
                        "r=\"%4\">%5</radialGradient>")
                        .arg(gid, num(g.from.x()), num(g.from.y()), num(r), stops);
        }
        body += QString("<path fill=\"url(#%1)\"").arg(gid);
        // The fill rule is written only for odd-even paths; otherwise SVG's default non-zero rule
        // applies, matching winding.
        if (p.path.fillRule() == Qt::OddEvenFill) body += " fill-rule=\"evenodd\"";
        if (p.opacity < 1) body += QString(" opacity=\"%1\"").arg(num(p.opacity));
        body += QString(" d=\"%1\"/>\n").arg(svgPathData(p.path));
    }
    // The width and height are given in points (32 by default) while the viewBox keeps the 128
    // canvas, so the picture scales by 32 / 128 at its natural size.
    return QString(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %2 %2\">\n"
               "<defs>%3</defs>\n%4</svg>\n")
        .arg(num(points), num(kCanvas), defs, body)
        .toUtf8();
}

// Rounds to two decimals, keeping the JSON short.
double r2(double v) { return std::round(v * 100) / 100; }

QJsonArray arr(std::initializer_list<double> v) {
    QJsonArray a;
    for (double x : v) a.append(r2(x));
    return a;
}

QJsonArray arr(const std::vector<double>& v) {
    QJsonArray a;
    for (double x : v) a.append(r2(x));
    return a;
}

// In Lottie, "a": 0 marks a property as not animated, with its value in "k".
QJsonObject fixed(const QJsonValue& v) { return {{"a", 0}, {"k", v}}; }

// The channel as seen from the first frame when the layer runs `shift` frames ahead, cut
// to exactly one loop: keys at 0 and at `frames` hold the same phase, so the loop is seamless.
Channel oneLoop(const Channel& ch, double shift, int frames) {
    // Finds the segment that contains t and blends its two keys. Eased segments use smoothstep f²
    // × (3 − 2f), so f = 0.25 becomes 0.15625; others are linear. Past the last key, the last
    // value holds.
    auto valueAt = [&](double t) {
        for (size_t i = 0; i + 1 < ch.size(); ++i) {
            if (t >= ch[i].t && t <= ch[i + 1].t) {
                const double f = (t - ch[i].t) / (ch[i + 1].t - ch[i].t);
                const double e = ch[i].ease ? f * f * (3 - 2 * f) : f;
                std::vector<double> v(ch[i].v.size());
                for (size_t d = 0; d < v.size(); ++d) v[d] = ch[i].v[d] + (ch[i + 1].v[d] - ch[i].v[d]) * e;
                return std::make_pair(v, ch[i].ease);
            }
        }
        return std::make_pair(ch.back().v, false);
    };
    Channel out;
    // The first key is the value at `shift`. Keys strictly inside (shift, shift + frames) move
    // back by `shift`, and the final key at `frames` takes the value at shift + frames. Channels
    // are built to frames + period, so a shift below one period stays within them: with shift 45,
    // 240 frames and period 60, the cut runs 45..285 inside 0..300.
    const auto [v0, e0] = valueAt(shift);
    out.push_back({0, v0, e0});
    for (const auto& k : ch)
        if (k.t > shift && k.t < shift + frames) out.push_back({k.t - shift, k.v, k.ease});
    out.push_back({double(frames), valueAt(shift + frames).first, false});
    return out;
}

// Writes Lottie keyframes. Each key has its time and start value; all but the last also carry the
// next key's value and Bezier handles. Eased segments use (0.42, 0)–(0.58, 1) and linear segments
// use (0, 0)–(1, 1). `map` converts a channel value into the dimensions of the Lottie property.
QJsonObject animated(const Channel& ch,
                     const std::function<std::vector<double>(const std::vector<double>&)>& map) {
    QJsonArray keys;
    for (size_t i = 0; i < ch.size(); ++i) {
        QJsonObject k{{"t", r2(ch[i].t)}, {"s", arr(map(ch[i].v))}};
        if (i + 1 < ch.size()) {
            k["e"] = arr(map(ch[i + 1].v));
            const double ox = ch[i].ease ? 0.42 : 0.0, ix = ch[i].ease ? 0.58 : 1.0;
            k["o"] = QJsonObject{{"x", arr({ox})}, {"y", arr({0.0})}};
            k["i"] = QJsonObject{{"x", arr({ix})}, {"y", arr({1.0})}};
        }
        keys.append(k);
    }
    return {{"a", 1}, {"k", keys}};
}

// Turns each subpath into a closed Lottie shape. Vertex tangents are stored relative to their
// vertex and are zero for straight lines.
QJsonArray lottieShapes(const QPainterPath& p) {
    QJsonArray shapes;
    struct Vertex {
        QPointF v, in, out;
    };
    std::vector<Vertex> verts;
    auto flush = [&]() {
        // When a subpath ends back on its start point (within 0.01), the duplicate closing vertex
        // is removed. Its incoming tangent moves to the first vertex, so the closing curve keeps
        // its shape. Subpaths left with fewer than two vertices are dropped.
        if (verts.size() > 1 && QLineF(verts.front().v, verts.back().v).length() < 0.01) {
            verts.front().in = verts.back().in;
            verts.pop_back();
        }
        if (verts.size() > 1) {
            QJsonArray vs, is, os;
            for (const auto& x : verts) {
                vs.append(arr({x.v.x(), x.v.y()}));
                is.append(arr({x.in.x(), x.in.y()}));
                os.append(arr({x.out.x(), x.out.y()}));
            }
            shapes.append(QJsonObject{
                {"ty", "sh"}, {"ks", fixed(QJsonObject{{"i", is}, {"o", os}, {"v", vs}, {"c", true}})}});
        }
        verts.clear();
    };
    for (int i = 0; i < p.elementCount(); ++i) {
        const auto e = p.elementAt(i);
        switch (e.type) {
            case QPainterPath::MoveToElement:
                flush();
                verts.push_back({QPointF(e.x, e.y), {}, {}});
                break;
            case QPainterPath::LineToElement:
                verts.push_back({QPointF(e.x, e.y), {}, {}});
                break;
            case QPainterPath::CurveToElement: {
                const QPointF c1(e.x, e.y);
                const auto e2 = p.elementAt(i + 1);
                const auto e3 = p.elementAt(i + 2);
                const QPointF c2(e2.x, e2.y), end(e3.x, e3.y);
                // The curve's first control point becomes the previous vertex's out tangent. Its
                // second control point becomes the new end vertex's in tangent.
                verts.back().out = c1 - verts.back().v;
                verts.push_back({end, c2 - end, {}});
                i += 2;
                break;
            }
            default:
                break;
        }
    }
    flush();
    return shapes;
}

// Lottie gradient colours are flat: offset, r, g and b in 0..1 for each stop. If any stop has
// alpha below 1, (offset, alpha) pairs for every stop follow. Two stops give 8 numbers, or 12 with
// alpha.
QJsonArray colourData(const std::vector<Stop>& stops, bool& withAlpha) {
    QJsonArray k;
    withAlpha = false;
    for (const auto& s : stops) {
        k.append(r2(s.at));
        k.append(r2(s.color.redF()));
        k.append(r2(s.color.greenF()));
        k.append(r2(s.color.blueF()));
        if (s.color.alphaF() < 1) withAlpha = true;
    }
    if (withAlpha)
        for (const auto& s : stops) {
            k.append(r2(s.at));
            k.append(r2(s.color.alphaF()));
        }
    return k;
}

QJsonObject lottieLayer(const Part& p, int index, int frames) {
    QJsonArray items = lottieShapes(p.path);
    const Resolved g = resolvePaint(p.paint, p.path);
    bool withAlpha = false;
    const QJsonArray colours = colourData(p.paint.stops, withAlpha);
    // One gradient fill per part. The fill rule is 1 for non-zero and 2 for even-odd, the type is
    // 1 for linear and 2 for radial, and "p" is the number of stops the colour array holds.
    items.append(QJsonObject{{"ty", "gf"},
                             {"o", fixed(100)},
                             {"r", p.path.fillRule() == Qt::OddEvenFill ? 2 : 1},
                             {"g", QJsonObject{{"p", int(p.paint.stops.size())}, {"k", fixed(colours)}}},
                             {"s", fixed(arr({g.from.x(), g.from.y()}))},
                             {"e", fixed(arr({g.to.x(), g.to.y()}))},
                             {"t", p.paint.kind == Paint::Linear ? 1 : 2},
                             {"h", fixed(0)},
                             {"a", fixed(0)}});
    // The group's own transform is identity; all motion goes into the layer transform below.
    items.append(QJsonObject{{"ty", "tr"},
                             {"p", fixed(arr({0, 0}))},
                             {"a", fixed(arr({0, 0}))},
                             {"s", fixed(arr({100, 100}))},
                             {"r", fixed(0)},
                             {"o", fixed(100)},
                             {"sk", fixed(0)},
                             {"sa", fixed(0)}});
    const QJsonArray shapes{QJsonObject{{"ty", "gr"}, {"it", items}}};

    // The motion is copied, and each non-empty channel is cut to one loop starting at the part's
    // shift.
    Motion m = p.motion;
    for (Channel* c : {&m.offset, &m.rotation, &m.scale, &m.opacity})
        if (!c->empty()) *c = oneLoop(*c, m.shift, frames);
    const QPointF pv = p.pivot;
    QJsonObject ks;
    // The anchor and the base position are both the pivot, so rotation and scale act about it. The
    // offset channel moves the position away from the pivot.
    ks["a"] = fixed(arr({pv.x(), pv.y(), 0}));
    ks["p"] = m.offset.empty() ? fixed(arr({pv.x(), pv.y(), 0})) : animated(m.offset, [&](const auto& v) {
        return std::vector<double>{pv.x() + v[0], pv.y() + v[1], 0};
    });
    ks["r"] = m.rotation.empty() ? fixed(0) : animated(m.rotation, [](const auto& v) { return v; });
    ks["s"] = m.scale.empty() ? fixed(arr({100, 100, 100})) : animated(m.scale, [](const auto& v) {
        return std::vector<double>{v[0], v[1], 100};
    });
    // The part's own opacity scales both the fixed value and every key. A 0.82 part with a channel
    // at 100 shows at 82.
    const double base = p.opacity;
    ks["o"] = m.opacity.empty()
                  ? fixed(r2(100 * base))
                  : animated(m.opacity, [&](const auto& v) { return std::vector<double>{v[0] * base}; });
    // The layer's out point, frames + 11, lies past the composition's last frame, so the layer
    // never ends early.
    return {{"ddd", 0}, {"ind", index},      {"ty", 4}, {"sr", 1}, {"ks", ks},        {"ao", 0},
            {"ip", 0},  {"op", frames + 11}, {"st", 0}, {"bm", 0}, {"shapes", shapes}};
}

// rlottie decides how to read a shape by its "ty", so that key has to come first; Qt's
// own writer sorts keys, hence this small writer.
QByteArray compactJson(const QJsonValue& v) {
    // Keys are reordered with "ty" first and "p" next. The stable sort keeps the rest in the order
    // QJsonObject returns them.
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        QStringList keys = o.keys();
        auto rank = [](const QString& k) { return k == "ty" ? 0 : k == "p" ? 1 : 2; };
        std::stable_sort(keys.begin(), keys.end(),
                         [&](const QString& a, const QString& b) { return rank(a) < rank(b); });
        QByteArray out = "{";
        for (int i = 0; i < keys.size(); ++i) {
            if (i) out += ',';
            out += QJsonDocument(QJsonArray{keys[i]}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
            out += ':';
            out += compactJson(o.value(keys[i]));
        }
        return out + "}";
    }
    if (v.isArray()) {
        const QJsonArray a = v.toArray();
        QByteArray out = "[";
        for (int i = 0; i < a.size(); ++i) {
            if (i) out += ',';
            out += compactJson(a.at(i));
        }
        return out + "]";
    }
    return QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
}

// The last frame shown (frames) repeats the first, so the player's wrap back to frame 0
// shows no jump.
QByteArray lottieFor(const Icon& icon) {
    QJsonArray layers;
    int index = 1;
    // Parts are stored bottom first and walked in reverse, because Lottie draws the first layer on
    // top. stillOnly parts are skipped, and indices count up from 1.
    for (auto it = icon.parts.rbegin(); it != icon.parts.rend(); ++it) {
        if (it->stillOnly) continue;
        layers.append(lottieLayer(*it, index++, icon.frames));
    }
    // At 60 fps, op = frames + 1 covers frames 0 through `frames`. A 240-frame icon therefore has
    // 241 frames, about 4 seconds.
    QJsonObject root{
        {"v", "5.5.2"},      {"fr", 60},        {"ip", 0},  {"op", icon.frames + 1},  {"w", int(kCanvas)},
        {"h", int(kCanvas)}, {"nm", icon.name}, {"ddd", 0}, {"assets", QJsonArray{}}, {"layers", layers}};
    return compactJson(root);
}

// Truncates any existing file. Only a failure to open is reported, on stderr and with false.
bool writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    f.write(data);
    return true;
}

// ---------------------------------------------------------------------------------------
// Background, add button

QByteArray backgroundSvg() {
    QString stars;
    // The generator starts from a fixed seed, so the star field comes out identical on every run.
    unsigned seed = 7;
    auto rnd = [&]() {
        seed = seed * 1103515245u + 12345u;
        // Bits 8 to 23 of the state are scaled to [0, 1].
        return double((seed >> 8) & 0xFFFF) / 65535.0;
    };
    for (int i = 0; i < 46; ++i) {
        // 46 stars, all in the top 480 of the 390 × 844 sheet, with radius 0.6 to 1.9 and opacity
        // 0.35 to 0.95.
        const double x = rnd() * 390, y = rnd() * 480, r = 0.6 + rnd() * 1.3, o = 0.35 + rnd() * 0.6;
        stars += QString("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"#FFFFFF\" opacity=\"%4\"/>")
                     .arg(num(x), num(y), num(r), num(o));
    }
    QPainterPath hills;
    hills.moveTo(0, 700);
    hills.cubicTo(90, 660, 160, 690, 230, 672);
    hills.cubicTo(300, 654, 350, 668, 390, 650);
    hills.lineTo(390, 844);
    hills.lineTo(0, 844);
    hills.closeSubpath();
    QPainterPath hills2;
    hills2.moveTo(0, 760);
    hills2.cubicTo(80, 730, 170, 770, 260, 742);
    hills2.cubicTo(320, 724, 360, 736, 390, 728);
    hills2.lineTo(390, 844);
    hills2.lineTo(0, 844);
    hills2.closeSubpath();
    return QString(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"390\" height=\"844\" viewBox=\"0 0 390 "
               "844\">\n"
               "<defs><linearGradient id=\"sky\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"0\" x2=\"0\" "
               "y2=\"844\"><stop offset=\"0\" stop-color=\"#08152B\"/><stop offset=\"0.55\" "
               "stop-color=\"#16375E\"/><stop offset=\"1\" stop-color=\"#2F6A95\"/></linearGradient>"
               "<radialGradient id=\"glow\" gradientUnits=\"userSpaceOnUse\" cx=\"300\" cy=\"150\" r=\"260\">"
               "<stop offset=\"0\" stop-color=\"#5C86C8\" stop-opacity=\"0.45\"/><stop offset=\"1\" "
               "stop-color=\"#5C86C8\" stop-opacity=\"0\"/></radialGradient>"
               "<linearGradient id=\"h1\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"650\" x2=\"0\" "
               "y2=\"844\"><stop offset=\"0\" stop-color=\"#1B3C62\"/><stop offset=\"1\" "
               "stop-color=\"#0E2340\"/></linearGradient>"
               "<linearGradient id=\"h2\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"728\" x2=\"0\" "
               "y2=\"844\"><stop offset=\"0\" stop-color=\"#132E4F\"/><stop offset=\"1\" "
               "stop-color=\"#091A30\"/></linearGradient></defs>\n"
               "<rect width=\"390\" height=\"844\" fill=\"url(#sky)\"/>\n<rect width=\"390\" height=\"844\" "
               "fill=\"url(#glow)\"/>\n%1\n<path fill=\"url(#h1)\" d=\"%2\"/>\n<path fill=\"url(#h2)\" "
               "d=\"%3\"/>\n</svg>\n")
        .arg(stars, svgPathData(hills), svgPathData(hills2))
        .toUtf8();
}

Icon addButton() {
    Icon ic{"addIcon", {}, 0};
    const QPointF c(64, 64);
    Part disc = part(circle(c, 56), vgrad("#5FB2FF", "#2C74D9"));
    ic.parts.push_back(disc);
    ic.parts.push_back(part(unite({capsule({64, 36}, {64, 92}, 12), capsule({36, 64}, {92, 64}, 12)}),
                            vgrad("#FFFFFF", "#E3EEFA")));
    return ic;
}

QImage renderSvg(const QByteArray& svg, int size) {
    // The image is a transparent square of `size` pixels; a non-square SVG is fitted inside it.
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QSvgRenderer r(svg);
    r.setAspectRatioMode(Qt::KeepAspectRatio);  // the portrait background stays portrait
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    r.render(&p);
    return img;
}

QImage renderLottie(rlottie::Animation& a, size_t frame, int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // The surface wraps the image's own pixels with its bytes-per-line stride, so rlottie renders
    // directly into the QImage.
    rlottie::Surface s(reinterpret_cast<uint32_t*>(img.bits()), size_t(size), size_t(size),
                       size_t(img.bytesPerLine()));
    a.renderSync(frame, s);
    return img;
}

// ---------------------------------------------------------------------------------------
// Gallery: every image and animation on the header card colour, large and small.

struct GalleryItem {
    // An empty `lottie` marks a still picture, and an empty `svg` marks an animation.
    QString name;
    QByteArray svg;
    QByteArray lottie;
};

QImage gallery(const std::vector<GalleryItem>& items) {
    const QColor page("#0A1422");
    const QColor card = QColor::fromRgbF(0.08f, 0.18f, 0.29f, 0.92f);
    // Stills take 190-wide cells and animations 380-wide ones. Rows are 1140 wide, so a row holds
    // six stills or three animations.
    const int imgW = 190, animW = 380, cellH = 178, width = 1140;
    // lay out: stills first, then animations
    std::vector<QRect> cells;
    int x = 0, y = 0;
    bool animSeen = false;
    for (const auto& it : items) {
        const int w = it.lottie.isEmpty() ? imgW : animW;
        // The first animation always starts a new row, so stills and animations never share one.
        if (!it.lottie.isEmpty() && !animSeen) {
            animSeen = true;
            if (x) {
                x = 0;
                y += cellH;
            }
        }
        if (x + w > width) {
            x = 0;
            y += cellH;
        }
        cells.push_back(QRect(x, y, w, cellH));
        x += w;
    }
    // A last band: every still at 24 px side by side, as a strip or a card row shows them.
    const int bandTop = y + cellH, perRow = 30, pitch = 36;
    int stills = 0;
    for (const auto& it : items) stills += it.lottie.isEmpty();
    // The band holds 30 stills per row at a 36-pixel pitch: 60 stills make two rows, 16 + 72 = 88
    // high.
    const int bandH = 16 + ((stills + perRow - 1) / perRow) * pitch;
    QImage img(width, bandTop + bandH + 10, QImage::Format_ARGB32_Premultiplied);
    img.fill(page);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = p.font();
    f.setPixelSize(12);
    p.setFont(f);
    for (size_t i = 0; i < items.size(); ++i) {
        const QRect cell = cells[i].adjusted(5, 5, -5, -5);
        p.setPen(Qt::NoPen);
        p.setBrush(card);
        p.drawRoundedRect(cell, 14, 14);
        p.setPen(QColor(255, 255, 255, 190));
        p.drawText(cell.adjusted(10, 4, -4, 0), Qt::AlignLeft | Qt::AlignTop, items[i].name);
        const QPoint o = cell.topLeft() + QPoint(10, 24);
        if (items[i].lottie.isEmpty()) {
            // Each still is drawn at 120 px, with a 24 px copy beside it.
            p.drawImage(o, renderSvg(items[i].svg, 120));
            p.drawImage(o + QPoint(132, 48), renderSvg(items[i].svg, 24));
        } else {
            auto a = rlottie::Animation::loadFromData(items[i].lottie.toStdString(),
                                                      items[i].name.toStdString(), "");
            // If an animation fails to parse, its cell keeps only the card and the name.
            if (!a) continue;
            // 3/8 of the way through: 90 of 241 frames for a 240-frame icon.
            const size_t mid = a->totalFrame() * 3 / 8;
            p.drawImage(o, renderLottie(*a, 0, 120));
            p.drawImage(o + QPoint(126, 0), renderLottie(*a, mid, 120));
            p.drawImage(o + QPoint(258, 48), renderLottie(*a, 0, 24));
            p.drawImage(o + QPoint(292, 48), renderLottie(*a, mid, 24));
        }
    }
    p.setPen(Qt::NoPen);
    p.setBrush(card);
    p.drawRoundedRect(QRect(5, bandTop + 5, width - 10, bandH), 14, 14);
    int k = 0;
    for (const auto& it : items) {
        if (!it.lottie.isEmpty()) continue;
        const QPoint at(20 + (k % perRow) * pitch, bandTop + 18 + (k / perRow) * pitch);
        p.drawImage(at, renderSvg(it.svg, 24));
        ++k;
    }
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform is set before the application exists, so the tool renders and draws
    // text with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <repo root>\n", argv[0]);
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const QString images = root.filePath("Kestrova/Resources/images");
    const QString animations = root.filePath("Kestrova/Resources/animations");
    QDir().mkpath(images);
    QDir().mkpath(animations);
    QDir().mkpath(root.filePath("docs"));

    std::vector<Icon> weather;
    // Nine builders for day and night make 18 icons. They are sorted by name so files and gallery
    // follow the icon codes.
    for (bool night : {false, true}) {
        weather.push_back(clear(night));
        weather.push_back(fewClouds(night));
        weather.push_back(scattered(night));
        weather.push_back(broken(night));
        weather.push_back(shower(night));
        weather.push_back(rainy(night));
        weather.push_back(storm(night));
        weather.push_back(snowy(night));
        weather.push_back(mist(night));
    }
    std::sort(weather.begin(), weather.end(), [](const Icon& a, const Icon& b) { return a.name < b.name; });

    std::vector<Icon> stills = {thermometer("043-warm", true),
                                thermometer("042-cold", false),
                                twoClouds("037-cloudy-2"),
                                eye(),
                                drop("028-drop", false),
                                drop("025-humidity", true),
                                umbrella(),
                                windy("049-windy-2"),
                                gauge(),
                                horizonSun("sunrise", true),
                                horizonSun("sunset", false),
                                ozone(),
                                mosque(),
                                leaf(),
                                molecule("no2", true),
                                molecule("o3", false),
                                particles("pm10", true),
                                particles("pm25", false),
                                solidSun()};

    // The older screen's condition images, drawn like the icon codes they stand for.
    const std::vector<std::pair<QString, QString>> legacy = {
        {"weather-clear", "01d"},     {"weather-moon", "01n"},       {"weather-few", "02d"},
        {"weather-few-night", "02n"}, {"weather-broken", "04d"},     {"weather-shower", "09d"},
        {"weather-rain", "10d"},      {"weather-rain-night", "10n"}, {"weather-tstorm", "11d"},
        {"weather-snow", "13d"},      {"weather-mist", "50d"}};

    std::vector<GalleryItem> shown;
    bool ok = true;
    qint64 total = 0;
    // Writes one SVG, adds its bytes to the total and adds it to the gallery. A failed write
    // clears `ok`, but the remaining files are still written.
    auto still = [&](const QString& name, const QByteArray& svg) {
        ok &= writeFile(images + "/" + name + ".svg", svg);
        total += svg.size();
        shown.push_back({name, svg, {}});
    };
    for (const auto& ic : weather) still(ic.name, svgFor(ic));
    for (const auto& ic : stills) still(ic.name, svgFor(ic));
    for (const auto& [name, code] : legacy) {
        // Every code listed is one of the 18 names built above, so the search finds an icon for
        // each.
        auto it = std::find_if(weather.begin(), weather.end(), [&](const Icon& i) { return i.name == code; });
        still(name, svgFor(*it));
    }
    const QByteArray bg = backgroundSvg();
    ok &= writeFile(images + "/bg.svg", bg);
    total += bg.size();
    shown.push_back({"bg", bg, {}});

    // A 28-point button at three device pixels a point.
    const QByteArray addSvg = svgFor(addButton());
    // 28 points at 3 pixels per point gives 84 pixels.
    QImage add = renderSvg(addSvg, 84);
    ok &= add.save(images + "/addIcon.png");
    shown.push_back({"addIcon.png", addSvg, {}});

    // Every weather icon also gets an animation. The two card pictures are added only here, so
    // they have no SVG.
    std::vector<Icon> anims = weather;
    anims.push_back(turbine());
    anims.push_back(windArrows());
    for (const auto& ic : anims) {
        const QByteArray json = lottieFor(ic);
        ok &= writeFile(animations + "/" + ic.name + ".json", json);
        total += json.size();
        shown.push_back({ic.name, {}, json});
    }
    const QImage sheet = gallery(shown);
    ok &= sheet.save(root.filePath("docs/icon-gallery.png"));
    // The count adds one for the gallery PNG. The byte total covers only the SVG and JSON written,
    // not the PNGs.
    std::printf("wrote %zu files, %lld bytes of SVG and JSON\n", shown.size() + 1, total);
    return ok ? 0 : 1;
}
