#pragma once
// Drawn elements: images, raw images and texts. Headless nothing is drawn; what matters is
// the state the game sets and reads (colour, sprite, fill, text) and whether an element is
// drawn and catches touches. A graphic's enabled flag is its "drawn" flag, separate from
// its object's active flag.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/math/color.h"
#include "engine/render/color_field.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace cf {

struct FontAsset {
    static constexpr std::string_view kind = "font";
};

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};  // kept as set, not clamped
    bool raycastTarget = true;

    // The canvas renderer's own alpha (toggles fade their check mark with it).
    float canvasAlpha() const { return canvasAlpha_; }
    void SetCanvasAlpha(float a) { canvasAlpha_ = a; }
    // The tint of a selectable's state transition, multiplied with the colour when drawn.
    Color tint() const { return tint_; }
    void SetTint(const Color& c) { tint_ = c; }
    // Drawn now: enabled on an active object, and not faded out entirely.
    bool drawn() const;
    float EffectiveAlpha() const;

    static void Describe(TypeBuilder<Graphic>& t);

private:
    float canvasAlpha_ = 1;
    Color tint_{1, 1, 1, 1};
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
public:
    AssetRef<SpriteAsset> sprite;
    ImageType imageType = ImageType::Simple;  // "type" names the component in files
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;  // set through SetFillAmount, which keeps it in 0..1
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    std::shared_ptr<const Sprite> currentSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<const Sprite> s);
    void SetSprite(const AssetRef<SpriteAsset>& s);
    // A selectable's sprite swap shows over the sprite while set.
    std::shared_ptr<const Sprite> overrideSprite() const { return override_; }
    void SetOverrideSprite(std::shared_ptr<const Sprite> s) { override_ = std::move(s); }
    std::shared_ptr<const Sprite> activeSprite() const { return override_ ? override_ : sprite_; }
    void SetFillAmount(float v);
    float GetFillAmount() const { return fillAmount; }

    void OnCreate();

    static void Describe(TypeBuilder<Image>& t);

private:
    std::shared_ptr<const Sprite> sprite_;
    std::shared_ptr<const Sprite> override_;
};

class RawImage : public Graphic {
public:
    std::string texture;  // a named render texture (the minimap's picture)
    Vec4 uvRect{0, 0, 1, 1};

    std::shared_ptr<Texture> currentTexture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture> t) { texture_ = std::move(t); }

    void OnCreate();

    static void Describe(TypeBuilder<RawImage>& t);

private:
    std::shared_ptr<Texture> texture_;
};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// A piece of text with one style, as rich-text markup resolves it.
struct TextRun {
    std::string text;
    Color color{1, 1, 1, 1};
    bool bold = false;
    bool italic = false;
    int size = 0;
};

// Splits rich text into runs. Known tags are <color=#RRGGBB>, <color=#RRGGBBAA>,
// <color=name>, <b>, <i> and <size=N>, each closed by its own closing tag; anything else
// that looks like a tag, a tag never closed and a closing tag that closes nothing are shown
// as text, as the interface does.
std::vector<TextRun> ParseRichText(std::string_view text, const Color& base, int baseSize, bool bold, bool italic);

class Text : public Graphic {
public:
    std::string text;  // kept exactly as set
    AssetRef<FontAsset> font;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    float lineSpacing = 1;

    void SetText(std::string t) { text = std::move(t); }
    const std::string& GetText() const { return text; }
    std::vector<TextRun> Runs() const;
    // The characters shown, markup removed.
    std::string VisibleText() const;

    static void Describe(TypeBuilder<Text>& t);
};

}  // namespace cf

template <>
struct cf::EnumNames<cf::ImageType> {
    static constexpr std::pair<cf::ImageType, std::string_view> values[] = {
        {cf::ImageType::Simple, "Simple"}, {cf::ImageType::Sliced, "Sliced"}, {cf::ImageType::Tiled, "Tiled"}, {cf::ImageType::Filled, "Filled"}};
};
template <>
struct cf::EnumNames<cf::FillMethod> {
    static constexpr std::pair<cf::FillMethod, std::string_view> values[] = {{cf::FillMethod::Horizontal, "Horizontal"},
                                                                             {cf::FillMethod::Vertical, "Vertical"},
                                                                             {cf::FillMethod::Radial90, "Radial90"},
                                                                             {cf::FillMethod::Radial180, "Radial180"},
                                                                             {cf::FillMethod::Radial360, "Radial360"}};
};
template <>
struct cf::EnumNames<cf::FontStyle> {
    static constexpr std::pair<cf::FontStyle, std::string_view> values[] = {{cf::FontStyle::Normal, "Normal"},
                                                                            {cf::FontStyle::Bold, "Bold"},
                                                                            {cf::FontStyle::Italic, "Italic"},
                                                                            {cf::FontStyle::BoldAndItalic, "BoldAndItalic"}};
};
template <>
struct cf::EnumNames<cf::TextAnchor> {
    static constexpr std::pair<cf::TextAnchor, std::string_view> values[] = {
        {cf::TextAnchor::UpperLeft, "UpperLeft"},     {cf::TextAnchor::UpperCenter, "UpperCenter"},
        {cf::TextAnchor::UpperRight, "UpperRight"},   {cf::TextAnchor::MiddleLeft, "MiddleLeft"},
        {cf::TextAnchor::MiddleCenter, "MiddleCenter"}, {cf::TextAnchor::MiddleRight, "MiddleRight"},
        {cf::TextAnchor::LowerLeft, "LowerLeft"},     {cf::TextAnchor::LowerCenter, "LowerCenter"},
        {cf::TextAnchor::LowerRight, "LowerRight"}};
};
