#pragma once
// A multicast list of handlers. It starts with one handler that does nothing, so raising an
// event nobody listens to is always safe. Handlers run in subscription order. Events are raised
// on the main thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = int;

    Event() {
        handlers_.push_back(std::make_shared<const Entry>(0, [](Args...) {}));
    }

    /// Adds a handler; the token removes it again.
    Token Subscribe(Handler handler) {
        handlers_.push_back(std::make_shared<const Entry>(++lastToken_, std::move(handler)));
        raising_.reserve(handlers_.size());  // so the first raise allocates nothing
        return lastToken_;
    }

    void Unsubscribe(Token token) {
        std::erase_if(handlers_, [token](const EntryRef& e) { return e->token == token; });
    }

    /// Calls every handler in order. A handler that subscribes or unsubscribes while the event
    /// is being raised takes effect from the next raise.
    void Raise(Args... args) const {
        // The handlers of this raise are listed at the end of a buffer the event keeps, so a
        // raise allocates nothing once the buffer has grown; a raise from inside a handler lists
        // its own after them. The list also keeps a handler alive while it runs, even when it
        // unsubscribes itself.
        const std::size_t begin = raising_.size();
        raising_.insert(raising_.end(), handlers_.begin(), handlers_.end());
        const std::size_t end = raising_.size();
        const Unlist unlist{raising_, begin};
        for (std::size_t i = begin; i < end; ++i) {
            const Entry& e = *raising_[i];  // stays put when the buffer grows
            e.handler(args...);
        }
    }

    /// Back to the single do-nothing handler (used between levels and tests).
    void Clear() { handlers_.resize(1); }

    std::size_t HandlerCount() const { return handlers_.size(); }

private:
    struct Entry {
        Entry(Token t, Handler h) : token(t), handler(std::move(h)) {}
        Token token;
        Handler handler;
    };
    using EntryRef = std::shared_ptr<const Entry>;
    // Drops a raise's list from the buffer, also when a handler throws.
    struct Unlist {
        std::vector<EntryRef>& list;
        std::size_t begin;
        ~Unlist() { list.resize(begin); }
    };

    std::vector<EntryRef> handlers_;
    mutable std::vector<EntryRef> raising_;
    Token lastToken_ = 0;
};

}  // namespace engine
