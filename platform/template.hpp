#pragma once

#include <functional>
#include <memory>
#include <string>

namespace sky {

class GameObject;

// A template object (prefab): a name and the recipe that fills a fresh object with its
// components and children. Spawned copies are named name + "(Clone)".
struct Template {
    std::string name;
    std::function<void(GameObject&)> build;
};
using TemplateRef = std::shared_ptr<const Template>;

inline TemplateRef makeTemplate(std::string name, std::function<void(GameObject&)> build) {
    return std::make_shared<const Template>(Template{std::move(name), std::move(build)});
}

} // namespace sky
