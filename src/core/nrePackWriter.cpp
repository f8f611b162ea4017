#include "core/nrePackWriter.h"

#include "core/nrePackKey.h"
#include "core/nreZipCrypto.h"
#include "src/ZipEntryInfo.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr uint64_t kStep = 1u << 30;
// Entries beyond 4 GiB need the ZIP64 extension.
constexpr uint64_t kZip64Threshold = 0xFFFFFFFFull;
// General-purpose flag bit 0: the entry is encrypted.
constexpr uLong kEncryptedFlag = 1;
constexpr uLong kVersionMadeBy = 0;

// Raw deflate (no zlib wrapper), as ZIP entries store it; false when zlib fails.
bool Deflate(const uint8_t* data, uint64_t size, std::vector<uint8_t>& out)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        return false;
    }
    out.resize(compressBound(static_cast<uLong>(size)) + 64);
    stream.next_out = out.data();
    uint64_t fed = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        const auto step = static_cast<uInt>(std::min(size - fed, kStep));
        stream.next_in = const_cast<Bytef*>(data + fed);
        stream.avail_in = step;
        fed += step;
        stream.avail_out = static_cast<uInt>(std::min<uint64_t>(out.size() - stream.total_out, kStep));
        status = deflate(&stream, fed == size ? Z_FINISH : Z_NO_FLUSH);
    }
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return status == Z_STREAM_END;
}

// minizip's file calls on a copy of an open descriptor, handed in where it expects a file name: the
// pack is written through a stream of its own, and closing it leaves the caller's descriptor open.
voidpf OpenDescriptorCopy(voidpf, const void* descriptor, int)
{
    const int copy = ::dup(*static_cast<const int*>(descriptor));
    if (copy < 0)
        return nullptr;
    FILE* stream = ::fdopen(copy, "wb");
    if (stream == nullptr)
        ::close(copy);
    return stream;
}

} // namespace

nrePackWriter::nrePackWriter(const boost::filesystem::path& packPath, const std::string& password)
    : zip_(zipOpen64(packPath.string().c_str(), APPEND_STATUS_CREATE)),
      zipPassword_(password.empty() ? std::string() : NRE_MakePackKey(password))
{
}

nrePackWriter::nrePackWriter(int fd, const std::string& password)
    : zipPassword_(password.empty() ? std::string() : NRE_MakePackKey(password))
{
    zlib_filefunc64_def calls{};
    fill_fopen64_filefunc(&calls);
    calls.zopen64_file = &OpenDescriptorCopy;
    zip_ = zipOpen2_64(&fd, APPEND_STATUS_CREATE, nullptr, &calls);
}

nrePackWriter::~nrePackWriter()
{
    Close();
}

bool nrePackWriter::Add(const std::string& resourcePath, const void* data, uint64_t size)
{
    return AddEntry(NRE_MakePackKey(resourcePath), data, size);
}

bool nrePackWriter::AddEntry(const std::string& entryName, const void* data, uint64_t size)
{
    // The engine reads no larger entry: a pack that holds one is refused here, not when played.
    if (zip_ == nullptr || size > ZAV::kMaxZipEntrySize) {
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    const uint32_t crc = NRE_EntryCrc32(bytes, size);
    std::vector<uint8_t> stored;
    if (!Deflate(bytes, size, stored)) {
        return false;
    }
    const bool encrypted = !zipPassword_.empty();
    if (encrypted) {
        stored = NRE_EncryptEntry(stored, zipPassword_, crc);
    }
    if (stored.size() > ZAV::kMaxZipEntrySize) {
        return false;
    }

    // The entry's bytes are final here: minizip writes them as they are, with the flag that
    // marks them encrypted.
    const zipFile zip = static_cast<zipFile>(zip_);
    zip_fileinfo info{};
    if (zipOpenNewFileInZip4_64(zip, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 1, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr,
                                0, kVersionMadeBy, encrypted ? kEncryptedFlag : 0,
                                size >= kZip64Threshold ? 1 : 0) != ZIP_OK) {
        return false;
    }
    bool written = true;
    for (uint64_t done = 0; written && done < stored.size();) {
        const auto step = static_cast<unsigned>(std::min<uint64_t>(stored.size() - done, kStep));
        written = zipWriteInFileInZip(zip, stored.data() + done, step) == ZIP_OK;
        done += step;
    }
    return zipCloseFileInZipRaw64(zip, size, crc) == ZIP_OK && written;
}

bool nrePackWriter::Close()
{
    if (zip_ == nullptr) {
        return false;
    }
    const bool closed = zipClose(static_cast<zipFile>(zip_), nullptr) == ZIP_OK;
    zip_ = nullptr;
    return closed;
}
