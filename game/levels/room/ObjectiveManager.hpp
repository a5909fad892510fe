#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/levels/room/Objective.hpp"

namespace game {

// The progress model: objectives per chapter, completed rooms and chapters, and the menu sections
// they open. Every change is written at once into "saveData.json"; a newly completed room also
// pushes the whole file to the cloud saved game.
class ObjectiveManager {
  public:
    static constexpr const char* SAVE_FILE = "saveData.json";
    static constexpr int TOTAL_SECTIONS = 6;

    // Where the run's objective list comes from: normally the primary asset "objectives", set by the root.
    using ObjectiveSource = std::function<nlohmann::json()>;
    static void setObjectiveSource(ObjectiveSource source);

    // Built on the first call of the run from the objective source.
    static ObjectiveManager& getInstance();

    explicit ObjectiveManager(const nlohmann::json& objectiveList);

    void initValues();
    const std::vector<std::string>& completedLevels() const { return _completedLevels; }
    void setCompletedLevels(std::vector<std::string> levels);
    const std::vector<std::string>& completedRooms() const { return _completedRooms; }
    void setCompletedRooms(std::vector<std::string> rooms) { _completedRooms = std::move(rooms); }
    std::vector<Objective>& allObjectives() { return _allObjectives; }
    const std::vector<Objective>& allObjectives() const { return _allObjectives; }
    // The objectives as save-file records {name, levelName, status}, in list order.
    nlohmann::json objectivesAsJson() const;

    void resetObjectives();
    void updateObjective(std::string_view name, std::string_view levelName, int newStatus);
    Objective* getObjective(std::string_view name, std::string_view levelName);
    double getLevelRatio(std::string_view levelName) const;
    void onRoomComplete(std::string_view roomName);
    void onLevelComplete(std::string_view levelName);
    bool isLevelCompleted(std::string_view levelName) const;
    int ongoingSection() const { return _ongoingSection; }
    int totalSections() const { return TOTAL_SECTIONS; }
    const std::vector<std::vector<std::string>>& sections() const { return _sections; }
    std::optional<std::string> getOngoingLevelName() const;
    bool allLevelsCompleted() const;

  private:
    void updateOngoingSection();
    // Writes the three progress keys; false (logged) when the write failed. Never throws: the model
    // stays the truth and the next write carries it.
    bool saveProgress() const;
    std::vector<Objective> _allObjectives;
    std::vector<std::string> _completedLevels;
    std::vector<std::string> _completedRooms;
    std::vector<std::vector<std::string>> _sections;
    int _ongoingSection = 1;
};

}  // namespace game
