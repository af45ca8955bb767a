/*
 * Sorts boxes by their centres into square cells on the x-z plane, and cells into blocks, so that
 * a camera can accept or reject many renderers with one test. Cells and blocks carry a box and a
 * layer mask covering their members; inserting widens these, while removing leaves them oversized
 * and marks them loose until Tidy shrinks them. See descends from block to cell to member, going
 * deeper only where the answer is Partial, and writes the pass number at the slot of what it finds
 * visible. Oversized boxes cost extra tests but do not change the result.
 */
#include "engine/render/visibility_grid.h"

#include <algorithm>
#include <cmath>

#include "engine/render/view.h"

namespace cf {

namespace {

constexpr float kCellSize = 32;
constexpr int kBlockCells = 8;  // cells along each side of a block
// Beyond this a box's centre does not become a cell number; such a renderer is tested alone.
constexpr float kFarthest = 1e6f;

// Packs two signed block numbers into one key. Without the mask, the sign bits of a negative z
// would spill into the half that holds x.
std::int64_t Key(std::int64_t x, std::int64_t z) { return (x << 32) ^ (z & 0xffffffff); }

// Plain division rounds towards zero, which would put -1 and 1 into the same block. Here -1 / 8
// gives -1, -8 / 8 gives -1 and -9 / 8 gives -2.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

void Grow(Vec3& lo, Vec3& hi, const Vec3& l, const Vec3& h) {
    lo = glm::min(lo, l);
    hi = glm::max(hi, h);
}

}  // namespace

// Precondition of Insert, which does not check again before it converts the centre to integers and
// shifts by the layer. Height is not limited, only finite, because cells do not divide y.
bool VisibilityGrid::Fits(const Bounds& box, int layer) {
    if (layer < 0 || layer > 31) return false;
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(box.center[i]) || !std::isfinite(box.extents[i]) || box.extents[i] < 0) return false;
    return std::abs(box.center.x) < kFarthest && std::abs(box.center.z) < kFarthest && box.extents.x <= kCellSize &&
           box.extents.z <= kCellSize;
}

VisibilityGrid::Place VisibilityGrid::Insert(std::uint32_t slot, const Bounds& box, int layer) {
    const auto cx = static_cast<std::int64_t>(std::floor(box.center.x / kCellSize));
    const auto cz = static_cast<std::int64_t>(std::floor(box.center.z / kCellSize));
    // For a centre at x = -40, z = 70 the cell is (-2, 2) and the block (-1, 0). The cell's place
    // within the block is (-2 + 8) * 8 + 2 = 50.
    const std::int64_t bx = FloorDiv(cx, kBlockCells), bz = FloorDiv(cz, kBlockCells);
    const Vec3 lo = box.min(), hi = box.max();
    // The current block count is the index the new block gets from the push_back below, so the two
    // must stay paired.
    auto [blockIt, newBlock] = blockAt_.try_emplace(Key(bx, bz), static_cast<std::uint32_t>(blocks_.size()));
    if (newBlock) {
        Block b;
        b.lo = lo;
        b.hi = hi;
        b.cellAt.fill(-1);
        blocks_.push_back(std::move(b));
    }
    const std::uint32_t blockIndex = blockIt->second;
    // Taken after the push_back above, which may move the blocks in memory; the cell reference
    // further down waits for its own push_back likewise.
    Block& block = blocks_[blockIndex];
    const auto within = static_cast<std::size_t>((cx - bx * kBlockCells) * kBlockCells + (cz - bz * kBlockCells));
    if (block.cellAt[within] < 0) {
        block.cellAt[within] = static_cast<std::int32_t>(cells_.size());
        block.cells.push_back(static_cast<std::uint32_t>(cells_.size()));
        Cell c;
        c.lo = lo;
        c.hi = hi;
        c.block = blockIndex;
        cells_.push_back(std::move(c));
    }
    const std::int32_t cellIndex = block.cellAt[within];
    Cell& cell = cells_[static_cast<std::size_t>(cellIndex)];
    // A cell that was emptied and tidied still holds its old box, so the first new member starts
    // it afresh. A loose one keeps growing until Tidy rebuilds it.
    if (cell.members.empty() && !cell.loose) {
        cell.lo = lo;
        cell.hi = hi;
    }
    if (block.count == 0 && !block.loose) {
        block.lo = lo;
        block.hi = hi;
    }
    Grow(cell.lo, cell.hi, lo, hi);
    Grow(block.lo, block.hi, lo, hi);
    cell.layers |= 1u << layer;
    block.layers |= 1u << layer;
    ++block.count;
    ++size_;
    cell.members.push_back(Member{box, layer, slot});
    return Place{cellIndex, static_cast<std::uint32_t>(cell.members.size() - 1)};
}

// Fills the gap with the cell's last member and returns that member's slot, or -1 if none moved.
// The caller must then set the moved one's recorded index to place.index: removing index 1 of 4
// moves member 3 to 1.
std::int64_t VisibilityGrid::Remove(const Place& place) {
    Cell& cell = cells_[static_cast<std::size_t>(place.cell)];
    Block& block = blocks_[cell.block];
    auto& members = cell.members;
    std::int64_t moved = -1;
    if (place.index + 1 < members.size()) {
        members[place.index] = members.back();
        moved = members[place.index].slot;
    }
    members.pop_back();
    cell.loose = block.loose = true;
    --block.count;
    --size_;
    return moved;
}

void VisibilityGrid::Tidy() {
    for (Block& block : blocks_) {
        // Remove marks cell and block together, so a block that is not loose has no loose cells to
        // find.
        if (!block.loose) continue;
        block.loose = false;
        block.layers = 0;
        bool first = true;
        for (const std::uint32_t ci : block.cells) {
            Cell& cell = cells_[ci];
            if (cell.loose) {
                cell.loose = false;
                cell.layers = 0;
                for (std::size_t i = 0; i < cell.members.size(); ++i) {
                    const Member& m = cell.members[i];
                    if (i == 0) cell.lo = m.box.min(), cell.hi = m.box.max();
                    else Grow(cell.lo, cell.hi, m.box.min(), m.box.max());
                    cell.layers |= 1u << m.layer;
                }
            }
            // An empty cell's box is stale and must not stretch the block's.
            if (cell.members.empty()) continue;
            if (first) block.lo = cell.lo, block.hi = cell.hi;
            else Grow(block.lo, block.hi, cell.lo, cell.hi);
            first = false;
            block.layers |= cell.layers;
        }
    }
}

int VisibilityGrid::See(const CameraView& view, std::vector<std::uint64_t>& stamps, std::uint64_t pass) const {
    using Reach = CameraView::Reach;
    const auto mask = static_cast<std::uint32_t>(view.cullingMask);
    int visible = 0;
    for (const Block& block : blocks_) {
        if (block.count == 0) continue;
        const Reach blockReach = view.Classify(block.lo, block.hi, block.layers);
        if (blockReach == Reach::Outside) continue;
        for (const std::uint32_t ci : block.cells) {
            const Cell& cell = cells_[ci];
            if (cell.members.empty()) continue;
            // Inside carries over without a test, because the block's box and layers include those
            // of its cells.
            const Reach reach = blockReach == Reach::Inside ? Reach::Inside : view.Classify(cell.lo, cell.hi, cell.layers);
            if (reach == Reach::Outside) continue;
            if (reach == Reach::Inside) {
                visible += static_cast<int>(cell.members.size());
                // stamps needs an entry for every slot in the grid, as it is not resized here.
                // Several views may share a pass: stamping twice is harmless, but the returned
                // count is per view.
                for (const Member& m : cell.members) stamps[m.slot] = pass;
                continue;
            }
            for (const Member& m : cell.members) {
                // The mask check comes first to spare masked members the call to Sees.
                if ((mask & (1u << m.layer)) == 0 || !view.Sees(m.box, m.layer)) continue;
                ++visible;
                stamps[m.slot] = pass;
            }
        }
    }
    return visible;
}

}  // namespace cf
