// HTTPGET_THREAD: fetches one document with a GET on a worker thread of its own and lets the
// owner's window know when it ends. http goes over a socket of its own, https through libcurl
// with the peer's certificate checked.
#pragma once

#include "lumidrafts/common/tavix_thread.h"

#include <memory>
#include <string>

class HTTPGET_THREAD : public CTavixThread {
public:
    HTTPGET_THREAD();
    // Stops the request; the thread may end after the object, on what it holds of its own.
    ~HTTPGET_THREAD() override;

    // Drops the previous response and starts the request; false (nothing posted) while a request
    // runs, for an address that does not split, a scheme other than http and https, a port
    // outside 1-65535, or when the socket or the thread cannot be made.
    bool Start(const std::string& address, HWND owner, UINT message, WPARAM wParam, LPARAM lParam);
    // After the completion message: whether a 2xx response arrived whole, and its body.
    bool Succeeded() const;
    std::string GetBody() const;
    // CloseThreadHandle, then drops the response; the result of the first step.
    bool Finish();

    // The largest response kept; a larger one fails.
    static constexpr size_t kMaxResponse = 32u << 20;

    struct Transfer;

protected:
    // Runs the current request on this thread.
    void Run() override;
    // Shuts the connection down (or aborts the https transfer), which unblocks the thread.
    bool RequestStop() override;

private:
    std::string m_scheme;
    std::string m_host;
    std::string m_path;
    int m_port = 0;
    std::shared_ptr<Transfer> m_transfer;
};
