/*
 * Keeps one process-wide multimap from event id to listeners; Dispatch walks the listeners
 * registered under the event's id in insertion order.
 */
#include "framework/Event.h"

#include <map>

namespace {
std::multimap<int, zuEvent::Listener>& Registry() {
    static std::multimap<int, zuEvent::Listener> registry;
    return registry;
}
}  // namespace

zuEvent::zuEvent(int id_) : id(id_), payload(0) {}
zuEvent::zuEvent(const zuEvent& other) : id(other.id), name(other.name), payload(other.payload) {}
zuEvent::~zuEvent() = default;

void zuEvent::Dispatch(const zuEvent& event) {
    auto range = Registry().equal_range(event.id);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second) it->second(zuEvent(event));
}

void zuEvent::AddListener(int id, Listener listener) { Registry().emplace(id, std::move(listener)); }

void zuEvent::ClearListeners() { Registry().clear(); }
