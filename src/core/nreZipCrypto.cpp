/*
 * Implements traditional ZIP encryption: three 32-bit keys start from fixed values and absorb the
 * password, then each byte is XORed with a keystream byte from the third key, and the plain byte
 * feeds back into all three keys. NRE_EncryptEntry and NRE_DecryptEntry wrap whole entries with
 * the 12-byte header, and NRE_EntryCrc32 gives the CRC the header's check bytes come from. Both
 * directions must run over the same bytes, in the same order, from a freshly keyed cipher.
 */
#include "core/nreZipCrypto.h"

#include <zlib.h>

#include <algorithm>
#include <random>

namespace {

// The cipher's initial keys and multiplier, fixed by the ZIP format.
constexpr uint32_t kInitialKeys[3] = {0x12345678u, 0x23456789u, 0x34567890u};
constexpr uint32_t kKeyMultiplier = 134775813u;

// One byte of zlib's table-driven CRC-32, used here to stir keys 0 and 2 rather than to checksum a
// buffer.
uint32_t Crc32Step(uint32_t crc, uint8_t byte)
{
    static const z_crc_t* const table = get_crc_table();
    return static_cast<uint32_t>(table[(crc ^ byte) & 0xFFu]) ^ (crc >> 8);
}

} // namespace

nreZipCrypto::nreZipCrypto(std::string_view password) : keys_{kInitialKeys[0], kInitialKeys[1], kInitialKeys[2]}
{
    for (const char c : password) {
        Update(static_cast<uint8_t>(c));
    }
}

void nreZipCrypto::Update(uint8_t plain)
{
    keys_[0] = Crc32Step(keys_[0], plain);
    // Key 1 takes the low byte of the already updated key 0, and key 2 then reads the top byte of
    // the new key 1, so this order of the three lines is fixed.
    keys_[1] = (keys_[1] + (keys_[0] & 0xFFu)) * kKeyMultiplier + 1u;
    keys_[2] = Crc32Step(keys_[2], static_cast<uint8_t>(keys_[1] >> 24));
}

uint8_t nreZipCrypto::KeyStream() const
{
    // Only the low 16 bits of key 2 shape the keystream byte, which is bits 8 to 15 of the
    // product.
    const uint32_t temp = (keys_[2] & 0xFFFFu) | 2u;
    return static_cast<uint8_t>((temp * (temp ^ 1u)) >> 8);
}

uint8_t nreZipCrypto::Decrypt(uint8_t cipher)
{
    const auto plain = static_cast<uint8_t>(cipher ^ KeyStream());
    // Decrypt and Encrypt both update with the plain byte, so the two sides keep identical keys.
    Update(plain);
    return plain;
}

uint8_t nreZipCrypto::Encrypt(uint8_t plain)
{
    const auto cipher = static_cast<uint8_t>(plain ^ KeyStream());
    Update(plain);
    return cipher;
}

bool NRE_DecryptEntry(std::vector<uint8_t>& stored, std::string_view password, uint8_t checkByte)
{
    // Too short: nothing is decrypted and stored is left as it was.
    if (stored.size() < nreZipCrypto::kHeaderSize) {
        return false;
    }
    nreZipCrypto cipher(password);
    // The header is decrypted too, because its bytes advance the keys that the payload's bytes
    // depend on.
    for (uint8_t& byte : stored) {
        byte = cipher.Decrypt(byte);
    }
    const bool passwordMatches = stored[nreZipCrypto::kHeaderSize - 1] == checkByte;
    // The header is dropped even when the check fails, so stored then holds whatever the key gave.
    stored.erase(stored.begin(), stored.begin() + nreZipCrypto::kHeaderSize);
    return passwordMatches;
}

std::vector<uint8_t> NRE_EncryptEntry(const std::vector<uint8_t>& payload, std::string_view password, uint32_t crc)
{
    std::vector<uint8_t> stored(nreZipCrypto::kHeaderSize);
    std::random_device seed;
    std::mt19937 random(seed());
    // Fills bytes 0 to 9 (i + 2 < 12); the cast keeps the low byte of each 32-bit draw.
    for (size_t i = 0; i + 2 < nreZipCrypto::kHeaderSize; ++i) {
        stored[i] = static_cast<uint8_t>(random());
    }
    // Bytes 10 and 11 are CRC bits 16 to 23 and 24 to 31; NRE_DecryptEntry compares byte 11 with
    // the check byte its caller passes.
    stored[nreZipCrypto::kHeaderSize - 2] = static_cast<uint8_t>(crc >> 16);
    stored[nreZipCrypto::kHeaderSize - 1] = static_cast<uint8_t>(crc >> 24);
    stored.insert(stored.end(), payload.begin(), payload.end());

    nreZipCrypto cipher(password);
    for (uint8_t& byte : stored) {
        byte = cipher.Encrypt(byte);
    }
    return stored;
}

uint32_t NRE_EntryCrc32(const uint8_t* data, uint64_t size)
{
    // Chunks of 2^30 bytes keep each count within zlib's uInt: 3 GiB takes three calls of 1 GiB
    // each.
    constexpr uint64_t kStep = 1u << 30;
    uLong crc = crc32(0L, Z_NULL, 0);
    for (uint64_t done = 0; done < size;) {
        const auto step = static_cast<uInt>(std::min(size - done, kStep));
        crc = crc32(crc, data + done, step);
        done += step;
    }
    return static_cast<uint32_t>(crc);
}
