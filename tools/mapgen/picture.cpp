/*
 * Paints the world into an RGB pixel buffer and encodes it as PNG. renderPicture colours each
 * pixel from the height field, then draws rivers, trees, solid objects and match data in that
 * order, so later marks cover earlier ones. Canvas converts between world metres and pixels and
 * clips at the border, which lets its shape methods draw partly or wholly outside the image. The
 * finished buffer goes to the PNG encoder, whose callback collects the bytes.
 */
#include "tools/mapgen/picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include <stb_image_write.h>

namespace cf::mapgen {

namespace {

using Colour = std::array<std::uint8_t, 3>;

// Keeps a reference to the height field, which must outlive the canvas. Pixels are stored row by
// row, three bytes each, with the northern edge in row 0.
class Canvas {
public:
    Canvas(const cf::HeightField& hf, int size) : hf_(hf), size_(size), pixels_(static_cast<std::size_t>(size) * size * 3, 0) {}

    int size() const { return size_; }
    // Taken from the x extent alone, so radii and widths converted with it presume a terrain as
    // long in z as in x.
    double metresPerPixel() const { return hf_.sizeX() / size_; }
    // The half moves the sample to the middle of the pixel. With minX -800, a width of 1600 m and
    // 16 pixels, pixel 0 samples x = -750.
    double worldX(int px) const { return hf_.minX() + (px + 0.5) / size_ * hf_.sizeX(); }
    double worldZ(int py) const { return hf_.maxZ() - (py + 0.5) / size_ * hf_.sizeZ(); }
    double pixelX(double x) const { return (x - hf_.minX()) / hf_.sizeX() * size_; }
    // Rows grow downwards while z grows northwards, hence maxZ minus z. The result is fractional;
    // callers floor it to get a pixel.
    double pixelY(double z) const { return (hf_.maxZ() - z) / hf_.sizeZ() * size_; }

    void set(int px, int py, Colour c) {
        if (px < 0 || py < 0 || px >= size_ || py >= size_) return;
        std::size_t at = (static_cast<std::size_t>(py) * size_ + px) * 3;
        pixels_[at] = c[0];
        pixels_[at + 1] = c[1];
        pixels_[at + 2] = c[2];
    }

    // The centre is in metres but the radius in pixels, so a marker keeps its size at any picture
    // resolution. The extra 0.25 rounds out small discs: radius 0 or 0.5 gives one pixel, radius 1
    // a plus of five.
    void disc(double x, double z, double radiusPx, Colour c) {
        double cx = pixelX(x), cy = pixelY(z);
        int r = static_cast<int>(std::ceil(radiusPx));
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (dx * dx + dy * dy <= radiusPx * radiusPx + 0.25)
                    set(static_cast<int>(std::floor(cx)) + dx, static_cast<int>(std::floor(cy)) + dy, c);
    }

    void line(double x0, double z0, double x1, double z1, Colour c, double widthPx = 1) {
        double ax = pixelX(x0), ay = pixelY(z0), bx = pixelX(x1), by = pixelY(z1);
        // One step per pixel along the longer axis leaves no gaps. The minimum of 1 avoids
        // dividing by zero when both ends coincide.
        int steps = std::max(1, static_cast<int>(std::ceil(std::max(std::fabs(bx - ax), std::fabs(by - ay)))));
        // The brush is a square of side 2r + 1, so widths come out odd: 1 stays 1, 2 and 3 both
        // give 3, and 4 gives 5.
        int r = std::max(0, static_cast<int>(widthPx / 2));
        for (int s = 0; s <= steps; ++s) {
            double t = static_cast<double>(s) / steps;
            int px = static_cast<int>(std::floor(ax + (bx - ax) * t)), py = static_cast<int>(std::floor(ay + (by - ay) * t));
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) set(px + dx, py + dy, c);
        }
    }

    void ring(double x, double z, double radius, Colour c) {
        // A circle is about 6.28 radii round, so six segments per pixel of radius make each about
        // a pixel long: 10 pixels give 60 segments. Small rings still get 16.
        int steps = std::max(16, static_cast<int>(radius / metresPerPixel() * 6));
        for (int s = 0; s < steps; ++s) {
            double a0 = 2 * std::numbers::pi * s / steps, a1 = 2 * std::numbers::pi * (s + 1) / steps;
            line(x + radius * std::cos(a0), z + radius * std::sin(a0), x + radius * std::cos(a1), z + radius * std::sin(a1), c);
        }
    }

    // A footprint turned by yaw about +y, filled.
    void box(Vec3 centre, Vec3 size, double yawDegrees, Colour c) {
        double cy = std::cos(yawDegrees * std::numbers::pi / 180), sy = std::sin(yawDegrees * std::numbers::pi / 180);
        // Half the diagonal covers the footprint at any yaw, and the extra pixel makes up for
        // truncation. A 6 by 8 m box reaches 5 m.
        double reach = std::hypot(size.x, size.z) / 2 / metresPerPixel() + 1;
        int px0 = static_cast<int>(pixelX(centre.x) - reach), px1 = static_cast<int>(pixelX(centre.x) + reach);
        int py0 = static_cast<int>(pixelY(centre.z) - reach), py1 = static_cast<int>(pixelY(centre.z) + reach);
        bool any = false;
        for (int py = py0; py <= py1; ++py)
            for (int px = px0; px <= px1; ++px) {
                double dx = worldX(px) - centre.x, dz = worldZ(py) - centre.z;
                // Turns the offset back by the yaw into the box's own axes, where the test is a
                // plain comparison with the half sizes. At 90 degrees, a point 3 m north becomes
                // lx = -3, lz = 0.
                double lx = cy * dx - sy * dz, lz = sy * dx + cy * dz;
                if (std::fabs(lx) <= size.x / 2 && std::fabs(lz) <= size.z / 2) {
                    set(px, py, c);
                    any = true;
                }
            }
        if (!any) disc(centre.x, centre.z, 0, c);  // smaller than a pixel: still shown
    }

    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

private:
    const cf::HeightField& hf_;
    int size_;
    std::vector<std::uint8_t> pixels_;
};

Colour mix(Colour a, Colour b, double t) {
    // Clamping keeps the channels within 0..255 for the casts and lets callers pass ratios outside
    // the ramp.
    t = std::clamp(t, 0.0, 1.0);
    return {static_cast<std::uint8_t>(a[0] + (b[0] - a[0]) * t), static_cast<std::uint8_t>(a[1] + (b[1] - a[1]) * t),
            static_cast<std::uint8_t>(a[2] + (b[2] - a[2]) * t)};
}

Colour terrainColour(double h, double water) {
    if (h <= water) return mix({18, 45, 100}, {70, 140, 200}, h / water);
    // Flat 5 m bands compress well and read like a contour map.
    double band = std::floor(h / 5) * 5;
    static const std::array<std::pair<double, Colour>, 6> kRamp = {{{25, {222, 206, 150}},
                                                                    {35, {132, 178, 90}},
                                                                    {70, {92, 138, 66}},
                                                                    {100, {150, 140, 96}},
                                                                    {140, {128, 106, 84}},
                                                                    {200, {200, 196, 190}}}};
    // Finds the pair of stops around the band and blends them. Height 52 falls in band 50, which
    // lies 15/35 of the way from stop 35 to stop 70. Bands below 25 clamp to the first colour;
    // from 200 up the last one is used.
    for (std::size_t i = 0; i + 1 < kRamp.size(); ++i)
        if (band < kRamp[i + 1].first) return mix(kRamp[i].second, kRamp[i + 1].second, (band - kRamp[i].first) / (kRamp[i + 1].first - kRamp[i].first));
    return kRamp.back().second;
}

// The encoder may deliver the file in several pieces; context is the vector they are appended to,
// in order.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<std::uint8_t> renderPicture(const World& world, int size) {
    if (size < 16 || size > 8192) throw std::invalid_argument("picture size must be 16..8192");
    const auto& t = world.terrain;
    const auto& hf = t.heights;
    Canvas c(hf, size);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px)
            c.set(px, py, terrainColour(hf.heightAt(static_cast<float>(c.worldX(px)), static_cast<float>(c.worldZ(py))), t.waterLevel));

    const Objects& ob = world.objects;
    for (const auto& river : ob.rivers)
        for (std::size_t i = 0; i + 1 < river.path.size(); ++i)
            c.line(river.path[i].x, river.path[i].z, river.path[i + 1].x, river.path[i + 1].z, {60, 120, 205},
                   std::max(1.0, river.width / c.metresPerPixel()));
    for (const auto& tree : t.trees) {
        // A tree whose prototype index is out of range is drawn with a 2 m crown instead of
        // reading past the list.
        double crown = tree.prototype < t.treePrototypes.size() ? t.treePrototypes[tree.prototype].crownRadius * tree.scale : 2.0;
        c.disc(tree.position.x, tree.position.z, std::max(0.5, crown / c.metresPerPixel()), {38, 84, 40});
    }
    for (const auto& r : ob.rocks) c.box(r.position, r.size, r.yawDegrees, {118, 118, 118});
    for (const auto& w : ob.walls) c.box(w.position, w.size, w.yawDegrees, {70, 70, 70});
    for (const auto& b : ob.buildings) c.box(b.position, b.size, b.yawDegrees, {150, 60, 45});

    const Match& m = world.match;
    const auto& corners = m.landVolume.corners;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        // The modulo joins the last corner to the first. Corners are Vec2, so their y is the
        // world's z.
        const Vec2 a = corners[i], b = corners[(i + 1) % corners.size()];
        c.line(a.x, a.y, b.x, b.y, {250, 250, 250});
    }
    for (std::size_t i = 0; i < m.planeRoutes.left.size() && i < m.planeRoutes.right.size(); ++i) {
        Vec3 a = m.planeRoutes.left[i], b = m.planeRoutes.right[i];
        c.line(a.x, a.z, b.x, b.z, {250, 236, 110});
        c.disc(b.x, b.z, 3, {250, 236, 110});  // the end the plane flies to
    }
    for (const auto& z : m.offlineZones) c.ring(z.position.x, z.position.z, z.radius, {70, 215, 220});
    static const Colour kZoneColours[] = {{255, 80, 80},  {255, 170, 40}, {240, 240, 60}, {90, 230, 90},
                                          {60, 200, 250}, {120, 120, 255}, {220, 110, 250}, {255, 255, 255}};
    for (std::size_t k = 0; k < m.botZones.size(); ++k)
        for (const auto& p : m.botZones[k].wayPoints) c.disc(p.x, p.z, 1, kZoneColours[k % 8]);
    for (const auto& sc : m.startCentres) {
        c.disc(sc.position.x, sc.position.z, 6, {230, 40, 200});
        c.disc(sc.position.x, sc.position.z, 3, {255, 255, 255});
    }
    c.ring(m.safeArea.position.x, m.safeArea.position.z, m.circle.localRadius * m.safeArea.scale, {230, 40, 40});
    const auto& cand = m.circle.candidates;
    for (std::size_t i = 0; i < cand.size(); ++i) {
        // The same index ranges as isDrawn in validate.cpp; change them together, or the picture
        // marks other candidates than the checks test.
        bool inner = i >= 17 && i < 23, outer = i < 7;
        Colour col = inner ? Colour{230, 30, 30} : outer ? Colour{255, 140, 20} : Colour{255, 255, 255};
        // A black disc one pixel larger goes down first and leaves an outline that stands out on
        // any terrain colour.
        c.disc(cand[i].x, cand[i].z, inner || outer ? 3 : 2, {0, 0, 0});
        c.disc(cand[i].x, cand[i].z, inner || outer ? 2 : 1, col);
    }

    std::vector<std::uint8_t> png;
    if (!stbi_write_png_to_func(appendBytes, &png, size, size, 3, c.pixels().data(), size * 3))
        throw std::runtime_error("PNG encoding of the world picture failed");
    return png;
}

}  // namespace cf::mapgen
