#pragma once

#include "support/FuzzInput.h"

#include <boost/property_tree/exceptions.hpp>

#include <string>

namespace ZAV::Fuzz {

// Loads a configuration record from the input written as a file of that name (grown as
// WriteScratchFileGrown says); a file that does not parse or is over the limits throws the
// reader's error, which is the expected outcome.
template <typename Config>
void LoadConfig(const uint8_t* data, size_t size, const std::string& fileName)
{
    const auto path = WriteScratchFileGrown(fileName, data, size);
    Config config;
    try {
        config.Load(path);
    } catch (const boost::property_tree::ptree_error&) {
    }
}

} // namespace ZAV::Fuzz
