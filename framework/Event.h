// Engine events, dispatched by id to their listeners.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

enum {
    EVENT_DEVICE_LOST = -1,
    EVENT_DEVICE_RESTORED = -2,
};

class zuEvent {
public:
    explicit zuEvent(int id);
    zuEvent(const zuEvent& other);
    zuEvent& operator=(const zuEvent& other) = default;
    virtual ~zuEvent();

    int id;
    std::string name;
    uint32_t payload;

    using Listener = std::function<void(zuEvent)>;

    // Calls every listener registered for the event's id, in registration
    // order, each with its own copy of the event.
    static void Dispatch(const zuEvent& event);
    static void AddListener(int id, Listener listener);
    static void ClearListeners();
};
