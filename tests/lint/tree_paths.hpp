// Ways through a dialogue tree, for the chapters' data tests.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lint {

// Each way through the tree that ends without passing must, or loops, as "a > b > c".
inline std::vector<std::string> waysMissing(const nlohmann::json& tree, const std::string& must) {
    std::vector<std::string> faults;
    std::vector<std::string> path;
    std::function<void(const std::string&, bool)> walk = [&](const std::string& id, bool passed) {
        const auto join = [&] {
            std::string s;
            for (const auto& p : path) s += (s.empty() ? "" : " > ") + p;
            return s;
        };
        if (std::find(path.begin(), path.end(), id) != path.end()) {
            path.push_back(id);
            faults.push_back("loop: " + join());
            path.pop_back();
            return;
        }
        path.push_back(id);
        passed = passed || id == must;
        const auto node = tree.find(id);
        const nlohmann::json options =
            node == tree.end() ? nlohmann::json::array() : node->value("options", nlohmann::json::array());
        if (options.empty() || options.front() == "endOfConversation") {
            if (!passed) faults.push_back("misses " + must + ": " + join());
        } else {
            for (const auto& next : options) walk(next.get<std::string>(), passed);
        }
        path.pop_back();
    };
    walk("startConversation", false);
    return faults;
}

// A tree node, for test fixtures.
inline nlohmann::json node(const char* answerer, std::vector<std::string> options) {
    return {{"answerer", answerer}, {"options", options}};
}

}  // namespace lint
