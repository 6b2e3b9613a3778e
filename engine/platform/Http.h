#pragma once
// What the game needs from HTTP: plain GET requests that never hold up a frame. A request is
// started and forgotten by the caller; its answer comes back through a callback on the main
// thread, in a later frame, exactly once. A phone build implements HttpClient on the platform's
// own client; the desktop one is CurlHttpClient.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// How a request ended. `succeeded` is true only for an answer with a 2xx status, so an
/// answer with an empty body ("nothing there") is told apart from a request that failed.
struct HttpResponse {
    bool succeeded = false;
    long status = 0;    // the HTTP status; 0 when no answer came at all
    std::string body;   // the answer's body as received (also for a non-2xx status)
    std::string error;  // why it failed, for a log line; it never holds the address
};

class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;
    virtual ~HttpClient() = default;

    /// The platform's client (the desktop's is CurlHttpClient). The App makes one when it is
    /// made and polls it at the start of every frame; game code reaches it as App::Http().
    static std::unique_ptr<HttpClient> Create();

    /// Starts a GET of `url`. `onDone` (may be empty) runs once, on the main thread, from a
    /// later Poll(); never inside this call, also when the request cannot even be started.
    virtual void Get(const std::string& url, Callback onDone) = 0;
    /// Moves the requests in flight along without waiting and runs the callbacks of those that
    /// ended. Called once per frame.
    virtual void Poll() = 0;
    /// Requests started and not yet called back.
    virtual int Pending() const = 0;

    /// `text` escaped as one path segment: letters, digits and "-._~" stay, every other byte
    /// becomes %XX (a space is %20, never "+"), so the server gets the text back unchanged.
    static std::string EscapePathSegment(std::string_view text);
};

}  // namespace engine
