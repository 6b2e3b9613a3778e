#pragma once
// Steps the desktop HTTP client with the frame loop: the requests in flight move along, and the
// answers that arrived are handed out, at the start of every frame.

#include "engine/platform/CurlHttpClient.h"
#include "engine/scene/System.h"

namespace engine {

class HttpSystem : public System {
public:
    /// The app's client, added as a system when it has none yet.
    static HttpSystem& Install(App& app);

    HttpClient& Client() { return client_; }
    void FrameStart() override { client_.Poll(); }

private:
    CurlHttpClient client_;
};

}  // namespace engine
