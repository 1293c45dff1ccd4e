/*
 * Returns a statement's second word as its name, and throws when that word is absent or is already
 * a key=value pair.
 */
#include "tools/make_sounds/statement.hpp"

#include "tools/make_sounds/source_error.hpp"

namespace sky {

const std::string& Statement::name() const {
    if (words.size() < 2 || words[1].find('=') != std::string::npos) {
        throw SourceError(place, "'" + words.front() + "' needs a name: " + words.front() +
                                     " NAME key=value ...");
    }
    return words[1];
}

} // namespace sky
