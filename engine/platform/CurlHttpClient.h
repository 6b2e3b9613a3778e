#pragma once
// The desktop HTTP client on libcurl's multi interface. Every request is one easy handle on one
// multi handle that Poll() drives without blocking (the resolver runs on curl's own thread), so
// no thread is made per request and no frame waits on the network. Requests give up after
// 5 s without a connection or 10 s in all, never use signals, follow no redirects, speak only
// http and https, and verify the peer and host of an https address.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/platform/Http.h"

namespace engine {

class CurlHttpClient : public HttpClient {
public:
    struct Options {
        long connectTimeoutMs = 5000;
        long totalTimeoutMs = 10000;
        /// A body longer than this ends the request as failed: a misbehaving server cannot
        /// make the game hold an endless answer.
        std::size_t maxBodyBytes = 1 << 20;
        /// How long the client, when it closes, lets the requests still in flight run on: a
        /// post sent just before the game quits still reaches the server.
        long closingGraceMs = 2000;
    };

    CurlHttpClient();
    explicit CurlHttpClient(Options options);
    /// Lets the requests in flight run on for at most the closing grace, then drops them;
    /// nobody is called back (what asked for them is gone by then).
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void Get(const std::string& url, Callback onDone) override;
    void Poll() override;
    int Pending() const override;

private:
    struct Request;
    void Finish(Request& request);

    Options options_;
    void* multi_ = nullptr;  // CURLM*, kept out of the header
    std::vector<std::unique_ptr<Request>> requests_;
};

}  // namespace engine
