/*
 * Stores animator values by name or layer and runs button handlers; a name that was not set reads
 * as false or 0, a layer as 1.
 */
#include "game/ports/presentation.h"

namespace game {

bool Animator::GetBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

int Animator::GetInteger(std::string_view name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
}

float Animator::GetFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Animator::SetLayerWeight(int layer, float w) {
    if (layer < 0 || layer > 31) return;
    // Setting layer 3 first grows the list to four and fills 0 to 2 with 1, the weight an unset
    // layer reports.
    if (layers_.size() <= static_cast<std::size_t>(layer)) layers_.resize(layer + 1, 1.0f);
    layers_[layer] = w;
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) return 1.0f;
    return layers_[layer];
}

void Button::Click() {
    if (!isActiveAndEnabled()) return;
    auto handlers = onClick_;  // a handler may add another
    for (auto& f : handlers) f();
}

}  // namespace game
