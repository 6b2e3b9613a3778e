/*
 * Runs GET requests side by side on one curl multi handle. Get sets up an easy handle and queues a
 * Request; Poll moves the transfers on, turns the ended ones into an HttpResponse, and then calls
 * their callbacks. A request that cannot start is queued as already done, so it takes the same way
 * out. The Request holds the buffers curl writes to while a transfer runs, so it must stay in
 * requests_ until its easy handle is released.
 */
#include "engine/platform/CurlHttpClient.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>
#include <string>
#include <utility>

namespace engine {

namespace {

CURLM* Multi(void* handle) {
    return static_cast<CURLM*>(handle);
}

// curl's global setup must come before its other calls; the flag makes it run once however many
// clients are made.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct CurlHttpClient::Request {
    CURL* easy = nullptr;
    Callback onDone;
    HttpResponse response;
    std::size_t maxBodyBytes = 0;
    bool tooLong = false;
    bool done = false;
    // curl writes here during the transfer, so the Request must not change its address; requests_
    // holds pointers, and growing the vector moves only those.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    static size_t WriteBody(char* data, size_t size, size_t count, void* user) {
        auto& request = *static_cast<Request*>(user);
        const size_t bytes = size * count;
        // The limit itself still fits: with 1 << 20, a body of 1048576 bytes is kept and one byte
        // more ends the transfer. Chunks stored before that stay in the body.
        if (request.response.body.size() + bytes > request.maxBodyBytes) {
            request.tooLong = true;
            return 0;  // curl ends the transfer with a write error
        }
        request.response.body.append(data, bytes);
        return bytes;
    }
};

CurlHttpClient::CurlHttpClient() : CurlHttpClient(Options{}) {
}

CurlHttpClient::CurlHttpClient(Options options) : options_(options) {
    GlobalInit();
    multi_ = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    // Cleared before the loop below, because its Poll would otherwise run the callbacks of
    // requests that end during the grace time.
    for (const auto& request : requests_) {
        request->onDone = nullptr;
    }
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.closingGraceMs);
    while (!requests_.empty() && std::chrono::steady_clock::now() < until) {
        Poll();
        if (!requests_.empty() && multi_) {
            // Sleeps until a socket is ready or 10 ms have passed, so the loop neither spins nor
            // overshoots the deadline by much.
            curl_multi_poll(Multi(multi_), nullptr, 0, 10, nullptr);
        }
    }
    for (const auto& request : requests_) {
        if (request->easy) {
            // An easy handle has to leave the multi handle before it is freed, and the multi
            // handle goes last.
            curl_multi_remove_handle(Multi(multi_), request->easy);
            curl_easy_cleanup(request->easy);
        }
    }
    if (multi_) {
        curl_multi_cleanup(Multi(multi_));
    }
}

int CurlHttpClient::Pending() const {
    return static_cast<int>(requests_.size());
}

void CurlHttpClient::Get(const std::string& url, Callback onDone) {
    auto request = std::make_unique<Request>();
    request->onDone = std::move(onDone);
    request->maxBodyBytes = options_.maxBodyBytes;
    CURL* easy = multi_ ? curl_easy_init() : nullptr;
    if (!easy) {
        // Answered at the next Poll like any other failure: callers never see a call back
        // from inside Get.
        request->response.error = "the HTTP client could not be started";
        request->done = true;
        requests_.push_back(std::move(request));
        return;
    }
    request->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Signals would interrupt the game's own loop; the threaded resolver needs none.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, options_.totalTimeoutMs);
    // A redirect could send the request, and the code in its address, somewhere else.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Request::WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->errorBuffer);
    // Lets Poll get from a finished easy handle back to its Request.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Orvanta");
    // On failure the easy handle never joined the multi handle, so it is freed here and not
    // through Finish; done alone makes the next Poll deliver the error.
    if (curl_multi_add_handle(Multi(multi_), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        request->easy = nullptr;
        request->response.error = "the request could not be queued";
        request->done = true;
    }
    requests_.push_back(std::move(request));
}

void CurlHttpClient::Finish(Request& request) {
    curl_multi_remove_handle(Multi(multi_), request.easy);
    curl_easy_cleanup(request.easy);
    request.easy = nullptr;
    request.done = true;
}

void CurlHttpClient::Poll() {
    if (requests_.empty()) {
        return;
    }
    if (multi_) {
        int running = 0;
        curl_multi_perform(Multi(multi_), &running);
        int left = 0;
        // One perform can end several transfers, so the queue is read until it is empty.
        while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &left)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            Request* request = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &request);
            HttpResponse& response = request->response;
            // Copied out before Finish, since removing the easy handle makes the message invalid.
            const CURLcode result = message->data.result;
            if (result == CURLE_OK) {
                curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &response.status);
                // CURLE_OK only means an answer arrived: 204 succeeds with an empty body, while
                // 404, or a 301 that is not followed, fails with its status kept.
                response.succeeded = response.status >= 200 && response.status < 300;
                if (!response.succeeded) {
                    response.error =
                        "the server answered with status " + std::to_string(response.status);
                }
            } else if (request->tooLong) {
                // curl reports only a write error here; tooLong tells the real cause.
                response.error = "the answer was longer than " +
                                 std::to_string(options_.maxBodyBytes) + " bytes";
            } else {
                response.error =
                    request->errorBuffer[0] ? request->errorBuffer : curl_easy_strerror(result);
            }
            Finish(*request);
        }
    }
    // The callbacks run after the list is settled, so one that starts a new request adds to
    // a list nobody is walking.
    std::vector<std::unique_ptr<Request>> finished;
    // Moving a request out leaves a null pointer behind, which the erase below removes. Pending
    // therefore no longer counts these requests while their callbacks run.
    for (auto& request : requests_) {
        if (request->done) {
            finished.push_back(std::move(request));
        }
    }
    std::erase(requests_, nullptr);
    for (const auto& request : finished) {
        if (request->onDone) {
            request->onDone(request->response);
        }
    }
}

std::unique_ptr<HttpClient> HttpClient::Create() {
    return std::make_unique<CurlHttpClient>();
}

}  // namespace engine
