#pragma once
// The height data a terrain collider is built on: heights in metres on a regular grid.

#include <string>
#include <vector>

namespace cf {

class HeightField;

struct HeightGrid {
    int resolutionX = 0;  // samples along x, at least 2
    int resolutionZ = 0;  // samples along z, at least 2
    float sizeX = 0;      // metres spanned along x
    float sizeZ = 0;
    float minX = 0;       // position of sample (0, 0), relative to the terrain's object
    float minZ = 0;
    std::vector<float> heights;  // sample (ix, iz) at ix + iz * resolutionX

    float sample(int ix, int iz) const { return heights[static_cast<std::size_t>(ix + iz * resolutionX)]; }
    // An empty text when the grid is usable, else what is wrong with it.
    std::string Check() const;
    // The heights of a terrain's height field (engine/terrain), in metres.
    static HeightGrid From(const HeightField& field);
};

}  // namespace cf
