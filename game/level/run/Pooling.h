#pragma once
// What the level's pools share: a pooled piece is free exactly while its own object is
// inactive, and a new piece is made inactive so it is first enabled where its caller
// activates it. Pool and TypedPool hold one kind each; their operations are templates compiled
// where the kind is known, so whoever holds a pool needs no more than the kind's name.

#include <algorithm>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/platform/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "game/core/CustomType.h"

namespace Orvanta {

/// Whether the piece is free: inactive by its own flag, whatever its parents are.
template <typename T>
bool IsFree(const T* piece) {
    return !piece->Object().ActiveSelf();
}

/// The first free piece of `list` in creation order, or nullptr.
template <typename T>
T* FirstFree(const std::vector<T*>& list) {
    for (T* piece : list) {
        if (IsFree(piece)) {
            return piece;
        }
    }
    return nullptr;
}

/// Copies `pieceTemplate` at `pos` and `rot`, inactive, and returns the T on its root. The copy
/// is made inactive inside one build, so it is first enabled where its caller activates it,
/// already placed; it is woken at once, so its own set-up is done before it is used in play.
/// Without a T on the root the copy is destroyed again and nullptr returned.
template <typename T>
T* MakeInactivePiece(engine::Scene& scene, const engine::TemplateRef& pieceTemplate,
                     const glm::vec3& pos, const glm::quat& rot) {
    engine::SceneObject* made = nullptr;
    {
        engine::Scene::BuildScope build(scene);
        made = &scene.Instantiate(pieceTemplate, pos, rot);
        made->SetActive(false);
    }
    scene.Wake(*made);
    T* piece = made->GetComponent<T>();
    if (!piece) {
        scene.Destroy(*made);
    }
    return piece;
}

/// The pieces of one kind, every one made so far in creation order, made from a designer-set
/// template of the pool's owner (`field` names it in messages). The pool never shrinks and never
/// destroys a piece; a piece goes back by being switched off.
template <typename T>
class Pool {
public:
    Pool(const engine::Component& owner, const engine::TemplateRef& pieceTemplate,
         const char* field)
        : owner(owner), pieceTemplate(pieceTemplate), field(field) {}

    /// The first free piece, else a new one (inactive either way); nullptr only without a
    /// usable template (logged).
    T* Take() {
        if (T* piece = FirstFree(list)) {
            return piece;
        }
        return Make(pieceTemplate);
    }
    /// Makes free pieces until the pool holds `count`, so that a level builds what it will need
    /// while it loads rather than in the middle of play.
    void Reserve(std::size_t count) {
        while (list.size() < count) {
            if (!Make(pieceTemplate)) {
                return;
            }
        }
    }
    /// The piece whose own object is exactly `object` (active or not), or nullptr.
    T* FindOwner(const engine::SceneObject& object) const {
        for (T* piece : list) {
            if (&piece->Object() == &object) {
                return piece;
            }
        }
        return nullptr;
    }
    /// Every piece made so far, in creation order.
    const std::vector<T*>& List() const { return list; }
    /// Hands every piece in use that `leftBehind` says is left behind (by its z) to `recycle`,
    /// which sends it back; `recycle` may take pieces of this pool meanwhile.
    template <typename LeftBehind, typename Recycle>
    void RecycleLeftBehind(LeftBehind leftBehind, Recycle recycle) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            T* piece = list[i];
            if (!IsFree(piece) && leftBehind(piece->GetTransform().Position().z)) {
                recycle(*piece);
            }
        }
    }

protected:
    /// A new piece from `from`, added to the pool; nullptr (logged) without a usable template.
    T* Make(const engine::TemplateRef& from) {
        if (!from) {
            engine::Log::Error(std::string("PoolManager: ") + field +
                               " is not set; nothing was handed out");
            return nullptr;
        }
        T* piece = MakeInactivePiece<T>(owner.Object().GetScene(), from, glm::vec3(0.0f),
                                        glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (!piece) {
            engine::Log::Error(std::string("PoolManager: ") + field + " '" + from->Name() +
                               "' has no controller of its kind on its root; nothing was handed "
                               "out");
            return nullptr;
        }
        list.push_back(piece);
        return piece;
    }

    const engine::Component& owner;
    const engine::TemplateRef& pieceTemplate;
    const char* field;
    std::vector<T*> list;
};

/// A pool of a kind that comes in types (obstacle kinds, item types): one template per type, in
/// a designer-set list of entries whose `entryType` member names the type. A piece's type is
/// read by `PieceType(piece)`, declared beside its class.
template <typename T, typename Type, typename Entry>
class TypedPool : public Pool<T> {
public:
    TypedPool(const engine::Component& owner, const std::vector<Entry>& templates,
              Type Entry::*entryType, const char* field, const char* piece, const char* typeWord)
        : Pool<T>(owner, kNoTemplate, field),
          templates(templates),
          entryType(entryType),
          piece(piece),
          typeWord(typeWord) {}

    /// A free piece of `type`, made from the first template of that type when none is free;
    /// nullptr (logged) when no template of the type exists or it makes another type.
    T* Take(Type type) {
        for (T* candidate : this->list) {
            if (IsFree(candidate) && PieceType(*candidate) == type) {
                return candidate;
            }
        }
        for (const Entry& entry : templates) {
            if (entry.*entryType != type) {
                continue;
            }
            T* made = this->Make(entry.controllerTemplate);
            if (made && PieceType(*made) != type) {
                // Kept in the pool for its own type, but not handed out as this one.
                engine::Log::Error(std::string("PoolManager: the ") + piece +
                                   " template listed as " + EnumName(type) + " makes a " +
                                   EnumName(PieceType(*made)) + "; no " + piece + " was placed");
                return nullptr;
            }
            return made;
        }
        engine::Log::Error(std::string("PoolManager: no ") + piece + " template of " + typeWord +
                           " " + EnumName(type) + "; no " + piece + " was placed");
        return nullptr;
    }
    /// Makes free pieces of `type` until the pool holds `count` of it.
    void Reserve(Type type, std::size_t count) {
        // The first template of the type is the one a request would use.
        const auto entry = std::find_if(templates.begin(), templates.end(),
                                        [&](const Entry& e) { return e.*entryType == type; });
        if (entry == templates.end()) {
            return;  // a request for the type says so when it comes
        }
        auto have = static_cast<std::size_t>(
            std::count_if(this->list.begin(), this->list.end(),
                          [&](const T* p) { return PieceType(*p) == type; }));
        for (; have < count; ++have) {
            const T* made = this->Make(entry->controllerTemplate);
            if (!made || PieceType(*made) != type) {
                return;
            }
        }
    }

private:
    static inline const engine::TemplateRef kNoTemplate{};
    const std::vector<Entry>& templates;
    Type Entry::*entryType;
    const char* piece;
    const char* typeWord;
};

}  // namespace Orvanta
