#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Traditional ZIP encryption (the stream cipher of the ZIP format, keyed by the password). The
// system's minizip is built without it, so packs are encrypted and decrypted here, and minizip
// moves the entries' bytes as they are.
class nreZipCrypto {
public:
    // An encrypted entry begins with this many header bytes; the last one checks the password.
    static constexpr size_t kHeaderSize = 12;

    explicit nreZipCrypto(std::string_view password);

    uint8_t Decrypt(uint8_t cipher);
    uint8_t Encrypt(uint8_t plain);

private:
    void Update(uint8_t plain);
    uint8_t KeyStream() const;

    uint32_t keys_[3];
};

// Decrypts an entry's stored bytes (header included) in place and drops the header. False when
// the entry is shorter than the header or the header's check byte does not match, which is how
// a wrong password usually shows.
bool NRE_DecryptEntry(std::vector<uint8_t>& stored, std::string_view password, uint8_t checkByte);

// The stored bytes of an encrypted entry: a header of random bytes ending in the two high bytes
// of the content's CRC-32, then the payload, all encrypted.
std::vector<uint8_t> NRE_EncryptEntry(const std::vector<uint8_t>& payload, std::string_view password,
                                      uint32_t crc);

// The CRC-32 that ZIP entries carry, over any size (zlib takes 32-bit counts).
uint32_t NRE_EntryCrc32(const uint8_t* data, uint64_t size);
