/*
 * Checks that a grid size lies within the node limits, then builds a grid with every node at zero
 * displacement, stored row by row.
 */
#include "helpers/nreDistortionMesh.h"

#include <cstddef>

namespace ZAV {

bool nreDistortionMesh::IsAllowedSize(int rows, int cols)
{
    return rows >= MinNodesPerSide && cols >= MinNodesPerSide && rows <= MaxNodesPerSide &&
           cols <= MaxNodesPerSide;
}

nreDistortionMesh::nreDistortionMesh(int rows, int cols)
    : rows_(rows), cols_(cols), nodes_(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols))
{
}

void nreDistortionMesh::SetDisplacement(int row, int col, const nreVector& displacement)
{
    // Index is row times cols plus col with no range check, so callers must pass a node inside the
    // grid.
    nodes_[Index(row, col)] = displacement;
}

} // namespace ZAV
