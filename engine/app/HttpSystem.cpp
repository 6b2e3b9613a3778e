/*
 * Gives callers in an app one shared HTTP client, created on first request.
 */
#include "engine/app/HttpSystem.h"

#include <memory>

#include "engine/app/App.h"

namespace engine {

HttpSystem& HttpSystem::Install(App& app) {
    // A second system would poll a separate client.
    if (auto* existing = app.GetSystem<HttpSystem>()) {
        return *existing;
    }
    return app.AddSystem(std::make_unique<HttpSystem>());
}

HttpClient& HttpClient::Of(App& app) {
    return HttpSystem::Install(app).Client();
}

}  // namespace engine
