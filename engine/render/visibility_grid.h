#pragma once
// The renderers at rest, kept by where they stand so that a camera's pass visits only what
// can be in its view. Each one sits in a cell of 32 m on the ground plane by its box's
// centre; cells are grouped in blocks of 8 x 8. A cell and a block keep a box holding all
// their members' boxes and the set of their members' layers. A camera tests a block's box,
// then its cells': one wholly outside the view skips all it holds, one wholly inside counts
// all it holds as seen, and only the cells in between test their members one by one, with
// the very test every renderer had before. The answers are therefore the members' own.

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/renderer.h"

namespace cf {

struct CameraView;

class VisibilityGrid {
public:
    // Where a member sits: its cell and its index among the cell's members.
    struct Place {
        std::int32_t cell = -1;
        std::uint32_t index = 0;
    };

    // Whether a box and layer may sit in the grid: finite, not wider than a cell, layer 0..31.
    static bool Fits(const Bounds& box, int layer);

    // The member's renderer slot is its name for the pass: seen members get stamps[slot].
    Place Insert(std::uint32_t slot, const Bounds& box, int layer);
    // Takes the member out; returns the slot of the member that took its place, or -1.
    std::int64_t Remove(const Place& place);
    void SetSlot(const Place& place, std::uint32_t slot) { cells_[static_cast<std::size_t>(place.cell)].members[place.index].slot = slot; }
    // Shrinks the boxes and layer sets of the cells and blocks that lost members.
    void Tidy();

    // Marks every member the view sees with the pass in stamps[slot]; returns how many.
    int See(const CameraView& view, std::vector<std::uint64_t>& stamps, std::uint64_t pass) const;

    std::size_t size() const { return size_; }

private:
    struct Member {
        Bounds box;
        int layer = 0;
        std::uint32_t slot = 0;
    };
    struct Cell {
        Vec3 lo{0.0f}, hi{0.0f};
        std::uint32_t layers = 0;
        bool loose = false;  // lost a member: its box and layers may be wider than needed
        std::uint32_t block = 0;
        std::vector<Member> members;
    };
    struct Block {
        Vec3 lo{0.0f}, hi{0.0f};
        std::uint32_t layers = 0;
        bool loose = false;
        std::size_t count = 0;
        std::vector<std::uint32_t> cells;
        std::array<std::int32_t, 64> cellAt;  // by cell within the block, -1 for none yet
    };

    std::vector<Cell> cells_;
    std::vector<Block> blocks_;
    std::unordered_map<std::int64_t, std::uint32_t> blockAt_;
    std::size_t size_ = 0;
};

}  // namespace cf
