/*
 * Turns events into JSON lines that wait in a string until flush() writes them out together;
 * events kept in memory are stored at once.
 */
#include "platform/event_log.hpp"

#include "platform/game_time.hpp"

#include <iostream>

namespace sky {

bool EventLog::open(const std::string& path) {
    if (path == "-") {
        out_ = &std::cout;
        return true;
    }
    file_ = std::make_unique<std::ofstream>(path, std::ios::trunc);
    if (!*file_) {
        file_.reset();
        return false;
    }
    out_ = file_.get();
    return true;
}

void EventLog::emit(std::string_view event, nlohmann::json fields) {
    if (!enabled()) {
        return;
    }
    nlohmann::json line = {{"frame", time_.frameCount}, {"t", time_.time}, {"event", event}};
    // The caller's fields go in last, so one named "frame", "t" or "event" replaces the standard
    // value.
    for (auto& [key, value] : fields.items()) {
        line[key] = std::move(value);
    }
    if (out_) {
        pending_ += line.dump();
        pending_ += '\n';
    }
    if (keep_) {
        kept_.push_back(std::move(line));
    }
}

void EventLog::flush() {
    if (!out_ || pending_.empty()) {
        return;
    }
    *out_ << pending_ << std::flush;
    pending_.clear();
}

} // namespace sky
