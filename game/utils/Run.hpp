#pragma once

#include <memory>
#include <vector>

namespace game {

// One run of the game, from its start to its exit, and the owner of the game's single instances: the
// progress model, the audio service, the dictionaries, the values every layer shares and the like. Each
// is made on its first use in a run and ends with that run, the latest first; the next run makes its own.
// The game's own process is one run, which ends with the process. Whoever starts the game more than once
// in a process (a test, the playtest's boot) makes a Run for each start: while it lives, the game's
// instances are its own, and when it ends the run that was current before is current again.
class Run {
  public:
    Run();
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // The current run's T (default-constructed on its first use in the run).
    template <class T>
    static T& instance() {
        return *static_cast<T*>(current().object<T>().get());
    }
    // The same instance, for those that hand out shared ownership of themselves (event dispatchers).
    template <class T>
    static std::shared_ptr<T> shared() {
        return std::static_pointer_cast<T>(current().object<T>());
    }

  private:
    struct Process {};
    explicit Run(Process);
    template <class T>
    static inline char KEY = 0;  // its address names the type

    struct Entry {
        const void* key;
        std::shared_ptr<void> object;
    };
    // T's constructor may make other instances first; the reference holds until the next one is made.
    template <class T>
    const std::shared_ptr<void>& object() {
        if (const Entry* found = find(&KEY<T>)) return found->object;
        std::shared_ptr<void> made = std::make_shared<T>();
        _instances.push_back({&KEY<T>, std::move(made)});
        return _instances.back().object;
    }
    static Run& current();
    const Entry* find(const void* key) const;

    std::vector<Entry> _instances;
    Run* _outer = nullptr;
    bool _stacked = false;
};

}  // namespace game
