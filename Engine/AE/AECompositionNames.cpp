/*
 * Looks up layers by plain name, or by a ":"-joined path through nested compositions, and lists
 * the full path of every layer. Layers waiting for removal are skipped in every lookup and
 * listing.
 */
#include "Engine/AE/AEComposition.h"

#include "Strings/StringUtils.h"

namespace ZAV {

namespace {

constexpr const char* kNameSeparator = ":";

} // namespace

CAELayer* CAEComposition::GetLayerByName(const std::string& name) const
{
    // When names repeat, the first match in list order wins.
    for (const auto& layer : layers_)
        if (layer->GetName() == name && !IsRemovalPending(layer.get()))
            return layer.get();
    return nullptr;
}

CAELayer* CAEComposition::GetLayerByFullName(const std::string& name) const
{
    const std::vector<std::string> parts = ExplodeTextBySeparator(name, kNameSeparator);
    if (parts.empty())
        return nullptr;
    const CAEComposition* composition = this;
    // Every part except the last must name a nested composition. For "intro:sky:cloud", intro is
    // found here, sky inside intro, then cloud inside sky. Any miss returns null.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        CAELayer* layer = composition->GetLayerByName(parts[i]);
        composition = layer ? layer->AsComposition() : nullptr;
        if (!composition)
            return nullptr;
    }
    return composition->GetLayerByName(parts.back());
}

std::vector<std::string> CAEComposition::GetAllLayerFullNames() const
{
    std::vector<std::string> names;
    AppendFullNames("", names);
    return names;
}

void CAEComposition::AppendFullNames(const std::string& prefix, std::vector<std::string>& names) const
{
    for (const auto& layer : layers_) {
        if (IsRemovalPending(layer.get()))
            continue;
        // A nested composition contributes its layers' paths but not its own name, and an empty
        // one adds nothing.
        if (const CAEComposition* nested = layer->AsComposition())
            nested->AppendFullNames(prefix + layer->GetName() + kNameSeparator, names);
        else
            names.push_back(prefix + layer->GetName());
    }
}

} // namespace ZAV
