#pragma once
// Layer masks: one bit a layer, 32 layers. The mask is signed so that masks written as
// negative numbers in tables and scenes read as intended (-257 is every layer but 8).

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace cf {

class Content;

using LayerMask = std::int32_t;

inline constexpr int kLayerCount = 32;
inline constexpr LayerMask kAllLayers = -1;

constexpr LayerMask LayerBit(int layer) {
    return layer >= 0 && layer < kLayerCount ? static_cast<LayerMask>(std::uint32_t{1} << layer) : 0;
}
constexpr bool MaskHasLayer(LayerMask mask, int layer) {
    return layer >= 0 && layer < kLayerCount && ((static_cast<std::uint32_t>(mask) >> layer) & 1u) != 0;
}

// The mask of the named layers (data/layers.json names them); an unknown name adds nothing.
LayerMask LayerMaskOf(const Content& content, std::initializer_list<std::string_view> names);
// What a query sees when it names no mask: every layer but "Ignore Raycast".
LayerMask DefaultRaycastLayers(const Content& content);

}  // namespace cf
