/*
 * Writes one stored uniform value into a linked program. InfoOf turns the GL type that reflection
 * reported into a kind and a shape. The value is then converted to four floats, four ints or a 4x4
 * matrix, and one glUniform call of matching width writes it. glUniform calls write to whichever
 * program is current, so the target program must be in use before nreWriteUniform runs.
 */
#include "core/Linux/Shader/nreGLUniformWriter.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <climits>

namespace {

// The stored matrix is always 4 by 4 (16 floats), and smaller GL matrices are cut from it with
// this stride.
constexpr int MatrixSide = 4;

enum class Kind { Float, Int, Unsigned, Matrix, Other };

struct TypeInfo {
    Kind kind;
    int components; // vector size; for matrices the number of columns
    int rows;       // matrices only
};

// Bool types share the int path because GL accepts glUniform*i for bool uniforms. Any type outside
// float, int, unsigned and float matrices, samplers among them, maps to Other and is never
// written.
TypeInfo InfoOf(unsigned type)
{
    switch (type) {
    case GL_FLOAT: return {Kind::Float, 1, 0};
    case GL_FLOAT_VEC2: return {Kind::Float, 2, 0};
    case GL_FLOAT_VEC3: return {Kind::Float, 3, 0};
    case GL_FLOAT_VEC4: return {Kind::Float, 4, 0};
    case GL_INT:
    case GL_BOOL: return {Kind::Int, 1, 0};
    case GL_INT_VEC2:
    case GL_BOOL_VEC2: return {Kind::Int, 2, 0};
    case GL_INT_VEC3:
    case GL_BOOL_VEC3: return {Kind::Int, 3, 0};
    case GL_INT_VEC4:
    case GL_BOOL_VEC4: return {Kind::Int, 4, 0};
    case GL_UNSIGNED_INT: return {Kind::Unsigned, 1, 0};
    case GL_UNSIGNED_INT_VEC2: return {Kind::Unsigned, 2, 0};
    case GL_UNSIGNED_INT_VEC3: return {Kind::Unsigned, 3, 0};
    case GL_UNSIGNED_INT_VEC4: return {Kind::Unsigned, 4, 0};
    case GL_FLOAT_MAT2: return {Kind::Matrix, 2, 2};
    case GL_FLOAT_MAT3: return {Kind::Matrix, 3, 3};
    case GL_FLOAT_MAT4: return {Kind::Matrix, 4, 4};
    case GL_FLOAT_MAT2x3: return {Kind::Matrix, 2, 3};
    case GL_FLOAT_MAT2x4: return {Kind::Matrix, 2, 4};
    case GL_FLOAT_MAT3x2: return {Kind::Matrix, 3, 2};
    case GL_FLOAT_MAT3x4: return {Kind::Matrix, 3, 4};
    case GL_FLOAT_MAT4x2: return {Kind::Matrix, 4, 2};
    case GL_FLOAT_MAT4x3: return {Kind::Matrix, 4, 3};
    default: return {Kind::Other, 0, 0};
    }
}

// Truncates toward zero, clamped. NaN gives 0 and anything at or below INT_MIN gives INT_MIN.
// Anything at or above float(INT_MAX), which rounds to 2147483648, gives INT_MAX, so the cast
// never sees an out-of-range value. Example: 2.9 gives 2 and -2.9 gives -2.
int ToInt(float value)
{
    if (!(value > float(INT_MIN)))
        return value != value ? 0 : INT_MIN;
    if (value >= float(INT_MAX))
        return INT_MAX;
    return static_cast<int>(value);
}

// The value as four floats: a scalar in the first component, a matrix's first row.
std::array<float, 4> AsFloats(const ZAV::SShaderUniformValue& value)
{
    switch (value.type) {
    case ZAV::SShaderUniformValue::Int: return {float(value.intValue), 0, 0, 0};
    case ZAV::SShaderUniformValue::Float: return {value.floatValue, 0, 0, 0};
    default: return {value.matrix[0], value.matrix[1], value.matrix[2], value.matrix[3]};
    }
}

// An int value passes through unchanged; a float, or a matrix's first row, goes through ToInt one
// component at a time.
std::array<int, 4> AsInts(const ZAV::SShaderUniformValue& value)
{
    if (value.type == ZAV::SShaderUniformValue::Int)
        return {value.intValue, 0, 0, 0};
    const std::array<float, 4> f = AsFloats(value);
    return {ToInt(f[0]), ToInt(f[1]), ToInt(f[2]), ToInt(f[3])};
}

void WriteFloats(int location, int components, const float* v)
{
    switch (components) {
    case 1: glUniform1fv(location, 1, v); break;
    case 2: glUniform2fv(location, 1, v); break;
    case 3: glUniform3fv(location, 1, v); break;
    default: glUniform4fv(location, 1, v); break;
    }
}

void WriteInts(int location, int components, const int* v)
{
    switch (components) {
    case 1: glUniform1iv(location, 1, v); break;
    case 2: glUniform2iv(location, 1, v); break;
    case 3: glUniform3iv(location, 1, v); break;
    default: glUniform4iv(location, 1, v); break;
    }
}

// The ints are converted to GLuint modulo 2^32, so -1 arrives as 4294967295.
void WriteUnsigned(int location, int components, const int* v)
{
    const GLuint u[4] = {GLuint(v[0]), GLuint(v[1]), GLuint(v[2]), GLuint(v[3])};
    switch (components) {
    case 1: glUniform1uiv(location, 1, u); break;
    case 2: glUniform2uiv(location, 1, u); break;
    case 3: glUniform3uiv(location, 1, u); break;
    default: glUniform4uiv(location, 1, u); break;
    }
}

// The HLSL matrix's rows are the columns of the GLSL matrix it was translated to, so the row by
// row store of the row-vector convention is already GL's column by column order.
void WriteMatrix(int location, unsigned type, const TypeInfo& info, const std::array<float, 16>& m)
{
    if (type == GL_FLOAT_MAT4) {
        glUniformMatrix4fv(location, 1, GL_FALSE, m.data());
        return;
    }
    // Column c, row r of a smaller matrix is read from the same column and row of the 4x4 one, its
    // upper left part. Example for GL_FLOAT_MAT3x2 (3 columns, 2 rows): part[1*2+1] = part[3]
    // takes m[1*4+1] = m[5].
    float part[MatrixSide * MatrixSide] = {};
    for (int column = 0; column < info.components; ++column)
        for (int row = 0; row < info.rows; ++row)
            part[column * info.rows + row] = m[column * MatrixSide + row];
    switch (type) {
    case GL_FLOAT_MAT2: glUniformMatrix2fv(location, 1, GL_FALSE, part); break;
    case GL_FLOAT_MAT3: glUniformMatrix3fv(location, 1, GL_FALSE, part); break;
    case GL_FLOAT_MAT2x3: glUniformMatrix2x3fv(location, 1, GL_FALSE, part); break;
    case GL_FLOAT_MAT2x4: glUniformMatrix2x4fv(location, 1, GL_FALSE, part); break;
    case GL_FLOAT_MAT3x2: glUniformMatrix3x2fv(location, 1, GL_FALSE, part); break;
    case GL_FLOAT_MAT3x4: glUniformMatrix3x4fv(location, 1, GL_FALSE, part); break;
    case GL_FLOAT_MAT4x2: glUniformMatrix4x2fv(location, 1, GL_FALSE, part); break;
    case GL_FLOAT_MAT4x3: glUniformMatrix4x3fv(location, 1, GL_FALSE, part); break;
    default: break;
    }
}

} // namespace

void nreWriteUniform(const nreGLUniform& uniform, const ZAV::SShaderUniformValue& value)
{
    // GL reports location -1 for a uniform the program does not have or the linker dropped, so
    // such a value is skipped rather than sent.
    if (uniform.location < 0)
        return;
    const TypeInfo info = InfoOf(uniform.type);
    switch (info.kind) {
    case Kind::Float: {
        const std::array<float, 4> v = AsFloats(value);
        // Unused trailing components are zero, and WriteFloats sends only as many components as
        // the uniform has.
        WriteFloats(uniform.location, info.components, v.data());
        break;
    }
    case Kind::Int: {
        const std::array<int, 4> v = AsInts(value);
        WriteInts(uniform.location, info.components, v.data());
        break;
    }
    case Kind::Unsigned: {
        const std::array<int, 4> v = AsInts(value);
        WriteUnsigned(uniform.location, info.components, v.data());
        break;
    }
    case Kind::Matrix:
        if (value.type == ZAV::SShaderUniformValue::Matrix)
            WriteMatrix(uniform.location, uniform.type, info, value.matrix);
        break;
    case Kind::Other: break;
    }
}
