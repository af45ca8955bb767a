/*
 * Keeps pictures as RGBA bytes in memory, samples and edits them, and converts them to and from
 * PNG. Pixel rows are stored bottom first while PNG rows run from the top, so decoding and
 * encoding both pass through a row flip. Render targets build on this lazily: a camera leaves a
 * painter callback, and reading the target allocates its picture, runs the pending painter and
 * hands back the pixels. Clearing or copying into a target drops the pending painter, because it
 * would otherwise paint over the newer content at the next read.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include <stb_image.h>
#include <stb_image_write.h>

namespace cf {

namespace {

// Written as !(v > 0) so that a NaN becomes 0 instead of reaching lround. Values in between round
// to nearest: 0.5 gives 127.5, which becomes 128.
std::uint8_t ToByte(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

// Swaps rows in place from both ends towards the middle. With height 5, rows 0 and 4 and rows 1
// and 3 trade places and row 2 stays.
void FlipRows(std::vector<std::uint8_t>& rgba, int width, int height) {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        auto* a = rgba.data() + static_cast<std::size_t>(y) * row;
        auto* b = rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

// Callback for the PNG writer. It appends, so output delivered in several pieces ends up joined in
// order.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

}  // namespace

// The buffer is sized from the base class members, which are already clamped, not from the
// parameters: a width of -3 gives an empty buffer rather than a huge one.
Texture2D::Texture2D(int width, int height)
    : Texture(width, height), rgba_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

Color Texture2D::GetPixel(int x, int y) const {
    // An empty texture has no edge to clamp to, and std::clamp needs its upper bound not to lie
    // below the lower one.
    if (width_ == 0 || height_ == 0) return {0, 0, 0, 0};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const auto* p = rgba_.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x) * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Writes outside the picture are ignored, unlike reads, which clamp to the edge.
void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    auto* p = rgba_.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x) * 4;
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

void Texture2D::Fill(const Color& c) {
    const std::uint8_t b[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    for (std::size_t i = 0; i < rgba_.size(); i += 4) std::memcpy(&rgba_[i], b, 4);
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    if (width_ == 0 || height_ == 0 || !std::isfinite(u) || !std::isfinite(v)) return {0, 0, 0, 0};
    // Shifts to texel centres. With width 4, u = 0.125 gives x = 0, purely column 0; u = 0 gives x
    // = -0.5, a mix of columns -1 and 0 that GetPixel clamps to the same column.
    const float x = u * static_cast<float>(width_) - 0.5f;
    const float y = v * static_cast<float>(height_) - 0.5f;
    const float fx0 = std::floor(x), fy0 = std::floor(y);
    const float tx = x - fx0, ty = y - fy0;
    // Clamp in float first: a coordinate far outside would overflow the int conversion.
    const int x0 = static_cast<int>(std::clamp(fx0, -1.0f, static_cast<float>(width_)));
    const int y0 = static_cast<int>(std::clamp(fy0, -1.0f, static_cast<float>(height_)));
    const Color a = GetPixel(x0, y0), b = GetPixel(x0 + 1, y0), c = GetPixel(x0, y0 + 1), d = GetPixel(x0 + 1, y0 + 1);
    auto mix = [&](float p, float q, float r, float s) {
        const float top = p + (q - p) * tx;
        const float bottom = r + (s - r) * tx;
        return top + (bottom - top) * ty;
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
}

bool HasPngSignature(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes.size() >= 8 && std::memcmp(bytes.data(), sig, 8) == 0;
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> png, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (!HasPngSignature(png)) return fail("not a PNG picture");
    if (png.size() > static_cast<std::size_t>(INT32_MAX)) return fail("picture too large");
    int w = 0, h = 0, n = 0;
    const auto* data = reinterpret_cast<const stbi_uc*>(png.data());
    const int len = static_cast<int>(png.size());
    // Reads just the header, so the size limit is applied before memory for the pixels is
    // requested.
    if (!stbi_info_from_memory(data, len, &w, &h, &n)) return fail("the PNG picture does not decode");
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) return fail("the PNG picture is too large");
    // The final 4 forces RGBA output whatever the file holds; n still reports the file's own
    // channel count.
    stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &n, 4);
    if (!pixels) return fail("the PNG picture does not decode");
    // The members change after the last step that can report failure, which is what leaves the
    // texture untouched on a false return.
    width_ = w;
    height_ = h;
    rgba_.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    FlipRows(rgba_, width_, height_);
    return true;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    std::vector<std::uint8_t> out;
    if (width_ == 0 || height_ == 0) return out;
    // Flips a copy, since this method is const and the stored rows must stay bottom first.
    std::vector<std::uint8_t> topDown = rgba_;
    FlipRows(topDown, width_, height_);
    stbi_write_png_to_func(&AppendBytes, &out, width_, height_, 4, topDown.data(), width_ * 4);
    return out;
}

std::shared_ptr<Texture2D> Texture2D::FromPNG(std::span<const std::uint8_t> png, std::string* error) {
    auto t = std::make_shared<Texture2D>(0, 0);
    if (!t->LoadImage(png, error)) return nullptr;
    return t;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<const Texture2D> texture, std::string name) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    // The size has to be read before the pointer is moved into the sprite below. Without a texture
    // the rect keeps its zeros.
    if (texture) s->rect = Vec4(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    s->pivot = Vec2(0, 0);
    s->texture = std::move(texture);
    return s;
}

Texture2D& RenderTexture::Picture() {
    if (!picture_) picture_ = std::make_unique<Texture2D>(width_, height_);
    return *picture_;
}

const Texture2D& RenderTexture::ReadPixels() {
    Texture2D& p = Picture();
    if (painter_) {
        // The painter is taken out before it runs, so a painter that reads this same target gets
        // the picture as it stands instead of calling itself again.
        auto paint = std::move(painter_);
        painter_ = nullptr;
        paint(p);
    }
    return p;
}

void RenderTexture::Clear(const Color& c) {
    painter_ = nullptr;
    Picture().Fill(c);
}

void RenderTexture::CopyFrom(RenderTexture& source) {
    if (&source == this) return;
    // Reading the source may run its painter. This comes before our own painter is dropped, so a
    // source painter that reads this target still finds its pending picture.
    const Texture2D& src = source.ReadPixels();
    painter_ = nullptr;
    Texture2D& dst = Picture();
    if (src.width() == dst.width() && src.height() == dst.height()) {
        dst.pixels() = src.pixels();
        return;
    }
    // Integer scaling picks one source texel per target texel: from width 8 to width 2, x = 1
    // reads column 1 * 8 / 2 = 4.
    for (int y = 0; y < dst.height(); ++y)
        for (int x = 0; x < dst.width(); ++x)
            dst.SetPixel(x, y, src.GetPixel(x * src.width() / std::max(1, dst.width()),
                                            y * src.height() / std::max(1, dst.height())));
}

bool RenderTexture::SavePNG(const std::filesystem::path& file, std::string* error) {
    // Painting and encoding finish before the file is opened and truncated.
    const auto bytes = ReadPixels().EncodeToPNG();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        if (error) *error = file.string() + ": cannot be written";
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        if (error) *error = file.string() + ": write failed";
        return false;
    }
    return true;
}

}  // namespace cf
