#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace eng::core {

class EventDispatcher;

// An event with a type, a bubbling flag and a JSON payload that every listener sees exactly as sent.
// Subclasses (touch, per-frame) add their own fields.
class Event {
  public:
    explicit Event(std::string type, bool bubbles = false, nlohmann::json data = nullptr)
        : _type(std::move(type)), _bubbles(bubbles), _data(std::move(data)) {}
    virtual ~Event() = default;
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;

    const std::string& type() const { return _type; }
    bool bubbles() const { return _bubbles; }
    const nlohmann::json& data() const { return _data; }
    nlohmann::json& data() { return _data; }

    // The object the event was dispatched on, and the one whose listeners run now. Valid during dispatch
    // only.
    EventDispatcher* target() const { return _target; }
    EventDispatcher* currentTarget() const { return _currentTarget; }

    // Stops bubbling after the current object's listeners.
    void stopPropagation() { _stopped = true; }
    // Stops at once, skipping the current object's remaining listeners too.
    void stopImmediatePropagation() { _stopped = _stoppedNow = true; }
    bool propagationStopped() const { return _stopped; }

  private:
    friend class EventDispatcher;
    std::string _type;
    bool _bubbles;
    nlohmann::json _data;
    EventDispatcher* _target = nullptr;
    EventDispatcher* _currentTarget = nullptr;
    bool _stopped = false;
    bool _stoppedNow = false;
};

// 0 is never a valid listener.
using ListenerId = std::uint64_t;
using Listener = std::function<void(Event&)>;

// Listeners are added and removed by handle. Dispatch is safe against listeners being added or removed
// during it (added ones wait for the next dispatch, removed ones are not called) and against the target
// being released: the bubbling chain is held by shared ownership until the dispatch ends, so objects
// created through std::make_shared can be destroyed from their own handlers.
class EventDispatcher : public std::enable_shared_from_this<EventDispatcher> {
  public:
    EventDispatcher() = default;
    virtual ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    ListenerId addEventListener(std::string type, Listener listener);
    // Returns false when the handle was not (or no longer) registered here.
    bool removeEventListener(ListenerId id);
    void removeEventListeners(std::string_view type);
    void removeAllEventListeners();
    bool hasEventListener(std::string_view type) const;

    // Runs the listeners of the target, then, for a bubbling event, those of each bubble parent in turn.
    // What a listener throws propagates to the caller, as an uncaught error would.
    void dispatchEvent(Event& event);
    void dispatchEventWith(std::string type, bool bubbles = false, nlohmann::json data = nullptr);

  protected:
    // The next object up the bubbling chain (a display object's parent).
    virtual EventDispatcher* bubbleParent() const { return nullptr; }
    // The listeners of type went up or down by delta (display objects keep count of their frame
    // listeners this way).
    virtual void listenersChanged(std::string_view /*type*/, int /*delta*/) {}

  private:
    struct Entry {
        ListenerId id;
        std::string type;
        std::shared_ptr<Listener> fn;
    };
    void invokeListeners(Event& event);
    bool isRegistered(ListenerId id) const;

    std::vector<Entry> _listeners;
};

}  // namespace eng::core
