// The layer table.
#include "DXFLayers.h"

#include <algorithm>

namespace {

struct LayerEntry {
    const char* name;
    DXFLayerCode code;
};

// Names are stored in upper case and LayerCode upper-cases only the incoming name, so an entry
// spelled with a lower-case letter would never match. Each code appears once, so LayerName's first
// match is the only one.
constexpr LayerEntry kLayers[] = {
    {"TF_OPERATION", kLayerTFOperation},
    {"TF_STENCIL", kLayerTFStencil},
    {"TF_LAYOUT", kLayerTFLayout},
    {"TF_REF", kLayerTFRef},
    {"BF_OPERATION", kLayerBFOperation},
    {"BF_STENCIL", kLayerBFStencil},
    {"BF_LAYOUT", kLayerBFLayout},
    {"BF_REF", kLayerBFRef},
    {"WEB_OPERATION", kLayerWebOperation},
    {"WEBBACK_OPERATION", kLayerWebBackOperation},
    {"WEBFRONT_STENCIL", kLayerWebFrontStencil},
    {"WEBFRONT_LAYOUT", kLayerWebFrontLayout},
    {"WEBFRONT_REF", kLayerWebFrontRef},
    {"WEBBACK_STENCIL", kLayerWebBackStencil},
    {"WEBBACK_LAYOUT", kLayerWebBackLayout},
    {"WEBBACK_REF", kLayerWebBackRef},
    {"PART_INFO", kLayerPartInfo},
};

} // namespace

DXFLayerCode LayerCode(std::string_view layerName)
{
    // Only ASCII a–z are folded; every other byte must match exactly. For example, "tf_Ref"
    // matches "TF_REF" and gives kLayerTFRef.
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (const LayerEntry& layer : kLayers) {
        const std::string_view name = layer.name;
        // The length is checked first, so std::equal never reads past the end of layerName.
        if (name.size() == layerName.size() &&
            std::equal(name.begin(), name.end(), layerName.begin(),
                       [&](char a, char b) { return a == upper(b); }))
            return layer.code;
    }
    // An empty or unknown name gives kLayerNone.
    return kLayerNone;
}

const char* LayerName(DXFLayerCode code)
{
    for (const LayerEntry& layer : kLayers)
        if (layer.code == code)
            return layer.name;
    // kLayerNone, or any code the table lacks, gives "".
    return "";
}
