#pragma once

#include "core/Linux/Shader/GLShaderHandle.h"

// A uniform of a linked program as GL reflects it.
struct nreGLUniform {
    int location = -1;
    unsigned type = 0; // GL_FLOAT, GL_INT_VEC2, GL_FLOAT_MAT4, ...
};

// Writes the value into the uniform of the program in use, converted to the uniform's type as
// the Direct3D constant tables converted: an int set on a float uniform arrives as a float and
// the reverse, a scalar fills the first component of a vector, a matrix fills a vector with its
// first row and a smaller matrix with its upper left part. A value that has no meaning for the
// type (a scalar on a matrix) leaves the uniform as it is.
void nreWriteUniform(const nreGLUniform& uniform, const ZAV::SShaderUniformValue& value);
