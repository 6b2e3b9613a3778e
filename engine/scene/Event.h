#pragma once
// A multicast list of handlers. It starts with one handler that does nothing, so raising an
// event nobody listens to is always safe. Handlers run in subscription order.

#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = int;

    Event() {
        handlers_.push_back({0, [](Args...) {}});
    }

    /// Adds a handler; the token removes it again.
    Token Subscribe(Handler handler) {
        handlers_.push_back({++lastToken_, std::move(handler)});
        return lastToken_;
    }

    void Unsubscribe(Token token) {
        std::erase_if(handlers_, [token](const Entry& e) { return e.token == token; });
    }

    /// Calls every handler in order. A handler that subscribes or unsubscribes while the event
    /// is being raised takes effect from the next raise.
    void Raise(Args... args) const {
        std::vector<Entry> snapshot = handlers_;
        for (const Entry& e : snapshot) {
            e.handler(args...);
        }
    }

    /// Back to the single do-nothing handler (used between levels and tests).
    void Clear() { handlers_.resize(1); }

    std::size_t HandlerCount() const { return handlers_.size(); }

private:
    struct Entry {
        Token token;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    Token lastToken_ = 0;
};

}  // namespace engine
