/*
 * Looks up resources in a compiled-in table by linear scan; the first entry matching both id and
 * type wins, and no match gives nullopt.
 */
#include "resources/EmbeddedResources.h"

#include "resources/EmbeddedResourceTable.h"

std::span<const EmbeddedResource> AllEmbeddedResources() {
    return {kEmbeddedResources, kEmbeddedResourceCount};
}

std::optional<std::span<const unsigned char>> FindEmbeddedResource(int id, std::string_view type) {
    for (const EmbeddedResource& resource : AllEmbeddedResources()) {
        if (resource.nID == id && resource.strType == type) {
            return resource.bytes;
        }
    }
    return std::nullopt;
}
