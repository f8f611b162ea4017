#pragma once

#include "core/nreMath.h"

#include <vector>

namespace ZAV {

// The grid of a sprite's distortion mesh: rows x cols nodes spread evenly over the sprite, each
// with a displacement in texture-rectangle pixels from its own undisplaced place. The sprite
// draws one quad per cell between four neighbouring nodes.
class nreDistortionMesh {
public:
    // Fewer nodes make no cell; more would make a grid no sprite can use (and a script could
    // otherwise ask for gigabytes).
    static constexpr int MinNodesPerSide = 2;
    static constexpr int MaxNodesPerSide = 1024;

    static bool IsAllowedSize(int rows, int cols);

    // All displacements (0, 0). The size must be allowed.
    nreDistortionMesh(int rows, int cols);

    int Rows() const { return rows_; }
    int Cols() const { return cols_; }
    // Row and col inside the grid.
    const nreVector& Displacement(int row, int col) const { return nodes_[Index(row, col)]; }
    void SetDisplacement(int row, int col, const nreVector& displacement);

private:
    int Index(int row, int col) const { return row * cols_ + col; }

    int rows_;
    int cols_;
    std::vector<nreVector> nodes_; // row by row
};

} // namespace ZAV
