#pragma once
// Animator parameters, the camera's lens and the 2D interface pieces the game sets, as
// stand-ins for the presentation kits until they are merged. They keep the state the game
// writes and give it back; nothing is drawn.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/world.h"

namespace game {

class Animator : public cf::Component {
public:
    void SetBool(std::string_view name, bool v) { bools_[std::string(name)] = v; }
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int v) { ints_[std::string(name)] = v; }
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float v) { floats_[std::string(name)] = v; }
    float GetFloat(std::string_view name) const;
    void SetLayerWeight(int layer, float w);
    float GetLayerWeight(int layer) const;

private:
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, float, std::less<>> floats_;
    std::vector<float> layers_;
};

class Camera : public cf::Component {
public:
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    static void Describe(cf::TypeBuilder<Camera>& t) {
        CF_FIELD(t, fieldOfView);
        CF_FIELD(t, nearClipPlane);
        CF_FIELD(t, farClipPlane);
    }
};

inline const glm::vec4 kWhite{1, 1, 1, 1};
inline const glm::vec4 kYellow{1, 0.92f, 0.016f, 1};

class Image : public cf::Component {
public:
    glm::vec4 color{1, 1, 1, 1};
    float fillAmount = 1;
    static void Describe(cf::TypeBuilder<Image>& t) {
        CF_FIELD(t, color);
        CF_FIELD(t, fillAmount);
    }
};

class Button : public cf::Component {
public:
    void AddListener(std::function<void()> f) { onClick_.push_back(std::move(f)); }
    // A tap: runs the handlers in the order they were added, while the button is shown.
    void Click();

private:
    std::vector<std::function<void()>> onClick_;
};

class Slider : public cf::Component {
public:
    float value = 0;
    static void Describe(cf::TypeBuilder<Slider>& t) { CF_FIELD(t, value); }
};

class Text : public cf::Component {
public:
    std::string text;
    static void Describe(cf::TypeBuilder<Text>& t) { CF_FIELD(t, text); }
};

}  // namespace game
