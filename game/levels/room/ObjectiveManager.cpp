/*
 * Keeps the player's progress in memory and writes it to the save file as it advances. One
 * instance per run is built on demand from an objective source, which must be set first. Completed
 * chapters decide which menu section is ongoing, so each change to them is followed by a
 * recalculation. Completing a room goes furthest: it updates the model, writes the file, then
 * hands the file's text to the game services for the cloud copy.
 */
#include "game/levels/room/ObjectiveManager.hpp"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/core/core.hpp"
#include "game/levels/room/GameServicesManager.hpp"
#include "game/utils/Run.hpp"
#include "game/utils/Save.hpp"
#include "game/utils/Shared.hpp"

namespace game {
namespace {

// The run's progress model and where it reads its list.
struct Held {
    ObjectiveManager::ObjectiveSource source;
    std::unique_ptr<ObjectiveManager> instance;
};

ObjectiveManager::ObjectiveSource& source() {
    return Run::instance<Held>().source;
}

std::unique_ptr<ObjectiveManager>& slot() {
    return Run::instance<Held>().instance;
}

// "level10" after "level9": chapters in story order, though their order carries no meaning.
long levelNumber(const std::string& level) {
    // Scans back over the trailing digits: for "level10" i stops at 5 and "10" is parsed. A name
    // without trailing digits gives 0 and sorts first.
    size_t i = level.size();
    while (i > 0 && std::isdigit(static_cast<unsigned char>(level[i - 1]))) --i;
    return i < level.size() ? std::stol(level.substr(i)) : 0;
}

bool contains(const std::vector<std::string>& list, std::string_view item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

void ObjectiveManager::setObjectiveSource(ObjectiveSource s) {
    // Affects only an instance that is yet to be built; an existing one keeps its list.
    source() = std::move(s);
}

ObjectiveManager& ObjectiveManager::getInstance() {
    if (!slot()) {
        if (!source()) throw std::logic_error("OBJECTIVE MANAGER ::: no objective list yet");
        // The slot is filled only after construction succeeds, so if the source or the constructor
        // throws, the next call tries again.
        slot() = std::make_unique<ObjectiveManager>(source()());
    }
    return *slot();
}

ObjectiveManager::ObjectiveManager(const nlohmann::json& objectiveList) {
    if (!objectiveList.is_object())
        throw std::runtime_error("OBJECTIVE MANAGER ::: objective list is not an object");
    std::vector<std::string> levels;
    for (const auto& [level, names] : objectiveList.items()) levels.push_back(level);
    // JSON objects iterate by key as text, which puts "level10" before "level2"; sorting by number
    // restores the chapter order. Names with equal numbers keep their text order.
    std::stable_sort(levels.begin(), levels.end(), [](const std::string& a, const std::string& b) {
        return levelNumber(a) < levelNumber(b);
    });
    for (const std::string& level : levels) {
        for (const nlohmann::json& name : objectiveList[level]) {
            const std::string n = name.get<std::string>();
            // A name repeated within a chapter is added once, keeping the (name, level) pair
            // unique. The same name in another chapter is a separate objective.
            if (!getObjective(n, level)) _allObjectives.emplace_back(n, level);
        }
    }
    // Positions matter: index 0 is section 1. The number of groups must match TOTAL_SECTIONS,
    // because the "all done" value is derived from that constant.
    _sections = {{"level1", "level2", "level3"}, {"level4", "level5"}, {"level6"},
                 {"level7", "level8"},           {"level9"},           {"level10", "level11"}};
}

void ObjectiveManager::initValues() {
    // Objective statuses are left alone; resetObjectives() clears those. Neither of the two writes
    // the file.
    _completedLevels.clear();
    _completedRooms.clear();
    _ongoingSection = 1;
}

void ObjectiveManager::setCompletedLevels(std::vector<std::string> levels) {
    _completedLevels = std::move(levels);
    // The section is derived from the completed list, so it must be recomputed whenever the list
    // is replaced. Nothing is saved here.
    updateOngoingSection();
}

nlohmann::json ObjectiveManager::objectivesAsJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const Objective& o : _allObjectives)
        list.push_back({{"name", o.name}, {"levelName", o.levelName}, {"status", o.status}});
    return list;
}

void ObjectiveManager::resetObjectives() {
    for (Objective& o : _allObjectives) o.status = Objective::STATUS_UNDONE;
}

void ObjectiveManager::updateObjective(std::string_view name, std::string_view levelName, int newStatus) {
    bool matched = false;
    for (Objective& o : _allObjectives) {
        if (o.name == name && o.levelName == levelName) {
            o.status = newStatus;
            matched = true;
        }
    }
    if (!matched) {
        eng::core::log("OBJECTIVE MANAGER ::: objective not found: " + std::string(name));
        return;
    }
    eng::core::log("OBJECTIVE MANAGER ::: objective " + std::string(name) + " " + std::string(levelName) +
                   " " + std::to_string(newStatus));
    // Reached only after a match, so an unknown objective causes no write. Setting the status it
    // already has still saves.
    saveProgress();
}

Objective* ObjectiveManager::getObjective(std::string_view name, std::string_view levelName) {
    // The pointer refers into the vector, so it holds only while the list is not resized.
    for (Objective& o : _allObjectives)
        if (o.name == name && o.levelName == levelName) return &o;
    return nullptr;
}

double ObjectiveManager::getLevelRatio(std::string_view levelName) const {
    int all = 0, done = 0;
    for (const Objective& o : _allObjectives) {
        if (o.levelName != levelName) continue;
        ++all;
        if (o.status == Objective::STATUS_DONE) ++done;
    }
    // Two done out of four gives 0.5. A chapter without objectives gives 0 instead of dividing by
    // zero.
    return all == 0 ? 0.0 : static_cast<double>(done) / all;
}

void ObjectiveManager::onRoomComplete(std::string_view roomName) {
    // A repeated room returns before any write or upload. If its first write failed, the room
    // stays in memory and goes out with the next successful save.
    if (contains(_completedRooms, roomName)) return;
    _completedRooms.emplace_back(roomName);
    if (!saveProgress()) return;  // the cloud gets the file once it holds the room
    // Read back after the write, so the cloud copy holds the new room.
    const std::optional<std::string> text = Save::readString(SAVE_FILE);
    if (text && !text->empty())
        GameServicesManager::instance().updateSavedGame(Shared::cloudSavedGame(), *text);
}

void ObjectiveManager::onLevelComplete(std::string_view levelName) {
    if (contains(_completedLevels, levelName)) return;
    _completedLevels.emplace_back(levelName);
    updateOngoingSection();
    saveProgress();
}

bool ObjectiveManager::saveProgress() const {
    // All of it each time: after a failed write the next one carries everything since, and a file
    // rebuilt from its last good copy gets the whole progress back.
    return Save::saveValues({{"allObjectives", objectivesAsJson()},
                             {"completedRooms", _completedRooms},
                             {"completedLevels", _completedLevels}},
                            SAVE_FILE);
}

bool ObjectiveManager::isLevelCompleted(std::string_view levelName) const {
    return contains(_completedLevels, levelName);
}

void ObjectiveManager::updateOngoingSection() {
    // Starts one past the last section, 7, which stands when no section is open. With level1 to
    // level4 completed, the loop stops at index 1 because level5 is open, giving section 2.
    _ongoingSection = TOTAL_SECTIONS + 1;
    for (size_t i = 0; i < _sections.size(); ++i) {
        const bool open = std::any_of(_sections[i].begin(), _sections[i].end(),
                                      [&](const std::string& level) { return !isLevelCompleted(level); });
        if (open) {
            _ongoingSection = static_cast<int>(i) + 1;
            return;
        }
    }
}

std::optional<std::string> ObjectiveManager::getOngoingLevelName() const {
    // Follows the section table, not the objective list, so a chapter finished out of order is
    // simply passed over and the earliest unfinished one is returned.
    for (const auto& section : _sections)
        for (const std::string& level : section)
            if (!isLevelCompleted(level)) return level;
    return std::nullopt;
}

bool ObjectiveManager::allLevelsCompleted() const {
    return !getOngoingLevelName();
}

}  // namespace game
