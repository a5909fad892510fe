#pragma once

#include <string>
#include <string_view>

namespace game {

// The build settings, read once from the application descriptor (an XML document whose root holds
// one element per setting; "description" is a JSON object whose keys become fields too).
class Descriptor {
  public:
    // Throws on XML that does not parse, on a description that is not a JSON object, and on a
    // description key that names no field (the error names the key).
    explicit Descriptor(std::string_view xml);
    Descriptor() = default;

    std::string name;
    std::string id;
    std::string description;
    std::string versionLabel;
    std::string versionNumber;
    std::string buildFlavour;  // "festival" changes behaviour; anything else is an ordinary build
    std::string market;        // "google", "appstore", "cafebazaar", "myket", "cando"; empty on Linux
    std::string platform;
    std::string server;
    std::string analyticskey;
    std::string analyticssec;
    std::string attributionKey;

    bool isFestival() const { return buildFlavour == "festival"; }
    bool isCafebazaar() const { return market == "cafebazaar"; }

    // The text of the first child of the root with this local name, or empty.
    static std::string readNode(std::string_view xml, std::string_view nodeName);

  private:
    std::string* field(std::string_view key);
};

}  // namespace game
