#pragma once

#include <cstdint>
#include <string>

namespace ZAV {
class CZipArchive;
}

// Reading one entry of an open pack archive (the entry minizip is positioned on) into memory:
// traditional ZIP decryption, inflation and the checksum test, with every size taken from the
// directory checked against the pack's real size before anything is allocated.
enum class nrePackEntryFault {
    None,
    NeedsPassword, // encrypted, and the pack was attached without a password
    WrongPassword, // the check byte of the encryption header does not match
    Damaged,       // unreadable, does not inflate, or fails its size or checksum
    // encrypted, passed the check byte and then failed to inflate or its checksum: the one-byte
    // check lets a wrong password through once in 256 tries, so either may be the cause
    WrongPasswordOrDamaged,
    ImpossibleSize, // sizes in the directory that the pack's real size cannot hold
    CannotUnpack,   // a compression method other than stored or deflated, or more bytes than
                    // the engine reads of one entry (ZAV::kMaxZipEntrySize)
    OutOfMemory,
};

// How a read ended, with why the entry can't be unpacked (ZAV::ZipEntryRefusal) for CannotUnpack.
struct nrePackEntryRead {
    nrePackEntryFault fault = nrePackEntryFault::None;
    std::string refusal;
};

// Why a read failed, in words for the log line (never holding the password).
std::string NRE_DescribePackEntryFault(const nrePackEntryRead& read);

// Reads the current entry of `archive` into a new[] buffer. `zipPassword` is
// the derived ZIP password ("" when the pack has none); `packSize` the pack file's size in bytes.
nrePackEntryRead NRE_ReadCurrentPackEntry(const ZAV::CZipArchive& archive, const std::string& zipPassword,
                                          uint64_t packSize, uint8_t*& buffer, uint64_t& size);
