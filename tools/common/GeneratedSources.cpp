/*
 * Helpers for content generators: encoding RGBA pixels as PNG bytes in memory with libpng, turning
 * bytes into C++ array initialiser text, making folders and writing or copying files with errors
 * reported on the standard error output under the tool's name, and reading the assets folder from
 * the command line.
 */
#include "GeneratedSources.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace ZAV::Tools {

namespace {

constexpr size_t kBytesPerSourceLine = 16;
constexpr int kBytesPerPixel = 4;

// libpng's write callback: appends each chunk of encoded bytes to the vector given to
// png_set_write_fn.
void AppendToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

} // namespace

std::vector<uint8_t> EncodeRgbaPng(const std::vector<uint8_t>& rgba, int width, int height)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // When either libpng struct cannot be created, the result is empty.
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    // libpng reports errors by a longjmp back here, which frees both structs and returns empty.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // No flush callback is given, since the output is a vector in memory.
    png_set_write_fn(png, &out, &AppendToVector, nullptr);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // rgba must hold width * height * 4 bytes; each row starts width * 4 bytes after the previous
    // one.
    for (int row = 0; row < height; ++row)
        png_write_row(png, rgba.data() + static_cast<size_t>(row) * width * kBytesPerPixel);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string ByteArrayLines(const uint8_t* bytes, size_t size)
{
    std::ostringstream source;
    char hex[8];
    for (size_t i = 0; i < size; ++i) {
        // Three spaces plus the space that starts each " 0x.." entry make the four-space indent.
        if (i % kBytesPerSourceLine == 0)
            source << "   ";
        std::snprintf(hex, sizeof(hex), " 0x%02x,", bytes[i]);
        source << hex;
        // A line ends after every sixteenth byte and after the last: 17 bytes give one full line
        // and one line with a single byte; no bytes give an empty string.
        if (i % kBytesPerSourceLine == kBytesPerSourceLine - 1 || i + 1 == size)
            source << "\n";
    }
    return source.str();
}

bool MakeFolderOf(const std::string& tool, const std::string& path)
{
    std::error_code error;
    // Only the parent folder is made; folders that already exist are no error.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (error) {
        std::cerr << tool << ": cannot create the folder of " << path << ": " << error.message() << "\n";
        return false;
    }
    return true;
}

bool WriteFile(const std::string& tool, const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    file.close();
    // Checked after close, so an error while flushing the last bytes also fails; an existing file
    // is replaced.
    if (!file) {
        std::cerr << tool << ": cannot write " << path << "\n";
        return false;
    }
    return true;
}

bool CopyFile(const std::string& tool, const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        std::cerr << tool << ": cannot read " << from << "\n";
        return false;
    }
    std::ostringstream bytes;
    // The whole file passes through memory before WriteFile writes it.
    bytes << in.rdbuf();
    return WriteFile(tool, to, bytes.str());
}

std::optional<std::string> AssetsFolderArgument(const std::string& tool, int argc, char** argv,
                                                const std::string& defaultFolder)
{
    // Only argv[1] is looked at; further arguments are ignored.
    if (argc < 2)
        return defaultFolder;
    const std::string argument = argv[1];
    // An empty argument also prints the usage.
    if (argument.empty() || argument[0] == '-') {
        std::cout << "usage: " << tool << " [assets folder]\n"
                  << "Writes the generated content into the folder (default " << defaultFolder << ").\n";
        return std::nullopt;
    }
    return argument;
}

} // namespace ZAV::Tools
