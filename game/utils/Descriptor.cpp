/*
 * Turns the application descriptor's XML into plain string fields. The constructor parses the
 * document, copies six elements of the root, then lets the JSON object held in the description set
 * further fields, or replace those just read, through the lookup in field(). The id is checked
 * last because that JSON can set it too. A bad document, setting or id throws, so an object built
 * from XML has passed these checks.
 */
#include "game/utils/Descriptor.hpp"

#include <cctype>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <stdexcept>

namespace game {
namespace {

// Drops a namespace prefix: "ns:id" gives "id", and a name without a colon comes back whole. The
// result points into the argument's characters.
std::string_view localName(std::string_view qualified) {
    const size_t colon = qualified.rfind(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

pugi::xml_document parse(std::string_view xml) {
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size());
    if (!result) throw std::runtime_error(std::string("application descriptor: ") + result.description());
    return doc;
}

// The first match wins even when its text is empty. A missing element gives the same empty string,
// so a caller cannot tell the two apart.
std::string childText(const pugi::xml_node& root, std::string_view nodeName) {
    for (pugi::xml_node child : root.children())
        if (child.type() == pugi::node_element && localName(child.name()) == nodeName)
            return child.text().as_string();
    return {};
}

}  // namespace

// The temporary document lives until the end of the full expression, long enough for childText to
// copy the text out.
std::string Descriptor::readNode(std::string_view xml, std::string_view nodeName) {
    return childText(parse(xml).document_element(), nodeName);
}

Descriptor::Descriptor(std::string_view xml) {
    const pugi::xml_document doc = parse(xml);
    const pugi::xml_node root = doc.document_element();
    name = childText(root, "name");
    id = childText(root, "id");
    description = childText(root, "description");
    versionLabel = childText(root, "versionLabel");
    versionNumber = childText(root, "versionNumber");
    buildFlavour = childText(root, "buildFlavour");
    if (!description.empty()) {
        const nlohmann::json settings = nlohmann::json::parse(description);  // a parse error stops the start
        if (!settings.is_object())
            throw std::runtime_error("application descriptor: description is not an object");
        // Walks a separate parsed object, so a "description" key may replace the field without
        // disturbing the loop.
        for (const auto& [key, value] : settings.items()) {
            // Strings are stored as they are, null as empty text, other values as their JSON text:
            // 3 becomes "3", true becomes "true".
            std::string* target = field(key);
            if (!target)
                throw std::runtime_error("application descriptor: unknown build setting \"" + key + "\"");
            *target = value.is_string() ? value.get<std::string>() : value.is_null() ? "" : value.dump();
        }
    }
    // The id names the storage folder and goes into store links: a reverse-domain name, never a path.
    bool reverseDomain =
        !id.empty() && id.front() != '.' && id.back() != '.' && id.find("..") == std::string::npos;
    for (const char c : id)
        reverseDomain = reverseDomain &&
                        (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-');
    if (!reverseDomain)
        throw std::runtime_error("application descriptor: the id \"" + id +
                                 "\" is not a reverse-domain name");
}

// Matches the key exactly, case included, and returns a pointer into this object. A new field can
// be set from the description only once it has a row in the table.
std::string* Descriptor::field(std::string_view key) {
    struct Entry {
        std::string_view key;
        std::string Descriptor::*member;
    };
    static constexpr Entry FIELDS[] = {
        {"name", &Descriptor::name},
        {"id", &Descriptor::id},
        {"description", &Descriptor::description},
        {"versionLabel", &Descriptor::versionLabel},
        {"versionNumber", &Descriptor::versionNumber},
        {"buildFlavour", &Descriptor::buildFlavour},
        {"market", &Descriptor::market},
        {"platform", &Descriptor::platform},
        {"server", &Descriptor::server},
        {"analyticskey", &Descriptor::analyticskey},
        {"analyticssec", &Descriptor::analyticssec},
        {"attributionKey", &Descriptor::attributionKey},
    };
    for (const Entry& e : FIELDS)
        if (e.key == key) return &(this->*e.member);
    return nullptr;
}

}  // namespace game
