#pragma once
// A template is a named builder that makes a fresh object hierarchy with its designer values.
// Instantiating runs the builder on a new root object; the object remembers its template so
// that "copy this object" means "instantiate its template again".

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace engine {

class SceneObject;

class Template {
public:
    using Builder = std::function<void(SceneObject& root)>;
    Template(std::string name, Builder builder)
        : name_(std::move(name)), builder_(std::move(builder)) {}

    const std::string& Name() const { return name_; }
    void Build(SceneObject& root) const { builder_(root); }

private:
    std::string name_;
    Builder builder_;
};

using TemplateRef = std::shared_ptr<const Template>;

inline TemplateRef MakeTemplate(std::string name, Template::Builder builder) {
    return std::make_shared<const Template>(std::move(name), std::move(builder));
}

}  // namespace engine
