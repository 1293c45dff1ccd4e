#pragma once

#include <fstream>
#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

struct GameTime;

// What happens in the game, one JSON object per line with the frame and game time, for
// tools and end-to-end tests. Costs nothing while no sink is open.
//
// Lines reach the sink only through flush(): the frame loop calls it after the frame's store
// commit, so whatever an observer reads has been saved, even if the game dies the next moment.
class EventLog {
public:
    explicit EventLog(const GameTime& time) : time_(time) {}

    // "-" writes to standard output. Returns false when the file cannot be opened.
    bool open(const std::string& path);
    // Tests keep the events in memory instead.
    void keepInMemory(bool keep) { keep_ = keep; }
    const std::vector<nlohmann::json>& kept() const { return kept_; }

    bool enabled() const { return out_ != nullptr || keep_; }
    void emit(std::string_view event, nlohmann::json fields = nlohmann::json::object());
    // Writes the lines emitted since the last call, then flushes the sink.
    void flush();

private:
    const GameTime& time_;
    std::unique_ptr<std::ofstream> file_;
    std::ostream* out_ = nullptr;
    std::string pending_;
    bool keep_ = false;
    std::vector<nlohmann::json> kept_;
};

} // namespace sky
