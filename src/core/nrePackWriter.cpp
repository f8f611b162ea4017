#include "core/nrePackWriter.h"

#include "core/nrePackKey.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>

namespace {

constexpr uint64_t kStep = 1u << 30;
// Entries beyond 4 GiB need the ZIP64 extension.
constexpr uint64_t kZip64Threshold = 0xFFFFFFFFull;

// The checksum that traditional encryption bakes into each entry's header.
uLong Crc32Of(const void* data, uint64_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto* bytes = static_cast<const Bytef*>(data);
    for (uint64_t done = 0; done < size;) {
        const auto step = static_cast<uInt>(std::min(size - done, kStep));
        crc = crc32(crc, bytes + done, step);
        done += step;
    }
    return crc;
}

} // namespace

nrePackWriter::nrePackWriter(const boost::filesystem::path& packPath, const std::string& password)
    : zip_(zipOpen64(packPath.string().c_str(), APPEND_STATUS_CREATE)),
      zipPassword_(password.empty() ? std::string() : NRE_MakePackKey(password)) {}

nrePackWriter::~nrePackWriter() { Close(); }

bool nrePackWriter::Add(const std::string& resourcePath, const void* data, uint64_t size) {
    return AddEntry(NRE_MakePackKey(resourcePath), data, size);
}

bool nrePackWriter::AddEntry(const std::string& entryName, const void* data, uint64_t size) {
    if (zip_ == nullptr) {
        return false;
    }
    const zipFile zip = static_cast<zipFile>(zip_);
    const char* password = zipPassword_.empty() ? nullptr : zipPassword_.c_str();
    zip_fileinfo info{};
    if (zipOpenNewFileInZip3_64(zip, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                password, password != nullptr ? Crc32Of(data, size) : 0,
                                size >= kZip64Threshold ? 1 : 0) != ZIP_OK) {
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    bool written = true;
    for (uint64_t done = 0; written && done < size;) {
        const auto step = static_cast<unsigned>(std::min(size - done, kStep));
        written = zipWriteInFileInZip(zip, bytes + done, step) == ZIP_OK;
        done += step;
    }
    return zipCloseFileInZip(zip) == ZIP_OK && written;
}

bool nrePackWriter::Close() {
    if (zip_ == nullptr) {
        return false;
    }
    const bool closed = zipClose(static_cast<zipFile>(zip_), nullptr) == ZIP_OK;
    zip_ = nullptr;
    return closed;
}
