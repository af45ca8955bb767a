/*
 * Keeps the state of drawn elements and turns rich-text markup into styled runs. Images and raw
 * images hold an asset name beside the resolved object; setters and OnCreate look the name up in
 * the RenderService. Text stores its string untouched and parses it anew on each call to Runs,
 * which VisibleText also goes through. Parsing cuts the string into tokens, pairs opening and
 * closing tags, then walks the tokens with a stack of styles.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/render/render_service.h"
#include "engine/ui/layout.h"

namespace cf {

// ---------------------------------------------------------------- graphic

bool Graphic::drawn() const { return isActiveAndEnabled() && EffectiveAlpha() > 0; }

// Four factors multiply, so a zero in one of them hides the graphic. The colour is not clamped, so
// the result can exceed 1.
float Graphic::EffectiveAlpha() const { return color.a * tint_.a * canvasAlpha_ * GroupAlpha(gameObject()); }

void Graphic::Describe(TypeBuilder<Graphic>& t) {
    CF_FIELD(t, color);
    CF_FIELD(t, raycastTarget);
}

// The name follows the sprite so that the described field agrees with what is shown; null clears
// both.
void Image::SetSprite(std::shared_ptr<const Sprite> s) {
    sprite_ = std::move(s);
    sprite.name = sprite_ ? sprite_->name : std::string();
}

// The reference is kept even when the lookup finds nothing, so the name can be set while sprite_
// is null.
void Image::SetSprite(const AssetRef<SpriteAsset>& s) {
    sprite = s;
    sprite_ = s.empty() ? nullptr : world().Service<RenderService>().FindSprite(s.name);
}

// NaN would pass through clamp unchanged, hence the finite test. Both infinities give 0, so +inf
// does not mean full.
void Image::SetFillAmount(float v) { fillAmount = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

void Image::OnCreate() {
    // The field is public and may have been written without the setter, so the range is enforced
    // here again.
    SetFillAmount(fillAmount);
    // A sprite already assigned wins over the name.
    if (!sprite_ && !sprite.empty()) sprite_ = world().Service<RenderService>().FindSprite(sprite.name);
}

void Image::Describe(TypeBuilder<Image>& t) {
    t.Base<Graphic>();
    CF_FIELD(t, sprite);
    CF_FIELD(t, imageType);
    CF_FIELD(t, fillMethod);
    CF_FIELD(t, fillAmount);
    CF_FIELD(t, fillOrigin);
    CF_FIELD(t, fillClockwise);
    CF_FIELD(t, preserveAspect);
}

void RawImage::OnCreate() {
    if (!texture_ && !texture.empty()) {
        // An existing texture of that name is preferred; the 256 by 256 request is made only when
        // the lookup gives none.
        if (auto t = world().Service<RenderService>().FindNamedTexture(texture)) texture_ = t;
        else texture_ = world().Service<RenderService>().NamedTexture(texture, 256, 256);
    }
}

void RawImage::Describe(TypeBuilder<RawImage>& t) {
    t.Base<Graphic>();
    CF_FIELD(t, texture);
    CF_FIELD(t, uvRect);
}

// ---------------------------------------------------------------- rich text

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // tolower is undefined for negative values, which a plain char above 127 can be, hence the
    // casts.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// On failure out is left as it was.
bool ParseColour(std::string_view v, Color& out) {
    if (!v.empty() && v.front() == '#') {
        if (v.size() != 7 && v.size() != 9) return false;
        float ch[4] = {1, 1, 1, 1};
        // Each step reads one pair of digits after the '#'. "#ff8000" gives 255, 128 and 0, so 1,
        // about 0.502 and 0; alpha keeps its preset 1 unless a fourth pair exists.
        for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
            const int hi = HexDigit(v[i + 1]), lo = i + 2 < v.size() ? HexDigit(v[i + 2]) : -1;
            if (hi < 0 || lo < 0) return false;
            ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    static const std::pair<std::string_view, std::uint32_t> names[] = {
        {"aqua", 0x00ffff},    {"black", 0x000000},   {"blue", 0x0000ff},     {"brown", 0xa52a2a}, {"cyan", 0x00ffff},
        {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff}, {"green", 0x008000},   {"grey", 0x808080},  {"lightblue", 0xadd8e6},
        {"lime", 0x00ff00},    {"magenta", 0xff00ff}, {"maroon", 0x800000},   {"navy", 0x000080},  {"olive", 0x808000},
        {"orange", 0xffa500},  {"purple", 0x800080},  {"red", 0xff0000},      {"silver", 0xc0c0c0}, {"teal", 0x008080},
        {"white", 0xffffff},   {"yellow", 0xffff00}};
    for (const auto& [n, rgb] : names) {
        if (EqualsNoCase(n, v)) {
            out = {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, 1};
            return true;
        }
    }
    return false;
}

// The views point into the text being parsed, so tokens must not outlive it. For a tag, raw
// includes the angle brackets, ready to be shown if the tag stays unmatched.
struct Token {
    enum class Kind { Text, Open, Close } kind = Kind::Text;
    std::string_view raw;
    std::string_view name;
    Color colour{};
    int size = 0;
    bool matched = false;
};

// Reads "<...>" at text[at] (text[at] == '<'); returns false when it is no tag of the markup.
bool ReadTag(std::string_view text, std::size_t at, Token& t) {
    const auto end = text.find('>', at + 1);
    if (end == std::string_view::npos) return false;
    const std::string_view body = text.substr(at + 1, end - at - 1);
    // In "<<b>" the first '<' is refused here, and the caller's scan then finds the real tag at
    // the second.
    if (body.find('<') != std::string_view::npos) return false;
    t.raw = text.substr(at, end - at + 1);
    if (!body.empty() && body.front() == '/') {
        const std::string_view n = body.substr(1);
        if (n != "b" && n != "i" && n != "color" && n != "size") return false;
        t.kind = Token::Kind::Close;
        t.name = n;
        return true;
    }
    const auto eq = body.find('=');
    const std::string_view n = body.substr(0, eq);
    const std::string_view v = eq == std::string_view::npos ? std::string_view() : body.substr(eq + 1);
    t.kind = Token::Kind::Open;
    t.name = n;
    if ((n == "b" || n == "i") && eq == std::string_view::npos) return true;
    if (n == "color" && eq != std::string_view::npos) return ParseColour(v, t.colour);
    // At most four digits pass, so stoi gets a number from 0 to 9999 and cannot throw.
    if (n == "size" && !v.empty() && v.size() < 5 && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        t.size = std::stoi(std::string(v));
        return true;
    }
    return false;
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, const Color& base, int baseSize, bool bold, bool italic) {
    std::vector<Token> tokens;
    std::size_t start = 0;
    auto flush = [&](std::size_t to) {
        if (to > start) tokens.push_back({Token::Kind::Text, text.substr(start, to - start), {}, {}, 0, false});
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<') continue;
        Token t;
        // A refused '<' stays in the pending text, and the scan goes on with the next character.
        if (!ReadTag(text, i, t)) continue;
        flush(i);
        tokens.push_back(t);
        // One less than the tag's length, because the loop's own increment adds the last step.
        i += t.raw.size() - 1;
        start = i + 1;
    }
    flush(text.size());
    // Indices of tags still open, innermost last. A closing tag is compared with the innermost
    // only: in "<b><i>x</b></i>" the italic pair matches, while "<b>" and "</b>" are shown as
    // text.
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == Token::Kind::Open) open.push_back(i);
        else if (tokens[i].kind == Token::Kind::Close && !open.empty() && tokens[open.back()].name == tokens[i].name) {
            tokens[open.back()].matched = tokens[i].matched = true;
            open.pop_back();
        }
    }
    struct Style {
        Color colour;
        bool bold, italic;
        int size;
    };
    std::vector<Style> styles{{base, bold, italic, baseSize}};
    std::vector<TextRun> runs;
    // Text in the same style joins the previous run, so "a<b></b>c" yields the single run "ac".
    auto append = [&](std::string_view s) {
        const Style& st = styles.back();
        if (!runs.empty()) {
            TextRun& last = runs.back();
            if (ApproxEqual(last.color, st.colour) && last.bold == st.bold && last.italic == st.italic && last.size == st.size) {
                last.text += s;
                return;
            }
        }
        runs.push_back({std::string(s), st.colour, st.bold, st.italic, st.size});
    };
    for (const auto& t : tokens) {
        if (t.kind == Token::Kind::Text || !t.matched) {
            append(t.raw);
        } else if (t.kind == Token::Kind::Open) {
            // Starting from a copy of the current style lets nested tags add up, as bold inside a
            // colour does.
            Style s = styles.back();
            if (t.name == "b") s.bold = true;
            else if (t.name == "i") s.italic = true;
            else if (t.name == "color") s.colour = t.colour;
            else if (t.name == "size") s.size = t.size;
            styles.push_back(s);
        } else if (styles.size() > 1) {
            // Matched pairs are properly nested, so this restores the style from before the tag's
            // own opener.
            styles.pop_back();
        }
    }
    return runs;
}

// For empty text the plain path still returns one empty run, whereas the rich path returns none.
std::vector<TextRun> Text::Runs() const {
    const bool b = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    const bool i = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    if (!supportRichText) return {TextRun{text, color, b, i, fontSize}};
    return ParseRichText(text, color, fontSize, b, i);
}

// Unmatched markup remains: with rich text on, "<b>Hi</b> <x>" becomes "Hi <x>".
std::string Text::VisibleText() const {
    std::string out;
    for (const auto& r : Runs()) out += r.text;
    return out;
}

void Text::Describe(TypeBuilder<Text>& t) {
    t.Base<Graphic>();
    CF_FIELD(t, text);
    CF_FIELD(t, font);
    CF_FIELD(t, fontSize);
    CF_FIELD(t, fontStyle);
    CF_FIELD(t, alignment);
    CF_FIELD(t, supportRichText);
    CF_FIELD(t, lineSpacing);
}

}  // namespace cf
