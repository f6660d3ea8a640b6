#pragma once

namespace kestrova {

// The store's review request. The platform decides whether a prompt shows; on Linux there
// is no store, so the request is only recorded.
class StoreReview {
public:
    static void requestReview();
    static int requestCount();
    static void resetForTesting();
};

}  // namespace kestrova
