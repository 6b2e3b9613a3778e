// The browser build's HTTP client: the browser's fetch. A request runs in the browser while the
// game's frames go on; its answer waits in the page until the next Poll() picks it up, so the
// callbacks run on the game's thread between frames, never inside Get. The same rules as on the
// desktop: GET only, 10 s in all (then the request is aborted), no redirects followed, no
// cookies sent, an answer longer than 1 MiB is a failure, and only a 2xx status succeeds.

#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Http.h"

// clang-format off
// Starts a fetch of `url`; its result is kept under the returned number until taken.
EM_JS(int, orvanta_fetch_start, (const char* url, int timeoutMs, int maxBytes), {
    const fetches = Module.orvantaFetches || (Module.orvantaFetches = {next: 1, done: {}});
    const id = fetches.next++;
    const finish = (status, body, error) => { fetches.done[id] = {status, body, error}; };
    let controller = null;
    let timer = 0;
    try {
        controller = new AbortController();
        timer = setTimeout(() => controller.abort(), timeoutMs);
        fetch(UTF8ToString(url), {method: "GET", redirect: "error", credentials: "omit",
                                  signal: controller.signal})
            .then((response) => response.arrayBuffer().then((buffer) => {
                clearTimeout(timer);
                if (buffer.byteLength > maxBytes) {
                    finish(0, null, "the answer was longer than " + maxBytes + " bytes");
                } else {
                    finish(response.status, new Uint8Array(buffer), "");
                }
            }))
            .catch((e) => {
                clearTimeout(timer);
                finish(0, null, controller.signal.aborted ? "the request timed out"
                                                          : "the request failed: " + e.name);
            });
    } catch (e) {
        clearTimeout(timer);
        finish(0, null, "the request could not be started: " + e.name);
    }
    return id;
});

// 0 while request `id` runs. Once it has ended: 1, with its status, its body and its error
// (both allocated here, freed by the caller) written out; the page forgets it.
EM_JS(int, orvanta_fetch_take, (int id, int* status, char** body, int* bodyBytes, char** error), {
    const fetches = Module.orvantaFetches;
    const result = fetches && fetches.done[id];
    if (!result) return 0;
    delete fetches.done[id];
    const bytes = result.body || new Uint8Array(0);
    const bodyCopy = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, bodyCopy);
    const errorSize = lengthBytesUTF8(result.error) + 1;
    const errorCopy = _malloc(errorSize);
    stringToUTF8(result.error, errorCopy, errorSize);
    HEAP32[status >> 2] = result.status;
    HEAP32[body >> 2] = bodyCopy;
    HEAP32[bodyBytes >> 2] = bytes.length;
    HEAP32[error >> 2] = errorCopy;
    return 1;
});
// clang-format on

namespace engine {

namespace {

constexpr int kTimeoutMs = 10000;
constexpr int kMaxBodyBytes = 1 << 20;

class FetchHttpClient : public HttpClient {
public:
    void Get(const std::string& url, Callback onDone) override {
        requests_.push_back(
            {orvanta_fetch_start(url.c_str(), kTimeoutMs, kMaxBodyBytes), std::move(onDone)});
    }

    void Poll() override {
        // The callbacks run after the list is settled, so one that starts a new request adds
        // to a list nobody is walking.
        std::vector<std::pair<Callback, HttpResponse>> finished;
        for (auto it = requests_.begin(); it != requests_.end();) {
            int status = 0;
            char* body = nullptr;
            int bodyBytes = 0;
            char* error = nullptr;
            if (!orvanta_fetch_take(it->id, &status, &body, &bodyBytes, &error)) {
                ++it;
                continue;
            }
            HttpResponse response;
            response.status = status;
            response.body.assign(body, static_cast<size_t>(bodyBytes));
            response.error = error;
            std::free(body);
            std::free(error);
            response.succeeded = status >= 200 && status < 300;
            if (!response.succeeded && response.error.empty()) {
                response.error = "the server answered with status " + std::to_string(status);
            }
            finished.emplace_back(std::move(it->onDone), std::move(response));
            it = requests_.erase(it);
        }
        for (const auto& [onDone, response] : finished) {
            if (onDone) {
                onDone(response);
            }
        }
    }

    int Pending() const override { return static_cast<int>(requests_.size()); }

private:
    struct Request {
        int id = 0;
        Callback onDone;
    };
    std::vector<Request> requests_;
};

}  // namespace

std::unique_ptr<HttpClient> HttpClient::Create() {
    return std::make_unique<FetchHttpClient>();
}

}  // namespace engine
